// The debug overlay's text on the real device, with the fixture atlases whose cells show their
// own codes: the GBK labels and the wide texts, which reach the fonts through the process's
// code page 936, are read back from the screen as the codes of their characters.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "harness/include/HarnessControl.h"
#include "harness/support/GameModuleStandIns.h"
#include "module/DebugOverlay.h"
#include "tests/display/text/TextFixture.h"

using texttest::FoundGlyph;

namespace {

// A character of a line and the code its cell must show: a GBK pair or a single byte.
struct Expected {
    int code;
    bool fullWidth;
};

std::vector<Expected> Ascii(const char* text)
{
    std::vector<Expected> out;
    for (const char* p = text; *p; ++p)
        out.push_back({static_cast<unsigned char>(*p), false});
    return out;
}

std::vector<Expected> Joined(std::vector<Expected> a, const std::vector<Expected>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

class OverlayTextTest : public texttest::TextDisplayTest {
protected:
    void SetUp() override
    {
        ReleaseDebugOverlayState();
        harness::ClearProfileEntries();
        TextDisplayTest::SetUp();
    }

    void TearDown() override
    {
        TextDisplayTest::TearDown();
        ReleaseDebugOverlayState();
    }

    // A black frame, and the page over it in the overlay's own scene.
    harness::CpuImage Page(int level)
    {
        Frame([] {});
        DrawDebugOverlay(display.get(), level, {fps, &sounds, text});
        return BackBuffer();
    }

    // Every character of the line at (x, y) shows its code, in green.
    void ExpectLine(const harness::CpuImage& image, int x, int y,
                    const std::vector<Expected>& line)
    {
        for (const Expected& e : line) {
            const FoundGlyph g = GlyphAt(image, x, y);
            EXPECT_EQ(e.code, g.code) << "at (" << x << ", " << y << "): " << g;
            EXPECT_TRUE(harness::ColorNear(g.color, texttest::kGreen)) << "at x " << x;
            x += e.fullWidth ? 12 : 6;
        }
    }

    harness::GameModuleStandIns modules;
    float fps = 0.0f;
    std::deque<std::wstring> sounds;
    char text[kDebugTextSize] = {};
};

TEST_F(OverlayTextTest, TheProcessRunsWithTheChineseCodePage)
{
    ASSERT_EQ(936u, GetACP()) << "the test's environment must select code page 936";
}

TEST_F(OverlayTextTest, TheSoundPageShowsItsWideTitleAndTheSoundsInChinese)
{
    sounds = {L"\u811A\u6B65[1]", L"door"};   // "footsteps"
    const harness::CpuImage image = Page(5);
    // "Recently played sounds", as GBK codes.
    ExpectLine(image, 30, 30,
               {{0xD7EE, true}, {0xBDFC, true}, {0xB2A5, true}, {0xB7C5, true}, {0xB5C4, true},
                {0xC9F9, true}, {0xD2F4, true}});
    ExpectLine(image, 30, 45, Joined({{0xBDC5, true}, {0xB2BD, true}}, Ascii("[1]")));
    ExpectLine(image, 30, 60, Ascii("door"));
}

TEST_F(OverlayTextTest, TheGameStatePageShowsItsGbkLabels)
{
    modules.character.hasCharacter = true;
    modules.character.character.values.id = 101;
    modules.character.character.values.profession = {7, 0};
    modules.character.character.values.hitRate = 5;
    const harness::CpuImage image = Page(2);
    ExpectLine(image, 30, 45, Ascii("ID:101"));
    // "Class:7"
    ExpectLine(image, 30, 60, Joined({{0xD6B0, true}, {0xD2B5, true}}, Ascii(":7")));
    // "Hit:5", the eighth line
    ExpectLine(image, 30, 150, Joined({{0xC3FC, true}, {0xD6D0, true}}, Ascii(":5")));
}

TEST_F(OverlayTextTest, TheStatisticsPageShowsBothFrameRates)
{
    fps = 42.0f;
    const harness::CpuImage image = Page(1);
    ExpectLine(image, 30, 30, Ascii("FPS:42.0"));
    ExpectLine(image, 30, 60, Ascii("FPS:0.0"));
    ExpectLine(image, 30, 75, Ascii("GameObj Count:0"));
}
