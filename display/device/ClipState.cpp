/*
 * Intersects two clips by ruling out separate rectangles first, then containment, and only then
 * building a new rectangle from the inner edges.
 */
#include "ClipState.h"

#include <algorithm>

ClipState IntersectClip(const ClipState& a, const ClipState& b)
{
    // 64-bit edges: x + width of a host's rectangle must not wrap around.
    const long long aRight = static_cast<long long>(a.x) + a.width;
    const long long aBottom = static_cast<long long>(a.y) + a.height;
    const long long bRight = static_cast<long long>(b.x) + b.width;
    const long long bBottom = static_cast<long long>(b.y) + b.height;

    if (bRight <= a.x || bBottom <= a.y || aRight <= b.x || aBottom <= b.y)
        return ClipState();
    // Equal rectangles stop here, so a's enabled flag and depth range win over b's.
    if (a.x >= b.x && a.y >= b.y && aRight <= bRight && aBottom <= bBottom)
        return a;
    if (b.x >= a.x && b.y >= a.y && bRight <= aRight && bBottom <= aBottom)
        return b;

    const int x = std::max(a.x, b.x);
    const int y = std::max(a.y, b.y);
    const long long right = std::min(aRight, bRight);
    const long long bottom = std::min(aBottom, bBottom);
    // Neither input's flag or depth range survives a partial overlap: x spans 0 to 100 and 50 to
    // 150 give x 50, width 50, clipping off, depth 0 to 1.
    return ClipState(x, y, static_cast<int>(right - x), static_cast<int>(bottom - y), false);
}
