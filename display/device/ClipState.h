#pragma once
// One saved clip: the rectangle, whether clipping was on, and the depth range.

struct ClipState {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool enabled = false;
    int minZ = 0;
    int maxZ = 1;

    ClipState() = default;
    ClipState(int x_, int y_, int width_, int height_, bool enabled_)
        : x(x_), y(y_), width(width_), height(height_), enabled(enabled_)
    {
    }
};

// The overlap of two clips. Rectangles that only touch do not overlap and give the default
// state; when one lies inside the other, that one comes back unchanged in every field.
ClipState IntersectClip(const ClipState& a, const ClipState& b);
