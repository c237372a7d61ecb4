// Page 1: the two frame rates, the host's statistics and the profile lines with their slow
// marks.
#include "tests/module/overlay/OverlayFixture.h"

using overlaytest::DisplayCall;
using overlaytest::kGreen;
using overlaytest::kRed;
using overlaytest::OverlayTest;

namespace {

// A line of the profile as the page lays it out: name, time and count columns of 30.
std::string ProfileLine(const std::string& name, const std::string& time,
                        const std::string& count = "")
{
    auto column = [](std::string s) {
        if (s.size() < 30)
            s.append(30 - s.size(), ' ');
        return s;
    };
    std::string line = column(name);
    if (!time.empty())
        line += column("TimePerTick: " + time + "(ms)");
    if (!count.empty())
        line += column("Count: " + count);
    return line;
}

} // namespace

class StatisticsPageTest : public OverlayTest {
protected:
    // The profile lines drawn (every text from y = 120 on).
    std::vector<DisplayCall> ProfileLines() const
    {
        std::vector<DisplayCall> out;
        for (const DisplayCall& call : display.Calls("Text"))
            if (call.y >= 120.0f)
                out.push_back(call);
        return out;
    }

    // A refill: the tick counter has reached the period.
    void DrawAtPeriodEnd(unsigned period = 40)
    {
        SetProfileTick(period, period);
        Draw(1);
    }
};

TEST_F(StatisticsPageTest, TheStatisticsLines)
{
    fps = 59.94f;
    harness::SetDebugStatistics(3u * 1048576u + 524288u, 17);
    Draw(1);
    const std::vector<DisplayCall> texts = display.Calls("Text");
    ASSERT_EQ(4u, texts.size());
    const struct {
        const char* text;
        float y;
    } expected[] = {
        {"FPS:59.9", 30.0f},
        {"FPS:0.0", 60.0f},
        {"GameObj Count:17", 75.0f},
        {"Valid VideoMemory Count:3.50 MB", 90.0f},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].text, texts[i].text);
        EXPECT_EQ(30.0f, texts[i].x);
        EXPECT_EQ(expected[i].y, texts[i].y);
        EXPECT_EQ(kGreen, texts[i].color);
    }
}

TEST_F(StatisticsPageTest, VideoMemoryIsReadUnsigned)
{
    harness::SetDebugStatistics(0xFFFFFFFFu, -1);
    Draw(1);
    const std::vector<DisplayCall> texts = display.Calls("Text");
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ("GameObj Count:-1", texts[2].text);
    EXPECT_EQ("Valid VideoMemory Count:4096.00 MB", texts[3].text);
}

TEST_F(StatisticsPageTest, WithoutAStatisticsRecordOnlyTheFrameRatesAreDrawn)
{
    harness::SetDebugStatisticsAvailable(false);
    Draw(1);
    const std::vector<DisplayCall> texts = display.Calls("Text");
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(30.0f, texts[0].y);
    EXPECT_EQ(60.0f, texts[1].y);
}

TEST_F(StatisticsPageTest, TheProfileFrameRateIsKeptWhileTheMapIsEmpty)
{
    SetProfileTick(0, 50);
    Draw(1);
    EXPECT_EQ("FPS:0.0", display.Calls("Text")[1].text);

    // The first entry in key order: 0.5 s over 50 ticks is 10 ms a tick, 100 frames a second.
    harness::SetProfileEntry("b", 2.0, 0, true, false);
    harness::SetProfileEntry("a", 0.5, 0, true, false);
    Draw(1);
    EXPECT_EQ("FPS:100.0", display.Calls("Text")[1].text);

    harness::ClearProfileEntries();
    Draw(1);
    EXPECT_EQ("FPS:100.0", display.Calls("Text")[1].text) << "the last value stands";
}

// Until the host sets a profile period (the module sets it only once it has measured its frame
// rate) the time per tick is no number: every figure of the page stays finite, the lines and the
// rate of the last completed period stand.
TEST_F(StatisticsPageTest, WithoutAProfilePeriodTheLastFiguresStand)
{
    const auto expectFiniteFigures = [this](const char* when) {
        for (const DisplayCall& call : display.Calls("Text"))
            for (const char* bad : {"#", "$", "inf", "INF", "nan", "NAN", "IND"})
                EXPECT_EQ(std::string::npos, call.text.find(bad)) << when << ": " << call.text;
    };
    harness::SetProfileEntry("Render", 0.4, 0, true, false);

    SetProfileTick(5, 0);
    Draw(1);
    expectFiniteFigures("before the first period");
    EXPECT_EQ("FPS:0.0", display.Calls("Text")[1].text);
    EXPECT_TRUE(ProfileLines().empty()) << "no period has completed";

    DrawAtPeriodEnd(40);   // 0.4 s over 40 ticks: 10 ms a tick, 100 frames a second
    EXPECT_EQ("FPS:100.0", display.Calls("Text")[1].text);
    ASSERT_EQ(1u, ProfileLines().size());
    EXPECT_EQ(ProfileLine("Render", "10.000"), ProfileLines()[0].text);

    const struct {
        double seconds;
        unsigned tick, period;
        std::string line;   // the profile line drawn
        const char* what;
    } steps[] = {
        {2.0, 7, 0, ProfileLine("Render", "10.000"), "the period set back to 0"},
        {2.0, 0, 0, ProfileLine("Render", "10.000"), "and the tick as well"},
        {0.0, 40, 40, ProfileLine("Render", "0.000"), "a section that took no time"},
    };
    for (const auto& step : steps) {
        harness::SetProfileEntry("Render", step.seconds, 0, true, false);
        SetProfileTick(step.tick, step.period);
        Draw(1);
        expectFiniteFigures(step.what);
        EXPECT_EQ("FPS:100.0", display.Calls("Text")[1].text) << step.what;
        ASSERT_EQ(1u, ProfileLines().size()) << step.what;
        EXPECT_EQ(step.line, ProfileLines()[0].text) << step.what;
        EXPECT_EQ(kGreen, ProfileLines()[0].color) << step.what;
    }
}

TEST_F(StatisticsPageTest, ProfileLinesFollowTheMapAtTheEndOfEachPeriod)
{
    harness::SetProfileEntry("Render", 0.4, 0, true, false);        // 10 ms a tick
    harness::SetProfileEntry("Sounds", 0.0, 12, false, true);       // a count only
    harness::SetProfileEntry("Both", 0.04, 3, true, true);          // 1 ms, 3
    harness::SetProfileEntry("Nothing", 1.0, 5, false, false);      // neither: no line
    DrawAtPeriodEnd();
    const std::vector<DisplayCall> lines = ProfileLines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(ProfileLine("Both", "1.000", "3"), lines[0].text);
    EXPECT_EQ(ProfileLine("Render", "10.000"), lines[1].text);
    EXPECT_EQ(ProfileLine("Sounds", "", "12"), lines[2].text);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(30.0f, lines[i].x);
        EXPECT_EQ(120.0f + 15.0f * i, lines[i].y);
        EXPECT_EQ(kGreen, lines[i].color);
    }

    // Until the tick counter reaches the period again the page shows the same lines.
    harness::ClearProfileEntries();
    harness::SetProfileEntry("Other", 0.4, 0, true, false);
    SetProfileTick(39, 40);
    Draw(1);
    ASSERT_EQ(3u, ProfileLines().size());
    EXPECT_EQ(ProfileLine("Both", "1.000", "3"), ProfileLines()[0].text);
    DrawAtPeriodEnd();
    ASSERT_EQ(1u, ProfileLines().size());
    EXPECT_EQ(ProfileLine("Other", "10.000"), ProfileLines()[0].text);
}

TEST_F(StatisticsPageTest, ALineTurnsRedAtTwentyMillisecondsAndGreenAgainBelow)
{
    struct Step {
        double seconds;   // over a period of 25 ticks; binary fractions, so 20 ms is exact
        bool hasTime;
        D3DCOLOR color;
        const char* what;
    };
    const Step steps[] = {
        {0.625, true, kRed, "25 ms a tick"},
        {0.25, true, kGreen, "10 ms at the same index"},
        {0.5, true, kRed, "exactly 20 ms"},
        {0.0, false, kRed, "a count-only line keeps the mark it had"},
        {0.49375, true, kGreen, "just below 20 ms"},
        {0.0, false, kGreen, "and keeps that one too"},
    };
    for (const Step& step : steps) {
        harness::SetProfileEntry("Section", step.seconds, 1, step.hasTime, true);
        DrawAtPeriodEnd(25);
        ASSERT_EQ(1u, ProfileLines().size()) << step.what;
        EXPECT_EQ(step.color, ProfileLines()[0].color) << step.what;
    }
}

TEST_F(StatisticsPageTest, MarksBeyondTheListStayForLaterRefills)
{
    harness::SetProfileEntry("a", 0.4, 0, true, false);   // index 0, green
    harness::SetProfileEntry("b", 1.0, 0, true, false);   // index 1, red
    DrawAtPeriodEnd();
    ASSERT_EQ(2u, ProfileLines().size());
    EXPECT_EQ(kRed, ProfileLines()[1].color);

    harness::ClearProfileEntries();
    harness::SetProfileEntry("a", 0.4, 0, true, false);
    DrawAtPeriodEnd();
    ASSERT_EQ(1u, ProfileLines().size()) << "the mark of index 1 is not drawn";

    harness::SetProfileEntry("b", 0.0, 4, false, true);   // index 1 again, a count only
    DrawAtPeriodEnd();
    ASSERT_EQ(2u, ProfileLines().size());
    EXPECT_EQ(kRed, ProfileLines()[1].color) << "the set is never emptied";
}

TEST_F(StatisticsPageTest, HostTextIsNeverAFormatAndLongLinesAreCut)
{
    harness::SetProfileEntry("%s%n%d", 0.4, 0, true, false);
    harness::SetProfileEntry(std::string(400, 'n'), 0.4, 0, true, false);
    DrawAtPeriodEnd();
    const std::vector<DisplayCall> lines = ProfileLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(ProfileLine("%s%n%d", "10.000"), lines[0].text);
    EXPECT_EQ(std::string(255, 'n'), lines[1].text) << "cut to 255 characters";
}
