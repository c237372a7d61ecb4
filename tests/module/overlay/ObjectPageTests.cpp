// Pages 3, 4 and 5: the values and markers of the game objects, the lines of game module 54
// and the recently played sounds.
#include <cfloat>
#include <climits>

#include <windows.h>
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

#include "tests/module/overlay/OverlayFixture.h"

using overlaytest::DisplayCall;
using overlaytest::kGreen;
using overlaytest::kRed;
using overlaytest::OverlayTest;
using Strings = std::vector<std::string>;

TEST_F(OverlayTest, GameObjectsShowThreeValuesAndAMarker)
{
    modules.objects.AddObject(100, 50, 1.26f, -2.54f, 3.0f);
    modules.objects.AddObject(0, 0, 0.0f, 10.0f, 123456.78f);
    Draw(3);
    const std::vector<DisplayCall> texts = display.Calls("Text");
    const std::vector<DisplayCall> marks = display.Calls("FillRect");
    ASSERT_EQ(6u, texts.size());
    ASSERT_EQ(2u, marks.size());
    // Values start 6 right of and 6 below the object's position and go down in steps of 12: an
    // object at (100, 50) gives x 106 and y 56, 68 and 80. They are rounded to one decimal, so
    // 1.26 reads 1.3 and -2.54 reads -2.5.
    const struct {
        const char* text;
        float x;
        float y;
    } expected[] = {
        {"1.3", 106, 56}, {"-2.5", 106, 68}, {"3.0", 106, 80},
        {"0.0", 6, 6},    {"10.0", 6, 18},   {"123456.8", 6, 30},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i].text, texts[i].text);
        EXPECT_EQ(expected[i].x, texts[i].x);
        EXPECT_EQ(expected[i].y, texts[i].y);
        EXPECT_EQ(kGreen, texts[i].color);
    }
    // The marker is a 12 by 12 square centred on the position: 100 - 6 = 94 and 50 - 6 = 44. For
    // the object at 0 this gives -6, so the marker is not clamped to the screen edge.
    EXPECT_EQ(94.0f, marks[0].x);
    EXPECT_EQ(44.0f, marks[0].y);
    EXPECT_EQ(-6.0f, marks[1].x);
    for (const DisplayCall& mark : marks) {
        EXPECT_EQ(12.0f, mark.width);
        EXPECT_EQ(12.0f, mark.height);
        EXPECT_EQ(kRed, mark.color);
    }
    // Each object's values come before its marker.
    EXPECT_EQ((Strings{"BeginScene", "Text", "Text", "Text", "FillRect", "Text", "Text", "Text",
                       "FillRect", "EndScene"}),
              display.Sequence());
}

TEST_F(OverlayTest, ObjectsWithoutAPlaceOnTheScreenAreSkipped)
{
    modules.objects.AddNullObject();
    // A -1 on either axis drops the whole object, values and marker, whereas 0 is a valid
    // position.
    modules.objects.AddObject(-1, 20, 1, 2, 3);
    modules.objects.AddObject(20, -1, 1, 2, 3);
    // The coordinates are valid here, so the cleared flag alone has to cause the skip.
    modules.objects.AddObject(20, 20, 1, 2, 3).hasScreenPos = false;
    modules.objects.AddObject(40, 40, 1, 2, 3).hasValues = false;
    Draw(3);
    EXPECT_TRUE(display.Calls("Text").empty());
    ASSERT_EQ(1u, display.Calls("FillRect").size()) << "an object without values keeps its marker";
    // 40 - 6 = 34 identifies the one marker as that of the last object.
    EXPECT_EQ(34.0f, display.Calls("FillRect")[0].x);
}

TEST_F(OverlayTest, PositionsNearTheLargestIntegerDoNotOverflow)
{
    // The third value lies at y + 6 + 24, here INT_MAX + 20, so y passes the int range as well as
    // x.
    modules.objects.AddObject(INT_MAX, INT_MAX - 10, 1, 2, 3);
    Draw(3);
    const std::vector<DisplayCall> texts = display.Calls("Text");
    ASSERT_EQ(3u, texts.size());
    // The LL suffix keeps the expected sum itself from overflowing int. As a float it is
    // 2147483648, while a sum wrapped in int would come out near -2147483648.
    EXPECT_EQ(static_cast<float>(INT_MAX + 6LL), texts[0].x);
    EXPECT_GT(texts[2].y, 2.0e9f);
    EXPECT_EQ(static_cast<float>(INT_MAX - 6LL), display.Calls("FillRect")[0].x);
}

TEST_F(OverlayTest, ValuesAreCutToTheirBuffer)
{
    modules.objects.AddObject(10, 10, 3.0e38f, 1, 2);
    Draw(3);
    ASSERT_EQ(3u, display.Calls("Text").size());
    const std::string value = display.Calls("Text")[0].text;
    // A float cannot hold 3 followed by 38 zeros exactly, so only the leading digits are compared.
    EXPECT_EQ(std::string("3000000"), value.substr(0, 7));
    // The limit is the buffer of 50 less its terminator. This value needs 41 characters: 39 digits
    // and ".0".
    EXPECT_LE(value.size(), 49u);
}

// No float gives a longer "%.01f" text than the largest negative one: 42 characters, which
// the value buffer of 50 holds whole.
TEST_F(OverlayTest, TheLongestValuesAreDrawnWhole)
{
    const float values[] = {-FLT_MAX, FLT_MAX, -1.0e37f};
    modules.objects.AddObject(10, 10, values[0], values[1], values[2]);
    Draw(3);
    const std::vector<DisplayCall> texts = display.Calls("Text");
    ASSERT_EQ(3u, texts.size());
    for (size_t i = 0; i < 3; ++i) {
        // The reference buffer is far larger than the longest value, so the expected text is never
        // cut itself.
        char whole[256];
        StringCchPrintfA(whole, sizeof whole, "%.01f", values[i]);
        EXPECT_EQ(whole, texts[i].text);
    }
    // A minus sign, 39 digits and ".0" make 42, which puts the decimal point at index 40.
    EXPECT_EQ(42u, texts[0].text.size());
    EXPECT_EQ(".0", texts[0].text.substr(40));
}

TEST_F(OverlayTest, WithoutItsModuleTheObjectPageIsEmpty)
{
    modules.objects.AddObject(10, 10, 1, 2, 3);
    // The object stays in the list, so the empty scene comes from the absent module and not from a
    // lack of objects.
    modules.SetPresent(29, false);
    Draw(3);
    EXPECT_EQ((Strings{"BeginScene", "EndScene"}), display.Sequence());
}

TEST_F(OverlayTest, DebugLinesAreDrawnAsTheyCome)
{
    // The empty string still gets its own draw and its 15 units of height: it lies at y 75 and the
    // line after it at 90.
    modules.lines.lines = {"first", "%s%n%d", "", "\xD6\xD0\xC1\xA2"};
    Draw(4);
    const std::vector<DisplayCall> texts = display.Calls("Text");
    ASSERT_EQ(4u, texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(modules.lines.lines[i], texts[i].text) << "drawn as given, never formatted";
        EXPECT_EQ(30.0f, texts[i].x);
        EXPECT_EQ(45.0f + 15.0f * i, texts[i].y);
        EXPECT_EQ(kGreen, texts[i].color);
    }
    modules.SetPresent(54, false);
    Draw(4);
    EXPECT_EQ((Strings{"BeginScene", "EndScene"}), display.Sequence());
}

TEST_F(OverlayTest, RecentSoundsUnderTheirTitle)
{
    sounds = {L"door[2]", L"\u811A\u6B65", L"%s"};
    Draw(5);
    const std::vector<DisplayCall> texts = display.Calls("TextW");
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ(L"\u6700\u8FD1\u64AD\u653E\u7684\u58F0\u97F3", texts[0].wide);
    EXPECT_EQ(30.0f, texts[0].y);
    // Index 0 is the title, so sound i - 1 belongs to text i and the first sound lies at y 45.
    for (size_t i = 1; i < texts.size(); ++i) {
        EXPECT_EQ(sounds[i - 1], texts[i].wide);
        EXPECT_EQ(30.0f, texts[i].x);
        EXPECT_EQ(30.0f + 15.0f * i, texts[i].y);
        EXPECT_EQ(kGreen, texts[i].color);
    }

    sounds.clear();
    Draw(5);
    EXPECT_EQ(1u, display.Calls("TextW").size()) << "the title alone";
}
