#pragma once
// A display whose fonts were loaded from the fixture atlases (AtlasFixture.h), with helpers to
// draw a frame, read it back and read glyph codes out of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AtlasFixture.h"
#include "display/DisplayFixture.h"
#include "display/sprites/SpriteQueue.h"
#include "display/text/GlyphCache.h"

namespace texttest {

constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kGrey = 0xFF808080;

// Face numbers of the fixture atlases.
constexpr int kFace12 = 1;
constexpr int kFace16 = 2;
constexpr int kFace12Y = 3;
constexpr int kFace16Y = 4;

// The fixture folder of the whole test process.
inline FixtureFolder& Fixtures()
{
    static FixtureFolder folder;
    return folder;
}

// A glyph found in a frame: its code and face, and the colour of its top-left mark.
struct FoundGlyph {
    int code = -1;
    int face = -1;
    uint32_t color = 0;
};

class TextDisplayTest : public displaytest::DisplayTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Fixtures().Ok()) << "the fixture atlases could not be written";
        CurrentFolder inFixtures(Fixtures().Path());
        DisplayTest::SetUp();
    }

    // Destroys the display's device and makes a new one from the fixture atlases.
    void Recreate()
    {
        display->Destroy();
        ExpectDeviceReleased();
        CurrentFolder inFixtures(Fixtures().Path());
        ASSERT_EQ(S_OK, display->CreateWindowed(window->Handle(), kWidth, kHeight));
        WrapDevice();
    }

    const SpriteQueue& Queue() const { return display->GetSpriteRender()->Queue(); }
    const SpriteVertex* Staged(int command) const
    {
        return Queue().StagedVertices() + Queue().Command(command).nFirst;
    }
    int StagedQuads() const
    {
        int quads = 0;
        for (int i = 0; i < Queue().CommandCount(); ++i)
            quads += Queue().Command(i).nCount;
        return quads;
    }
    void Drop() { display->GetSpriteRender()->BeginBatch(); }


    // The glyph whose cell's top left lies at (x, y) of the frame: ink is any pixel whose
    // colour is far from the background (or, with `only`, close to that colour).
    static FoundGlyph GlyphAt(const harness::CpuImage& image, int x, int y,
                              uint32_t background = kBlack, int cell = 12, uint32_t only = 0)
    {
        FoundGlyph found;
        auto ink = [&](int px, int py) {
            if (px < 0 || py < 0 || px >= image.width || py >= image.height)
                return false;
            if (only)
                return harness::ColorsClose(image.At(px, py), only, 40, true);
            return !harness::ColorsClose(image.At(px, py), background, 60, true) &&
                   !harness::ColorsClose(image.At(px, py), kBlack, 60, true);
        };
        found.code = DecodeCell(ink, x, y, cell, &found.face);
        if (x >= 0 && y >= 0 && x < image.width && y < image.height)
            found.color = image.At(x, y) | 0xFF000000;
        return found;
    }
};

inline std::ostream& operator<<(std::ostream& os, const FoundGlyph& g)
{
    return os << "code 0x" << std::hex << g.code << " face " << std::dec << g.face << " colour 0x"
              << std::hex << g.color << std::dec;
}

} // namespace texttest
