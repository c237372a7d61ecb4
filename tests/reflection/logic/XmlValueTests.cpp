// Values as XML elements: the exact text each type writes, what each reader accepts, and the
// routing by the archive's kind and direction.
#include <gtest/gtest.h>
#include <cfloat>
#include <climits>
#include <string>

#include "ReflectionTestSupport.h"
#include "reflection/GameEnums.h"
#include "reflection/ArchiveRouting.h"
#include "reflection/XmlArchive.h"

using reflection_test::MakeProperty;
using reflection_test::Printed;

namespace {

// The element that saving the value under the name "v" adds.
template <class T>
std::string Written(const T& value)
{
    // The root is declared before the archive, so the node that the archive writes under outlives
    // it. Giving the archive a node instead of a file name keeps these tests off the disk.
    TiXmlElement root("root");
    XmlArchive archive(&root, true);
    MakeProperty(value)->Serialize(&archive, "v");
    const TiXmlElement* element = root.FirstChildElement();
    // A missing or doubled element gives a text that no expectation contains, so a writer that
    // adds nothing fails its comparison instead of handing a null element to Printed.
    if (!element || element->NextSibling())
        return "(not one element)";
    return Printed(element);
}

// The value that loading the XML text into a property holding `before` leaves.
template <class T>
T Loaded(const char* xml, const T& before)
{
    // The document owns the parsed nodes, so it has to stay alive until Serialize has read them.
    // Callers choose a `before` that differs from the number or text in the XML, which tells a
    // refused text from an accepted one: "12abc" over 5 gives 12, "abc" over 5 leaves 5.
    TiXmlDocument document;
    document.Parse(xml);
    XmlArchive archive(document.RootElement(), false);
    auto property = MakeProperty(before);
    property->Serialize(&archive, "v");
    return property->m_Value;
}

// The text goes in unescaped, so a '<' or '&' in it would be parsed as markup. The element is
// called v because Loaded asks for that name.
std::string Element(const char* type, const std::string& text)
{
    return std::string("<root><v Type=\"") + type + "\">" + text + "</v></root>";
}

// An archive that neither saves nor loads.
class IdleArchive : public XmlArchive {
public:
    // The base is built as a saving archive on a real node, and the two overrides then deny both
    // directions. Code that asks the archive which way it runs gets no twice and has to leave the
    // node alone.
    explicit IdleArchive(TiXmlNode* node) : XmlArchive(node, true) {}
    bool IsLoading() override { return false; }
    bool IsSaving() override { return false; }
};

} // namespace

// The type words belong to the file format and are not the factory keys: a box is "aabb" and a
// string is "string" here, while the keys are "Aabb" and "std::string". The box and string readers
// compare the word, so changing it on one side only would make saved values unreadable.
TEST(XmlValues, EachTypeWritesItsTypeWordAndText)
{
    EXPECT_EQ("<v Type=\"bool\">1</v>", Written(true));
    EXPECT_EQ("<v Type=\"bool\">0</v>", Written(false));
    EXPECT_EQ("<v Type=\"char\">A</v>", Written('A'));
    EXPECT_EQ("<v Type=\"unsigned char\">z</v>", Written(static_cast<unsigned char>('z')));
    EXPECT_EQ("<v Type=\"short\">-2</v>", Written(static_cast<short>(-2)));
    // The 16-bit and 32-bit unsigned types are written through their signed form: 65535 has all
    // sixteen bits set, which as a signed short is -1. The matching readers turn "-1" back into
    // the largest value.
    EXPECT_EQ("<v Type=\"unsigned short\">-1</v>", Written(static_cast<unsigned short>(65535)));
    EXPECT_EQ("<v Type=\"int\">-5</v>", Written(-5));
    EXPECT_EQ("<v Type=\"unsigned int\">-1</v>", Written(4294967295u));
    EXPECT_EQ("<v Type=\"long long\">-1234567890123</v>", Written(-1234567890123LL));
    // The 64-bit unsigned type keeps its unsigned digits, and so does DWORD further down, unlike
    // unsigned int.
    EXPECT_EQ("<v Type=\"unsigned long long\">18446744073709551615</v>", Written(ULLONG_MAX));
    EXPECT_EQ("<v Type=\"float\">2.500000</v>", Written(2.5f));
    EXPECT_EQ("<v Type=\"float\">-0.500000</v>", Written(-0.5f));
    EXPECT_EQ("<v Type=\"double\">2.500000</v>", Written(2.5));
    EXPECT_EQ("<v Type=\"Vector2\">1.500000,-2.000000</v>", Written(Vector2(1.5f, -2.0f)));
    EXPECT_EQ("<v Type=\"Vector3\">1.000000,2.000000,3.000000</v>", Written(Vector3(1, 2, 3)));
    EXPECT_EQ("<v Type=\"aabb\">x:0.000000 y:0.000000 z:0.000000 l:1.000000 d:2.000000 "
              "h:3.000000</v>",
              Written(Aabb(0, 0, 0, 1, 2, 3)));
    EXPECT_EQ("<v Type=\"string\">a&lt;b&amp;c</v>", Written(std::string("a<b&c")));
    EXPECT_EQ("<v Type=\"wstring\">wide</v>", Written(std::wstring(L"wide")));
    EXPECT_EQ("<v Type=\"DWORD\">4000000000</v>", Written(static_cast<DWORD>(4000000000ul)));
    EXPECT_EQ("<v Type=\"ERenderOrderOption\">2</v>", Written(RENDER_ORDER_BACK));
    EXPECT_EQ("<v Type=\"TerrainReaction\">1</v>", Written(TERRAIN_REACTION_STOP_AT_BLOCK));
    // The axes are bit flags, X 1, Y 2 and Z 4, so all three together are 7.
    EXPECT_EQ("<v Type=\"eEffectMotionAxis\">7</v>", Written(EFFECT_MOTION_AXIS_XYZ));
    EXPECT_EQ("<v Type=\"eMotionModel\">1</v>", Written(MOTION_MODEL_TERRAIN));
    // The value goes out as a plain signed integer. That this enumeration has no registered items
    // does not keep it from being saved.
    EXPECT_EQ("<v Type=\"eMotionCommand\">-3</v>", Written(static_cast<eMotionCommand>(-3)));
    EXPECT_EQ("<v Type=\"ESkillDamageType\">1</v>", Written(SKILL_DAMAGE_MAGIC));
    EXPECT_EQ("<v Type=\"ESkillStatusAddOption\">3</v>", Written(SKILL_STATUS_ADD_ABNORMAL_3));
}

TEST(XmlValues, TextsThatHaveNoCharactersWriteAnEmptyElement)
{
    // A character is saved as a text of one character, and a null character ends that text at
    // once. The element still gets an empty text child, which is why TinyXML prints a start and an
    // end tag instead of closing the element in one.
    EXPECT_EQ("<v Type=\"char\"></v>", Written('\0'));
    EXPECT_EQ("<v Type=\"unsigned char\"></v>", Written(static_cast<unsigned char>(0)));
    // The string holds five bytes, but its text ends at the first null, so only "ab" reaches the
    // element.
    EXPECT_EQ("<v Type=\"string\">ab</v>", Written(std::string("ab\0cd", 5)));
    EXPECT_EQ("<v Type=\"string\"></v>", Written(std::string()));
}

TEST(XmlValues, AWideStringTooLongToConvertWritesAnEmptyText)
{
    // Three thousand characters are more than the conversion to narrow text accepts. The result is
    // an empty text, not a shortened one, and the element keeps its type word.
    EXPECT_EQ("<v Type=\"wstring\"></v>", Written(std::wstring(3000, L'a')));
}

// These are the longest texts the real types can give. 1e300 takes 308 characters: 301 digits, the
// point and six decimals. -DBL_MAX takes 317: a sign, 309 digits, the point and six decimals.
// Whatever a writer formats into must hold that much.
TEST(XmlValues, LongNumbersAreWrittenWhole)
{
    // "%08f" and "%f" agree once a number is eight characters or longer.
    EXPECT_EQ("<v Type=\"double\">" + std::to_string(1e300) + "</v>", Written(1e300));
    EXPECT_EQ("<v Type=\"double\">" + std::to_string(-DBL_MAX) + "</v>", Written(-DBL_MAX));
    const std::string big = std::to_string(static_cast<double>(-FLT_MAX));
    // -FLT_MAX takes 47 characters: a sign, 39 digits, the point and six decimals. Three of them
    // with two commas make 143.
    EXPECT_EQ("<v Type=\"Vector3\">" + big + "," + big + "," + big + "</v>",
              Written(Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX)));
    // Six numbers of 47 characters, six labels of two and five spaces make 299 characters, the
    // longest box text.
    EXPECT_EQ("<v Type=\"aabb\">x:" + big + " y:" + big + " z:" + big + " l:" + big + " d:" +
                  big + " h:" + big + "</v>",
              Written(Aabb(-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX)));
}

TEST(XmlValues, IntegerReadersTakeTheLeadingNumberOrLeaveTheValue)
{
    EXPECT_EQ(12, Loaded(Element("int", "12abc").c_str(), 5));
    EXPECT_EQ(5, Loaded(Element("int", "abc").c_str(), 5));
    EXPECT_EQ(-7, Loaded(Element("int", "  -7").c_str(), 5));
    // 99999999999 is above the int maximum of 2147483647. The reader refuses it and keeps 5; it
    // neither clamps nor wraps.
    EXPECT_EQ(5, Loaded(Element("int", "99999999999").c_str(), 5));
    // Both spellings of the largest value have to be read, since the writer produces "-1" for it.
    EXPECT_EQ(4294967295u, Loaded(Element("unsigned int", "-1").c_str(), 0u));
    EXPECT_EQ(4294967295u, Loaded(Element("unsigned int", "4294967295").c_str(), 0u));
    EXPECT_EQ(65535, Loaded(Element("unsigned short", "-1").c_str(),
                            static_cast<unsigned short>(0)));
    // 40000 does not fit a short, whose maximum is 32767, so the 3 stays. The lowest value,
    // -32768, is still in range.
    EXPECT_EQ(3, Loaded(Element("short", "40000").c_str(), static_cast<short>(3)));
    EXPECT_EQ(-32768, Loaded(Element("short", "-32768").c_str(), static_cast<short>(3)));
    EXPECT_EQ(LLONG_MIN, Loaded(Element("long long", "-9223372036854775808").c_str(), 1LL));
    EXPECT_EQ(ULLONG_MAX,
              Loaded(Element("unsigned long long", "18446744073709551615").c_str(), 1ULL));
    // Here "-1" is refused, in contrast to unsigned int: the writer of this type gives unsigned
    // digits, so no saved value looks like that.
    EXPECT_EQ(1ULL, Loaded(Element("unsigned long long", "-1").c_str(), 1ULL));
    EXPECT_EQ(4000000000ul, Loaded(Element("DWORD", "4000000000").c_str(), DWORD(0)));
    EXPECT_EQ(EFFECT_MOTION_AXIS_XZ,
              Loaded(Element("eEffectMotionAxis", "5").c_str(), EFFECT_MOTION_AXIS_NONE));
    EXPECT_EQ(EFFECT_MOTION_AXIS_Y,
              Loaded(Element("eEffectMotionAxis", "x").c_str(), EFFECT_MOTION_AXIS_Y));
}

TEST(XmlValues, CharReadersTakeOneCharacter)
{
    // Only the first character counts; the rest of the text is ignored.
    EXPECT_EQ('Q', Loaded(Element("char", "QRS").c_str(), 'a'));
    EXPECT_EQ('z', Loaded(Element("unsigned char", "z").c_str(), static_cast<unsigned char>(1)));
    // TinyXML gives an element with no characters between its tags no text child, so there is
    // nothing to read and the 1 stays. The self-closed form below ends the same way.
    EXPECT_EQ(1, Loaded("<root><v Type=\"unsigned char\"></v></root>",
                        static_cast<unsigned char>(1)));
    EXPECT_EQ('a', Loaded("<root><v Type=\"char\"/></root>", 'a'));
}

TEST(XmlValues, RealAndVectorReadersNeedEveryNumber)
{
    EXPECT_EQ(2.5f, Loaded(Element("float", "2.500000").c_str(), 0.0f));
    EXPECT_EQ(1.0f, Loaded(Element("float", "none").c_str(), 1.0f));
    EXPECT_EQ(-0.125, Loaded(Element("double", "-0.125000").c_str(), 0.0));
    EXPECT_EQ(Vector3(1, 2, 3),
              Loaded(Element("Vector3", "1.000000,2.000000,3.000000").c_str(), Vector3()));
    // Two numbers out of three change nothing. The components are stored only once all have been
    // read, so the result is not a mix such as 1, 2, 9.
    EXPECT_EQ(Vector3(9, 9, 9), Loaded(Element("Vector3", "1,2").c_str(), Vector3(9, 9, 9)));
    Vector2 v2 = Loaded(Element("Vector2", "0.5,-0.25").c_str(), Vector2());
    EXPECT_EQ(0.5f, v2.x);
    EXPECT_EQ(-0.25f, v2.y);
    // The semicolon stops the reader after 0.5, and x still keeps its 7.
    v2 = Loaded(Element("Vector2", "0.5;1").c_str(), Vector2(7, 7));
    EXPECT_EQ(7.0f, v2.x);
}

TEST(XmlValues, BoxReaderNeedsAllSixLabelledNumbersAndItsTypeWord)
{
    const char* text = "x:1.000000 y:2.000000 z:3.000000 l:4.000000 d:5.000000 h:6.000000";
    Aabb box = Loaded(Element("aabb", text).c_str(), Aabb());
    EXPECT_EQ(Aabb(1, 2, 3, 4, 5, 6), box);
    // A corner is compared besides the box itself, because corners are derived from the six
    // numbers and have to match them after a load too.
    EXPECT_EQ(Aabb(1, 2, 3, 4, 5, 6).GetCorners()[7], box.GetCorners()[7]);
    const Aabb before(9, 9, 9, 1, 1, 1);
    EXPECT_EQ(before, Loaded(Element("aabb", "x:1 y:2 z:3 l:4 d:5").c_str(), before));
    // The labels are part of the format: a q where l belongs stops the reader after three numbers,
    // and the box stays whole as it was.
    EXPECT_EQ(before, Loaded(Element("aabb", "x:1 y:2 z:3 q:4 d:5 h:6").c_str(), before));
    // The text is complete here, so the capital letter in the type word is the only reason for the
    // refusal.
    EXPECT_EQ(before, Loaded(Element("Aabb", text).c_str(), before));
}

TEST(XmlValues, BoolReaderTakesAnyNonZeroIntegerAsTrue)
{
    EXPECT_TRUE(Loaded(Element("bool", "1").c_str(), false));
    EXPECT_TRUE(Loaded(Element("bool", "-4").c_str(), false));
    EXPECT_FALSE(Loaded(Element("bool", "0").c_str(), true));
    // A text without a number counts as zero and overwrites the true, where an integer reader
    // would keep its value. Only an element without text leaves a bool alone, as the next line
    // shows.
    EXPECT_FALSE(Loaded(Element("bool", "yes").c_str(), true));
    EXPECT_TRUE(Loaded("<root><v Type=\"bool\"/></root>", true));
}

TEST(XmlValues, StringReadersNeedTheirTypeWord)
{
    EXPECT_EQ("text", Loaded(Element("string", "text").c_str(), std::string("old")));
    // "std::string" is the factory key, not the word used in files, so the reader turns it down.
    EXPECT_EQ("old", Loaded(Element("std::string", "text").c_str(), std::string("old")));
    // An element without text leaves either string as it was.
    EXPECT_EQ("old", Loaded("<root><v Type=\"string\"></v></root>", std::string("old")));
    EXPECT_EQ("old", Loaded("<root><v Type=\"string\"/></root>", std::string("old")));
    EXPECT_EQ(L"old", Loaded("<root><v Type=\"wstring\"></v></root>", std::wstring(L"old")));
    EXPECT_EQ(L"wide", Loaded(Element("wstring", "wide").c_str(), std::wstring(L"old")));
    EXPECT_EQ(L"old", Loaded(Element("string", "wide").c_str(), std::wstring(L"old")));
    // The length limit holds for loading as well: the old value stays, with no partial text.
    EXPECT_EQ(L"old", Loaded(Element("wstring", std::string(3000, 'a')).c_str(),
                             std::wstring(L"old")));
}

TEST(XmlValues, AMissingElementLeavesTheValue)
{
    EXPECT_EQ(5, Loaded("<root><w Type=\"int\">1</w></root>", 5));
    EXPECT_EQ("old", Loaded("<root/>", std::string("old")));
}

TEST(XmlValues, ValuesUnderOneNameAreAllWrittenAndTheFirstIsRead)
{
    // Saving appends and does not look for an element of the same name, so a second save into the
    // same node leaves the first one in front, and that is the one a load finds.
    TiXmlElement root("root");
    XmlArchive saving(&root, true);
    MakeProperty(1)->Serialize(&saving, "v");
    MakeProperty(2)->Serialize(&saving, "v");
    EXPECT_EQ("<root><v Type=\"int\">1</v><v Type=\"int\">2</v></root>", Printed(&root));

    XmlArchive loading(&root, false);
    auto property = MakeProperty(0);
    property->Serialize(&loading, "v");
    EXPECT_EQ(1, property->m_Value);
}

TEST(XmlValues, NothingIsWrittenOrReadWithoutANameOrACurrentNode)
{
    TiXmlElement root("root");
    XmlArchive archive(&root, true);
    // A null name is tried on the general writer and on the separate bool, string and box writers,
    // so each of them needs the check.
    archive.Write(5, nullptr);
    archive.WriteBool(true, nullptr);
    archive.WriteString("x", nullptr);
    archive.WriteAabb(Aabb(), nullptr);
    EXPECT_EQ(nullptr, root.FirstChild());

    // The cast selects the constructor that takes a node. An archive without a current node
    // accepts Serialize in both directions and does nothing.
    XmlArchive detached(static_cast<TiXmlNode*>(nullptr), true);
    auto property = MakeProperty(std::string("x"));
    property->Serialize(&detached, "v");
    XmlArchive detachedLoading(static_cast<TiXmlNode*>(nullptr), false);
    property->Serialize(&detachedLoading, "v");
    EXPECT_EQ("x", property->m_Value);

    // The root takes ownership of the new element. With a child present, the null name meets a
    // node it could be compared with, and the 3 must still stay.
    root.LinkEndChild(new TiXmlElement("v"));
    XmlArchive loading(&root, false);
    int value = 3;
    loading.Read(&value, nullptr);
    EXPECT_EQ(3, value);
}

TEST(XmlValues, OnlyAnXmlArchiveGetsValues)
{
    TiXmlElement root("root");
    XmlArchive archive(&root, true);
    // The kind is changed after construction, so routing has to look at it on each Serialize call.
    // Neither 1 nor 0 is the kind that receives values.
    archive.m_nKind = 1;
    MakeProperty(5)->Serialize(&archive, "v");
    MakeProperty(std::string("x"))->Serialize(&archive, "w");
    EXPECT_EQ(nullptr, root.FirstChild());

    TiXmlDocument document;
    document.Parse(Element("int", "9").c_str());
    XmlArchive loading(document.RootElement(), false);
    loading.m_nKind = 0;
    // The element is a well-formed int of 9, so the kind alone keeps the 1 in place.
    auto property = MakeProperty(1);
    property->Serialize(&loading, "v");
    EXPECT_EQ(1, property->m_Value);
}

TEST(XmlValues, EverySerializeWarnsOnceAndAnIdleArchiveGetsNothingElse)
{
    TiXmlElement root("root");
    IdleArchive idle(&root);
    auto property = MakeProperty(5);
    testing::internal::CaptureStdout();
    property->Serialize(&idle, "v");
    std::fflush(stdout);
    EXPECT_EQ("Warning! Const Property Serialize!\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, root.FirstChild());

    XmlArchive saving(&root, true);
    testing::internal::CaptureStdout();
    property->Serialize(&saving, "v");
    // The void property neither warns nor writes. Two Serialize calls therefore leave one warning
    // line and one element, with nothing under "none".
    MakeProperty<void>()->Serialize(&saving, "none");
    std::fflush(stdout);
    EXPECT_EQ("Warning! Const Property Serialize!\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ("<root><v Type=\"int\">5</v></root>", Printed(&root));
}

TEST(XmlValues, SavingAnyTypePrintsNothingButTheWarningLine)
{
    // Every type has a text form, so no writer falls back to printing its type name.
    TiXmlElement root("root");
    XmlArchive saving(&root, true);
    testing::internal::CaptureStdout();
    MakeProperty(2.5)->Serialize(&saving, "d");
    MakeProperty(-3LL)->Serialize(&saving, "ll");
    MakeProperty(3ULL)->Serialize(&saving, "ull");
    MakeProperty(Vector2(1, 2))->Serialize(&saving, "v2");
    MakeProperty(static_cast<DWORD>(7))->Serialize(&saving, "dw");
    std::fflush(stdout);
    std::string expected;
    // One line for each of the five Serialize calls; any further output from a writer would make
    // the captured text differ.
    for (int i = 0; i < 5; ++i)
        expected += "Warning! Const Property Serialize!\n";
    EXPECT_EQ(expected, testing::internal::GetCapturedStdout());
    EXPECT_EQ("<root><d Type=\"double\">2.500000</d><ll Type=\"long long\">-3</ll>"
              "<ull Type=\"unsigned long long\">3</ull>"
              "<v2 Type=\"Vector2\">1.000000,2.000000</v2><dw Type=\"DWORD\">7</dw></root>",
              Printed(&root));
}

TEST(XmlValues, TheRoutingOperatorsWriteAndReadThroughAnyArchiveReference)
{
    TiXmlElement root("root");
    XmlArchive saving(&root, true);
    Archive& out = saving;
    // Each operator returns the archive, which makes the chain possible, and the elements appear
    // in the order of the chain. The pair carries the value first and its name second.
    out << std::make_pair(2.5, "d") << std::make_pair(std::string("s"), "t")
        << std::make_pair(EFFECT_MOTION_AXIS_Z, "e");
    EXPECT_EQ("<root><d Type=\"double\">2.500000</d><t Type=\"string\">s</t>"
              "<e Type=\"eEffectMotionAxis\">4</e></root>",
              Printed(&root));

    XmlArchive loading(&root, false);
    double d = 0;
    std::string t;
    eEffectMotionAxis e = EFFECT_MOTION_AXIS_NONE;
    // The innermost call runs first and returns the archive to the next, so d, t and e are read in
    // that order. Their starting values differ from the saved ones, so a skipped read would show.
    ArchiveLoad(ArchiveLoad(ArchiveLoad(loading, &d, "d"), &t, "t"), &e, "e");
    EXPECT_EQ(2.5, d);
    EXPECT_EQ("s", t);
    EXPECT_EQ(EFFECT_MOTION_AXIS_Z, e);
}
