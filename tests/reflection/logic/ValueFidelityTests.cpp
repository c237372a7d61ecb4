// Values that must come back exactly after save -> file -> load: floats and doubles that six
// decimals lose, and strings and characters whose white space TinyXML would condense or drop.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ReflectionTestSupport.h"
#include "harness/include/HarnessControl.h"
#include "reflection/ArchiveRouting.h"
#include "reflection/XmlArchive.h"

using namespace reflection_test;

namespace {

// Properties saved as the values of one object, written to a file and read back from disk
// and through the host's file system.
class RoundTrip {
public:
    template <class T>
    void Add(const T& value)
    {
        auto saved = MakeProperty(value);
        m_saved.emplace_back(saved.release());
        m_reload.push_back([](Archive* archive, const std::string& name) -> IDynamicProperty* {
            IDynamicProperty* property = CreateDynamicProperty<T>();
            property->Serialize(archive, name);
            return property;
        });
    }

    // The file's text; loaded holds the properties read back, in the order they were added.
    // A lead, when given, is put before the saved text in the file that is loaded.
    std::string Run(bool throughVfs, const std::string& lead = std::string())
    {
        ScratchFile file("reflection_fidelity.xml");
        {
            XmlArchive saving(file.Name(), true, "UTF-8");
            TiXmlElement* object = new TiXmlElement("Obj");
            saving.m_pDocument->LinkEndChild(object);
            saving.m_pCurrent = object;
            for (size_t i = 0; i < m_saved.size(); ++i)
                m_saved[i]->Serialize(&saving, Name(i));
        }
        const std::string text = lead + file.Read();
        file.Write(text);
        if (throughVfs) {
            harness::VfsClear();
            harness::VfsAddFile(L"fidelity.xml", text.data(), static_cast<unsigned>(text.size()));
            set_vfs_on(true);
        }
        XmlArchive loading(throughVfs ? "fidelity.xml" : file.Name(), false, "UTF-8");
        set_vfs_on(false);
        harness::VfsClear();
        loading.m_pCurrent = loading.m_pDocument->FirstChildElement("Obj");
        loaded.clear();
        for (size_t i = 0; i < m_reload.size(); ++i)
            loaded.emplace_back(m_reload[i](&loading, Name(i)));
        return text;
    }

    template <class T>
    T Loaded(size_t i) const
    {
        T value{};
        loaded[i]->GetValue(nullptr, &value);
        return value;
    }

    std::vector<std::unique_ptr<IDynamicProperty>> loaded;

private:
    static std::string Name(size_t i) { return "v" + std::to_string(i); }

    std::vector<std::unique_ptr<IDynamicProperty>> m_saved;
    std::vector<std::function<IDynamicProperty*(Archive*, const std::string&)>> m_reload;
};

template <class T>
bool SameBits(T a, T b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class T>
std::string Written(const T& value)
{
    TiXmlElement root("root");
    XmlArchive archive(&root, true);
    MakeProperty(value)->Serialize(&archive, "v");
    const char* text = root.FirstChildElement()->GetText();
    return text ? text : "";
}

const float kFloats[] = {
    2.5f, -0.5f, 1e-7f, -1e-7f, 1.0f / 3.0f, 2.0f / 3.0f, 1e30f, -1e30f, 123456.789f,
    0.1f, 1e-38f, 1e-40f /* denormal */, FLT_TRUE_MIN, FLT_MIN, FLT_MAX, -FLT_MAX, 0.0f, -0.0f,
    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::quiet_NaN()};

const double kDoubles[] = {
    2.5, -0.125, 1e-7, 1.0 / 3.0, 2.0 / 3.0, 1e30, 1e300, -DBL_MAX, 0.1, 1e-310 /* denormal */,
    DBL_TRUE_MIN, DBL_MIN, 1234567.0000001, 0.0, -0.0,
    std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};

const char* const kStrings[] = {
    "plain", "a b", "a  b", " lead", "trail ", "  both  ", "\ttab", "tab\tinside",
    "line\nbreak", "\nlead line", "trail line\n", "crlf\r\ninside", "x  \r\n  y",
    "mixed \t \n runs", " ", "   ", "\t", "\n", " \t\n ", "\v\f", "\r", "\r\n", " \r ", "\r\t\n", "]]> in text", "a<b>&c\"d'e",
    "&#x41; stays", ""};

} // namespace

TEST(ValueFidelity, FloatsAndDoublesComeBackBitForBit)
{
    for (bool throughVfs : {false, true}) {
        SCOPED_TRACE(throughVfs ? "through the file system" : "from disk");
        RoundTrip trip;
        for (float f : kFloats)
            trip.Add(f);
        for (double d : kDoubles)
            trip.Add(d);
        trip.Run(throughVfs);
        size_t i = 0;
        for (float f : kFloats)
            EXPECT_TRUE(SameBits(f, trip.Loaded<float>(i++))) << f << " read as " << trip.Loaded<float>(i - 1);
        for (double d : kDoubles)
            EXPECT_TRUE(SameBits(d, trip.Loaded<double>(i++))) << d;
    }
}

TEST(ValueFidelity, VectorAndBoxComponentsComeBackBitForBit)
{
    const Vector2 flat(1e-7f, 1.0f / 3.0f);
    const Vector3 point(-1e-40f, 0.1f, -0.0f);
    const Aabb box(1e-7f, 2.0f / 3.0f, 1e30f, FLT_TRUE_MIN, 0.3f, 5.0f);
    for (bool throughVfs : {false, true}) {
        RoundTrip trip;
        trip.Add(flat);
        trip.Add(point);
        trip.Add(box);
        trip.Run(throughVfs);
        Vector2 flatBack = trip.Loaded<Vector2>(0);
        EXPECT_TRUE(SameBits(flat.x, flatBack.x));
        EXPECT_TRUE(SameBits(flat.y, flatBack.y));
        Vector3 pointBack = trip.Loaded<Vector3>(1);
        EXPECT_TRUE(SameBits(point.x, pointBack.x));
        EXPECT_TRUE(SameBits(point.y, pointBack.y));
        EXPECT_TRUE(SameBits(point.z, pointBack.z));
        Aabb boxBack = trip.Loaded<Aabb>(2);
        const float expected[6] = {box.GetX(), box.GetY(), box.GetZ(), box.GetL(), box.GetD(), box.GetH()};
        const float got[6] = {boxBack.GetX(), boxBack.GetY(), boxBack.GetZ(),
                              boxBack.GetL(), boxBack.GetD(), boxBack.GetH()};
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(SameBits(expected[k], got[k])) << k;
    }
}

// Values that "%08f" already gives back keep exactly that text; the others get the shortest
// text that gives them back.
TEST(ValueFidelity, RealTextsKeepTheirFormWhereItReadsBack)
{
    struct { std::string written; std::string expected; } cases[] = {
        {Written(2.5f), "2.500000"},
        {Written(-0.0f), "-0.000000"},
        {Written(-0.0), "-0.000000"},
        {Written(0.25), "0.250000"},
        {Written(1e30), "1000000000000000019884624838656.000000"},
        {Written(1e-7f), "1e-07"},
        {Written(-1e-7), "-1e-07"},
        {Written(1.0f / 3.0f), "0.33333334"},
        {Written(1.0 / 3.0), "0.3333333333333333"},
        {Written(1e-40f), "1e-40"},
        {Written(DBL_TRUE_MIN), "5e-324"},
        {Written(Vector2(0.5f, 1e-7f)), "0.500000,1e-07"},
        {Written(Vector3(1, 0.1f, 3)), "1.000000,0.100000,3.000000"},
        {Written(Vector3(1, 1e-7f, 3)), "1.000000,1e-07,3.000000"},
        {Written(Aabb(0, 0, 0, 1, 2, 1e-7f)),
         "x:0.000000 y:0.000000 z:0.000000 l:1.000000 d:2.000000 h:1e-07"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expected, c.written);
}

TEST(ValueFidelity, StringsKeepEveryByte)
{
    for (bool throughVfs : {false, true}) {
        SCOPED_TRACE(throughVfs ? "through the file system" : "from disk");
        RoundTrip trip;
        for (const char* s : kStrings)
            trip.Add(std::string(s));
        trip.Add(std::wstring(L"  wide\t with  runs  "));
        trip.Add(std::wstring(L" "));
        trip.Run(throughVfs);
        size_t i = 0;
        for (const char* s : kStrings)
            EXPECT_EQ(std::string(s), trip.Loaded<std::string>(i++));
        EXPECT_EQ(L"  wide\t with  runs  ", trip.Loaded<std::wstring>(i++));
        EXPECT_EQ(L" ", trip.Loaded<std::wstring>(i++));
    }
}

TEST(ValueFidelity, WhiteSpaceCharactersComeBack)
{
    const char chars[] = {' ', '\n', '\t', '\r', 'a', '<', '&'};
    for (bool throughVfs : {false, true}) {
        RoundTrip trip;
        for (char c : chars)
            trip.Add(c);
        for (char c : chars)
            trip.Add(static_cast<unsigned char>(c));
        trip.Run(throughVfs);
        size_t i = 0;
        for (char c : chars)
            EXPECT_EQ(c, trip.Loaded<char>(i++)) << static_cast<int>(c);
        for (char c : chars)
            EXPECT_EQ(static_cast<unsigned char>(c), trip.Loaded<unsigned char>(i++))
                << static_cast<int>(c);
    }
}

// Strings hold code-page text (GBK in the game) whatever encoding the file declares. Read as
// UTF-8, a byte from 0xE0 up would start a longer sequence and, at the end of a value, take the
// '<' of its end tag with it, and the whole file would fail to load. Every byte comes back, and
// so do the values after them; UTF-8 text as well.
TEST(ValueFidelity, CodePageBytesComeBackInAFileDeclaredUtf8)
{
    const char* const bytes[] = {
        "caf\xE9", "\xB0\xA1\xE0\xA1", "\xD6\xD0\xCE\xC4", "\xF0", "\xEF", "\xF7\xFE",
        "\xE9&", "\xE9<", "x\xE9 y\xEE\xA1 ", "\xE4\xB8\xAD\xE6\x96\x87" /* UTF-8 */, " \xE9"};
    for (bool throughVfs : {false, true}) {
        SCOPED_TRACE(throughVfs ? "through the file system" : "from disk");
        RoundTrip trip;
        for (const char* s : bytes)
            trip.Add(std::string(s));
        trip.Add(7);
        trip.Run(throughVfs);
        size_t i = 0;
        for (const char* s : bytes)
            EXPECT_EQ(std::string(s), trip.Loaded<std::string>(i++));
        EXPECT_EQ(7, trip.Loaded<int>(i++));
    }
}

// A file that begins with the UTF-8 byte-order mark, as other writers make them, loads as well.
TEST(ValueFidelity, AFileWithAByteOrderMarkLoads)
{
    for (bool throughVfs : {false, true}) {
        SCOPED_TRACE(throughVfs ? "through the file system" : "from disk");
        RoundTrip trip;
        trip.Add(std::string(" marked\xE9"));
        trip.Add(12);
        trip.Run(throughVfs, "\xEF\xBB\xBF");
        EXPECT_EQ(" marked\xE9", trip.Loaded<std::string>(0));
        EXPECT_EQ(12, trip.Loaded<int>(1));
    }
}

// Texts with white space keep TinyXML's own form; only a text of nothing but white space needs
// a CDATA section, which TinyXML's parser keeps where it would drop a blank text.
TEST(ValueFidelity, OnlyBlankTextsAreWrittenAsCdata)
{
    RoundTrip trip;
    trip.Add(std::string("  a  b  "));
    trip.Add(std::string("   "));
    trip.Add(' ');
    trip.Add(std::string());
    const std::string text = trip.Run(false);
    EXPECT_NE(std::string::npos, text.find("<v0 Type=\"string\">  a  b  </v0>")) << text;
    EXPECT_NE(std::string::npos, text.find("<![CDATA[   ]]>")) << text;
    EXPECT_NE(std::string::npos, text.find("<![CDATA[ ]]>")) << text;
    EXPECT_NE(std::string::npos, text.find("<v3 Type=\"string\"></v3>")) << text;
}

// The white space switch is TinyXML's own, process-wide: it is back as it was after an archive
// has loaded, so other documents still condense.
TEST(ValueFidelity, OtherDocumentsStillCondenseWhiteSpace)
{
    RoundTrip trip;
    trip.Add(std::string("  kept  "));
    trip.Run(false);
    EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed());
    TiXmlDocument other;
    other.Parse("<a>  x  y  </a>");
    EXPECT_STREQ("x y", other.RootElement()->GetText());
}
