// Page 2: the character's lines, the instance queue and the battle in the left column, and the
// statuses of game module 49 on the right, from the stand-in game modules.
#include "tests/module/overlay/OverlayFixture.h"

using overlaytest::DisplayCall;
using overlaytest::FromGbk;
using overlaytest::kGreen;
using overlaytest::OverlayTest;
using Wides = std::vector<std::wstring>;

namespace {

// The 21 character lines for the values that GameStatePageTest gives the character.
const Wides kCharacterLines = {
    L"ID:101",
    L"\u804C\u4E1A:7",                    // class
    L"\u7B49\u7EA7:250",                  // level
    L"HP:40/120",
    L"MP:5/60",
    L"\u7269\u7406\u9632\u5FA1:11",       // physical defence
    L"\u9B54\u6CD5\u9632\u5FA1:12",       // magic defence
    L"\u547D\u4E2D:13",                   // hit
    L"\u95EA\u907F:14",                   // dodge
    L"\u66B4\u51FB:15",                   // critical
    L"\u50F5\u76F4:16",                   // stiffness
    L"\u529B\u91CF:21",                   // strength
    L"\u667A\u529B:22",                   // intellect
    L"\u4F53\u529B:23",                   // stamina
    L"\u7CBE\u795E:24",                   // spirit
    L"\u9B54\u6CD5\u6297\u6027:31",       // magic resistance
    L"\u5149\u6297\u6027:32",             // light resistance
    L"\u5149\u4F24\u5BB3:-33",            // light damage
    L"\u8DF3\u9AD8:65535",                // jump height
    L"\u8DF3\u8FDC:40000",                // jump distance
    L"\u7ECF\u9A8C:900/1000",             // experience
};
// This title is drawn even when the queue is empty, so it is the last expected line of a page
// without queue entries.
const wchar_t kQueueTitle[] = L"\u526F\u672C\u6392\u961F\u4FE1\u606F\uFF1A";

// Expected only when there is an instance, between the character lines and the queue title. The
// number is shown as it is stored: a respawnTime of 42 ends the line with 42.
std::wstring Respawn(int seconds)
{
    return L"\u526F\u672C\u91CD\u751F\u5269\u4F59\u65F6\u95F4\uFF1A" + std::to_wstring(seconds);
}

// The four leading spaces set an entry in under the title, and the eight of Team set the teams in
// under their entry.
std::wstring QueueEntry(int instance, int group, int difficulty)
{
    return L"    \u526F\u672C:" + std::to_wstring(instance) + L",group=" + std::to_wstring(group) +
           L",\u96BE\u5EA6=" + std::to_wstring(difficulty);
}

// Only the first team of an entry is red. Members {5, 6, 7} give one red line with 5 and then blue
// lines with 6 and 7.
std::wstring Team(bool red, int members)
{
    return std::wstring(L"        ") + (red ? L"\u7EA2" : L"\u84DD") +
           L"\u961F\uFF0C\u4EBA\u6570\uFF1A" + std::to_wstring(members);
}

// Owner byte 0 stands for red and 1 for blue; each other value that the tests use, such as 2, 7 or
// 255, reads as neutral.
const wchar_t kRedTeam[] = L"\u7EA2\u961F";
const wchar_t kBlueTeam[] = L"\u84DD\u961F";
const wchar_t kNeutral[] = L"\u4E2D\u7ACB";

// The first three flags are named by their place and later ones by their number counted from one,
// so k = 3 gives "4". The test on k also keeps the index inside the array.
std::wstring Flag(int k, const wchar_t* owner)
{
    static const wchar_t* const places[] = {L"\u5DE6\u4E0A", L"\u4E2D\u95F4", L"\u53F3\u4E0B"};
    std::wstring place = k < 3 ? places[k] : std::to_wstring(k + 1);
    return L"\u65D7\u5E1C" + place + L",\u5C5E\u4E8E" + owner;
}

std::wstring Score(bool red, int score)
{
    return std::wstring(red ? L"\u7EA2" : L"\u84DD") + L"\u961F\u5206\u6570:" +
           std::to_wstring(score);
}

// The first list is taken by value, so appending to it leaves the shared kCharacterLines
// unchanged.
Wides Joined(Wides a, const Wides& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Gives every test a character whose values differ from one another, so a line that shows the
// wrong field fails. The jump values would turn negative if read as signed 16-bit numbers: 65535
// as -1, 40000 as -25536.
class GameStatePageTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        harness::CharacterValues& v = modules.character.character.values;
        v.id = 101;
        // Only the first of the two numbers is expected on the page; 99 must not appear in any
        // line.
        v.profession = {7, 99};
        v.level = 250;
        v.hp = 40;
        v.maxHp = 120;
        v.mp = 5;
        v.maxMp = 60;
        v.physicalDefence = 11;
        v.magicDefence = 12;
        v.hitRate = 13;
        v.dodgeRate = 14;
        v.criticalRate = 15;
        v.stiffness = 16;
        v.strength = 21;
        v.intellect = 22;
        v.stamina = 23;
        v.spirit = 24;
        v.magicResistance = 31;
        v.lightResistance = 32;
        v.lightDamage = -33;
        v.jumpHeight = 65535;
        v.jumpDistance = 40000;
        v.exp = 900;
        v.maxExp = 1000;
        modules.character.hasCharacter = true;
    }

    // Makes the instance present and refills its battle record. The counts are passed separately
    // from the owners, so a test can claim more flags or teams than the record holds. respawnTime
    // is left alone and may be set before or after this call.
    void SetBattle(uint8_t valid, std::vector<uint8_t> owners, uint8_t flagCount,
                   uint8_t teamCount)
    {
        modules.instance.hasInstance = true;
        InstanceBattleState& b = modules.instance.instance.battle;
        // Clears what an earlier call left, so flags without an owner in the new list do not keep
        // their old one.
        b = {};
        b.bValid = valid;
        b.nFlagCount = flagCount;
        for (size_t k = 0; k < owners.size() && k < 8; ++k)
            b.Flags[k].nOwner = owners[k];
        b.nTeamCount = teamCount;
        b.nRedScore = 250;
        b.nBlueScore = -3;
    }

    // A queue of one entry, so that the battle lines are built.
    void QueueOneEntry()
    {
        harness::StandInQueueEntry& entry = modules.instance.AddQueueEntry();
        entry.instanceNumber = 5;
        entry.group = 6;
        entry.difficulty = 2;
    }

    // The status column is drawn through TextW and the left column through Text, which lets a test
    // check one without the other.
    std::vector<DisplayCall> StatusLines() const { return display.Calls("TextW"); }
};

TEST_F(GameStatePageTest, CharacterLinesAndAnEmptyQueue)
{
    Draw(2);
    const std::vector<DisplayCall> texts = display.Calls("Text");
    ASSERT_EQ(22u, texts.size());
    EXPECT_EQ(Joined(kCharacterLines, {kQueueTitle}), Texts())
        << "no instance: no respawn line; an empty queue: no battle lines";
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(30.0f, texts[i].x);
        // Lines are 15 apart from 45 down, so the queue title, with i = 21, stands at 360.
        EXPECT_EQ(45.0f + 15.0f * i, texts[i].y);
        EXPECT_EQ(kGreen, texts[i].color);
    }
}

TEST_F(GameStatePageTest, AnInstanceAddsItsRespawnTimeButAnEmptyQueueNoBattle)
{
    // The battle is valid and has flags and teams, so only the empty queue can be the reason that
    // its lines are absent.
    SetBattle(1, {0, 1, 7}, 3, 2);
    modules.instance.instance.respawnTime = 42;
    Draw(2);
    EXPECT_EQ(Joined(kCharacterLines, {Respawn(42), kQueueTitle}), Texts());
}

TEST_F(GameStatePageTest, QueueEntriesWithTheirTeamsAndTheBattle)
{
    // The null entry comes first and must be passed over without a line, and without ending the
    // walk over the entries behind it.
    modules.instance.AddNullQueueEntry();
    harness::StandInQueueEntry& first = modules.instance.AddQueueEntry();
    first.instanceNumber = 3;
    first.group = 4;
    first.difficulty = 1;
    first.teamCount = 3;
    first.teamMembers = {5, 6, 7};
    // No team count is set here, so this entry is expected without team lines. The battle follows
    // once, after the last entry, and not once per entry.
    harness::StandInQueueEntry& second = modules.instance.AddQueueEntry();
    second.instanceNumber = 8;
    second.group = 9;
    second.difficulty = 10;
    SetBattle(1, {0, 1, 7}, 3, 2);
    modules.instance.instance.respawnTime = 9;
    Draw(2);
    EXPECT_EQ(Joined(kCharacterLines,
                     {Respawn(9), kQueueTitle, QueueEntry(3, 4, 1), Team(true, 5),
                      Team(false, 6), Team(false, 7), QueueEntry(8, 9, 10),
                      Flag(0, kRedTeam), Flag(1, kBlueTeam), Flag(2, kNeutral),
                      Score(true, 250), Score(false, -3)}),
              Texts());
}

TEST_F(GameStatePageTest, ARecordThatIsNotValidShowsNoBattle)
{
    QueueOneEntry();
    // Only the value 1 marks a valid record. 2 and 255 are here because a plain test for non-zero
    // would accept them.
    for (uint8_t valid : {0, 2, 255}) {
        SetBattle(valid, {0, 1, 7}, 3, 2);
        Draw(2);
        // The respawn line stays, because it depends on the instance and not on the battle record.
        EXPECT_EQ(Joined(kCharacterLines, {Respawn(0), kQueueTitle, QueueEntry(5, 6, 2)}),
                  Texts())
            << int{valid};
    }
}

// The record has room for eight flags and two scores, and three owner names: counts beyond
// them and owner bytes past the names are read no further.
TEST_F(GameStatePageTest, FlagAndTeamCountsAndOwnersStayInsideTheRecord)
{
    QueueOneEntry();
    // 200 flags come out as eight lines and 255 teams as two scores. The last two owners, 1 and 0,
    // show that the flags after the out-of-range owners are still read correctly.
    SetBattle(1, {1, 0, 2, 3, 255, 7, 1, 0}, 200, 255);
    Draw(2);
    EXPECT_EQ(Joined(kCharacterLines,
                     {Respawn(0), kQueueTitle, QueueEntry(5, 6, 2), Flag(0, kBlueTeam),
                      Flag(1, kRedTeam), Flag(2, kNeutral), Flag(3, kNeutral),
                      Flag(4, kNeutral), Flag(5, kNeutral), Flag(6, kBlueTeam),
                      Flag(7, kRedTeam), Score(true, 250), Score(false, -3)}),
              Texts());
}

TEST_F(GameStatePageTest, WithoutTheInstanceModuleNothingIsDrawn)
{
    // There is a status to draw, so an empty right column shows that the page stopped early and
    // not that it had nothing to show.
    modules.status.AddStatus(1).desc = L"burn";
    modules.SetPresent(44, false);
    Draw(2);
    EXPECT_TRUE(display.Calls("Text").empty());
    EXPECT_TRUE(display.Calls("TextW").empty()) << "not even the status column";
}

TEST_F(GameStatePageTest, WithoutACharacterOnlyTheStatusColumnIsDrawn)
{
    modules.status.AddStatus(1).desc = L"burn";
    Draw(2);   // the lines of a character are kept, and must not come back below
    for (bool moduleMissing : {false, true}) {
        SCOPED_TRACE(moduleMissing ? "no module 48" : "no character");
        // The character stays absent in both rounds; the second takes module 48 away as well.
        modules.character.hasCharacter = false;
        modules.SetPresent(48, !moduleMissing);
        Draw(2);
        EXPECT_TRUE(display.Calls("Text").empty());
        EXPECT_EQ(1u, StatusLines().size());
    }
}

// Statuses are drawn in key order, not in the order they were added, with each status's
// sub-statuses beneath it. Rows are 12 apart, sub-statuses are set in by 20, and a stored duration
// of 1500 is shown as 1.50.
TEST_F(GameStatePageTest, TheStatusColumn)
{
    harness::StandInStatus& burn = modules.status.AddStatus(2);
    burn.casterId = 3;
    burn.targetId = 4;
    // The %s and %d must reach the screen unchanged, which fails if the description is ever used
    // as a format string.
    burn.desc = L"\u71C3\u70E7 %s %d";   // "burning", with text that is no format
    burn.type = 7;
    burn.stack = 2;
    burn.duration = 1500;
    burn.AddSubStatus(8, L"heat");
    // Takes the row at 78 without drawing on it, which is why "smoke" is expected at 90.
    burn.AddEmptySubStatus();
    burn.AddSubStatus(9, L"smoke");
    modules.status.AddEmptyStatus(2);
    harness::StandInStatus& first = modules.status.AddStatus(1);   // key 1 comes first
    first.desc = L"slow";
    first.duration = 250;
    Draw(2);

    const std::vector<DisplayCall> lines = StatusLines();
    const struct {
        const wchar_t* text;
        float x;
        float y;
        D3DCOLOR color;
    } expected[] = {
        {L"[0] => [0], Desc: slow, Type: 0, Stack: 0, Duration: 0.25", 400.0f, 42.0f,
         0xFF333333},
        {L"[3] => [4], Desc: \u71C3\u70E7 %s %d, Type: 7, Stack: 2, Duration: 1.50", 400.0f,
         54.0f, 0xFF333333},
        {L"Desc: heat, Type: 8", 420.0f, 66.0f, 0xFF888888},
        {L"Desc: smoke, Type: 9", 420.0f, 90.0f, 0xFF888888},
    };
    ASSERT_EQ(4u, lines.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].text, lines[i].wide);
        EXPECT_EQ(expected[i].x, lines[i].x);
        EXPECT_EQ(expected[i].y, lines[i].y) << "the empty sub-status still takes its row";
        EXPECT_EQ(expected[i].color, lines[i].color);
    }

    // The copies held while drawing are gone again.
    for (auto& entry : modules.status.map) {
        // Walking by reference matters: a copied pointer would itself raise the use count that is
        // checked to be 1. The empty status added above is skipped.
        for (auto& status : entry.second) {
            if (status) {
                EXPECT_EQ(1, status.UseCount());
            }
        }
    }
    EXPECT_EQ(1, burn.subStatuses[0].UseCount());
}

// The overlay holds its own copy of a status pointer while it draws that status's lines, and the
// sub-status that it was given while that sub-status's line is drawn; the counts are read from
// inside each draw.
TEST_F(GameStatePageTest, AStatusIsHeldWhileItsLinesAreDrawn)
{
    harness::StandInStatus& burn = modules.status.AddStatus(2);
    burn.desc = L"burn";
    burn.AddSubStatus(8, L"heat");
    burn.AddSubStatus(9, L"smoke");
    modules.status.AddStatus(2).desc = L"slow";
    // A reference to the stored pointers, so that the test holds no copies of its own and a count
    // above 1 comes from the overlay.
    const std::vector<Tav::SmartPtr<IMixStatusContext>>& statuses = modules.status.map[2];
    struct Held {
        std::wstring line;
        int burn, heat, smoke, slow;   // use counts while the line is drawn
    };
    std::vector<Held> held;
    // Runs inside each draw call and notes the counts at that moment; after Draw has returned, the
    // extra holds could no longer be seen.
    display.whileDrawing = [&](const DisplayCall& call) {
        held.push_back({call.wide, statuses[0].UseCount(), burn.subStatuses[0].UseCount(),
                        burn.subStatuses[1].UseCount(), statuses[1].UseCount()});
    };
    modules.SetPresent(48, false);   // the status column alone
    Draw(2);
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope.
    display.whileDrawing = nullptr;

    // A count of 1 is the stored pointer alone and 2 adds the overlay's copy. "burn" stays at 2
    // through its three lines while "heat" falls back to 1 before "smoke" rises, and "burn" is
    // released before "slow" is drawn.
    const Held expected[] = {
        {L"[0] => [0], Desc: burn, Type: 0, Stack: 0, Duration: 0.00", 2, 1, 1, 1},
        {L"Desc: heat, Type: 8", 2, 2, 1, 1},
        {L"Desc: smoke, Type: 9", 2, 1, 2, 1},
        {L"[0] => [0], Desc: slow, Type: 0, Stack: 0, Duration: 0.00", 1, 1, 1, 2},
    };
    ASSERT_EQ(4u, held.size());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_EQ(expected[i].line, held[i].line);
        EXPECT_EQ(expected[i].burn, held[i].burn) << "the burning status";
        EXPECT_EQ(expected[i].heat, held[i].heat) << "its first sub-status";
        EXPECT_EQ(expected[i].smoke, held[i].smoke) << "its second sub-status";
        EXPECT_EQ(expected[i].slow, held[i].slow) << "the slowing status";
    }
    EXPECT_EQ(1, statuses[0].UseCount()) << "released after the draw";
    EXPECT_EQ(1, statuses[1].UseCount());
}

TEST_F(GameStatePageTest, AStatusModuleWithoutAMapOrAbsentDrawsNoColumn)
{
    modules.status.AddStatus(1).desc = L"burn";
    modules.status.hasMap = false;
    Draw(2);
    EXPECT_TRUE(StatusLines().empty());
    EXPECT_EQ(22u, display.Calls("Text").size()) << "the left column stands";

    // The map is put back so that the absent module alone accounts for the empty column in the
    // second half.
    modules.status.hasMap = true;
    modules.SetPresent(49, false);
    Draw(2);
    EXPECT_TRUE(StatusLines().empty());
    EXPECT_EQ(22u, display.Calls("Text").size());
}

TEST_F(GameStatePageTest, LongStatusTextIsCut)
{
    modules.status.AddStatus(1).desc = std::wstring(1000, L'd');
    Draw(2);
    ASSERT_EQ(1u, StatusLines().size());
    const std::wstring line = StatusLines()[0].wide;
    // The text before the description takes 18 characters, so 236 of the 1000 letters remain, and
    // the type, stack and duration behind them are cut off.
    EXPECT_EQ(254u, line.size());
    EXPECT_EQ(L"[0] => [0], Desc: ddd", line.substr(0, 21));
}
