// Values through the variable argument lists of SetValue and GetValue, and CopyValueFrom.
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstring>
#include <string>

#include "ReflectionTestSupport.h"
#include "reflection/GameEnums.h"

using reflection_test::MakeProperty;

namespace {

// Marks every byte of the receive buffer before GetValue runs. Only bytes past the value are
// checked against it, so a value that itself contains 0xCC does no harm.
constexpr unsigned char kUntouched = 0xCC;

// An enumeration property made by another module: its own id for the enumeration, the same
// name, the value as a 32-bit integer.
class ForeignEnumProperty : public IProperty {
public:
    ForeignEnumProperty(int id, const char* name, int value) : m_id(id), m_name(name), m_value(value) {}
    int GetTypeId() override { return m_id; }
    std::string GetTypeName() override { return m_name; }
    std::string GetName() override { return std::string(); }
    std::string GetValueTypeName() override { return m_name; }
    int GetValueSize() override { return 4; }
    int IsReadOnly() override { return 0; }
    int IsValid() override { return 1; }
    bool GetValue(void* owner, ...) override
    {
        va_list args;
        va_start(args, owner);
        *va_arg(args, int*) = m_value;
        va_end(args);
        return true;
    }
    bool CopyValueFrom(void*, void*, IProperty*) override { return false; }
    bool SetValue(void*, ...) override { return false; }
    void EmptyHook(int, int) override {}

private:
    int m_id;
    std::string m_name;
    int m_value;
};

// GetValue into a buffer of marked bytes: the value's bytes, and whether every byte after them
// kept its mark.
template <class T>
struct Received {
    // Must be larger than any T used with it. The widest here are the 8-byte types, which leave
    // eight marked bytes to show an overrun.
    unsigned char bytes[16];
    bool restUntouched;
};

// The buffer is passed as a T*, since GetValue takes its destination from the variable arguments.
// EXPECT_TRUE does not stop the test, so after a failed GetValue the returned bytes are still the
// marks.
template <class T>
Received<T> GetInto(IProperty& property)
{
    Received<T> r;
    std::memset(r.bytes, kUntouched, sizeof r.bytes);
    EXPECT_TRUE(property.GetValue(nullptr, reinterpret_cast<T*>(r.bytes)));
    r.restUntouched = true;
    // Starts just behind the value: for a short, bytes 2 to 15 must still be 0xCC.
    for (size_t i = sizeof(T); i < sizeof r.bytes; ++i)
        r.restUntouched = r.restUntouched && r.bytes[i] == kUntouched;
    return r;
}

// Arg is deduced from the call and is deliberately separate from T. SetThenGet<char>(0x141, exact)
// therefore hands SetValue the int 0x141, and any narrowing to T happens inside the property, not
// at the call.
template <class T, class Arg>
T SetThenGet(Arg argument, bool& exactWidth)
{
    auto property = MakeProperty<T>();
    EXPECT_TRUE(property->SetValue(nullptr, argument));
    Received<T> r = GetInto<T>(*property);
    exactWidth = r.restUntouched;
    T value;
    // Copied instead of read through a T*, because an array of unsigned char need not be aligned
    // for T.
    std::memcpy(&value, r.bytes, sizeof value);
    return value;
}

} // namespace

TEST(PropertyValues, PromotedArgumentsAreStoredInTheValuesOwnWidth)
{
    bool exact = false;
    bool flag = SetThenGet<bool>(2, exact);
    EXPECT_TRUE(exact);
    // The raw byte is inspected because a bool whose byte held 2 could still pass a plain truth
    // test. The int 2 has to be stored as exactly 1.
    unsigned char flagByte;
    std::memcpy(&flagByte, &flag, 1);
    EXPECT_EQ(1, flagByte);

    // Integers narrower than int keep the low bits of the argument: 0x141 leaves 0x41 in one byte,
    // and further down 0x12345 leaves 0x2345 in two.
    EXPECT_EQ(0x41, SetThenGet<char>(0x141, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(0xFF, SetThenGet<unsigned char>(0x1FF, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(0x2345, SetThenGet<short>(0x12345, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(0xFFFF, SetThenGet<unsigned short>(0x3FFFF, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(-5, SetThenGet<int>(-5, exact));
    EXPECT_TRUE(exact);
    // 4000000000 is above the largest int, 2147483647, so the top bit has to survive as part of
    // the value and not as a sign.
    EXPECT_EQ(4000000000u, SetThenGet<unsigned int>(4000000000u, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(4000000000ul, SetThenGet<DWORD>(4000000000ul, exact));
    EXPECT_TRUE(exact);
    // Needs more than 32 bits, so a property that took only an int from the argument list would
    // lose the upper part.
    EXPECT_EQ(-0x123456789ABLL, SetThenGet<long long>(-0x123456789ABLL, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(0xFEDCBA9876543210ULL, SetThenGet<unsigned long long>(0xFEDCBA9876543210ULL, exact));
    EXPECT_TRUE(exact);
    // Floating-point values pass through variable arguments as double, so the float property has
    // to read a double and round it. The expected value is rounded the same way, because 1.1 as a
    // float differs from 1.1 as a double.
    EXPECT_EQ(static_cast<float>(1.1), SetThenGet<float>(1.1, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(1.1, SetThenGet<double>(1.1, exact));
    EXPECT_TRUE(exact);
}

TEST(PropertyValues, BoolStoresWhetherTheIntIsNonZero)
{
    bool exact = false;
    EXPECT_FALSE(SetThenGet<bool>(0, exact));
    EXPECT_TRUE(SetThenGet<bool>(-1, exact));
    // The low byte of 0x100 is zero, so cutting the int down to one byte would give false. The
    // whole int has to be compared with zero.
    EXPECT_TRUE(SetThenGet<bool>(0x100, exact));
}

TEST(PropertyValues, EnumerationsStoreAnyThirtyTwoBitValue)
{
    bool exact = false;
    EXPECT_EQ(static_cast<eEffectMotionAxis>(0x7FFFFFFF),
              SetThenGet<eEffectMotionAxis>(0x7FFFFFFF, exact));
    EXPECT_TRUE(exact);
    // A negative value checks that the sign comes back as well.
    EXPECT_EQ(static_cast<ERenderOrderOption>(-2), SetThenGet<ERenderOrderOption>(-2, exact));
}

// The five class types travel through SetValue's `...` as whole objects, the way the host
// passes them; the property keeps a copy of its own.
TEST(PropertyValues, ClassValuesTravelByValueAndAreCopied)
{
    auto v2 = MakeProperty<Vector2>();
    Vector2 a(1.5f, -2.0f);
    EXPECT_TRUE(v2->SetValue(nullptr, a));
    a.x = 9.0f;
    Vector2 outV2;
    EXPECT_TRUE(v2->GetValue(nullptr, &outV2));
    EXPECT_EQ(1.5f, outV2.x);
    EXPECT_EQ(-2.0f, outV2.y);

    auto v3 = MakeProperty<Vector3>();
    Vector3 b(1, 2, 3);
    EXPECT_TRUE(v3->SetValue(nullptr, b));
    Vector3 outV3;
    EXPECT_TRUE(v3->GetValue(nullptr, &outV3));
    EXPECT_EQ(b, outV3);

    auto box = MakeProperty<Aabb>();
    Aabb c(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(box->SetValue(nullptr, c));
    Aabb outBox;
    EXPECT_TRUE(box->GetValue(nullptr, &outBox));
    EXPECT_EQ(c, outBox);
    EXPECT_EQ(c.GetCorners()[6], outBox.GetCorners()[6]);

    // Longer than any string keeps in place, so the copy owns storage of its own.
    auto text = MakeProperty<std::string>();
    std::string d(200, 'h');
    EXPECT_TRUE(text->SetValue(nullptr, d));
    d.assign(200, 'c');
    std::string outText = "old";
    EXPECT_TRUE(text->GetValue(nullptr, &outText));
    EXPECT_EQ(std::string(200, 'h'), outText);

    auto wide = MakeProperty<std::wstring>();
    std::wstring e = L"wide text that is longer than a short string";
    EXPECT_TRUE(wide->SetValue(nullptr, e));
    std::wstring outWide;
    EXPECT_TRUE(wide->GetValue(nullptr, &outWide));
    EXPECT_EQ(e, outWide);
}

// Temporaries, as a host passes them most often, and values after other arguments' worth of
// stack: each one is read whole, with nothing of the one before it.
TEST(PropertyValues, ClassTemporariesArriveWhole)
{
    auto box = MakeProperty<Aabb>();
    EXPECT_TRUE(box->SetValue(nullptr, Aabb(-1, -2, -3, 10, 20, 30)));
    EXPECT_EQ(Aabb(-1, -2, -3, 10, 20, 30), box->m_Value);
    EXPECT_EQ(Vector3(-6, 8, -18), box->m_Value.GetCorners()[0]);

    auto text = MakeProperty<std::string>();
    EXPECT_TRUE(text->SetValue(nullptr, std::string("temporary")));
    EXPECT_EQ("temporary", text->m_Value);
    EXPECT_TRUE(text->SetValue(nullptr, std::string()));
    EXPECT_EQ("", text->m_Value);

    auto wide = MakeProperty<std::wstring>();
    EXPECT_TRUE(wide->SetValue(nullptr, std::wstring(L"\u4E2D\u6587")));
    EXPECT_EQ(L"\u4E2D\u6587", wide->m_Value);

    auto point = MakeProperty<Vector3>();
    EXPECT_TRUE(point->SetValue(nullptr, Vector3(-0.0f, 1e-45f, 3.4e38f)));
    EXPECT_EQ(Vector3(0.0f, 1e-45f, 3.4e38f), point->m_Value);
}

TEST(PropertyValues, PropertiesFromOneCreatorAreIndependent)
{
    auto first = MakeProperty<int>();
    auto second = MakeProperty<int>();
    first->SetValue(nullptr, 7);
    // Starts at -1 so that the 0 expected below can only have been written by the second property.
    int out = -1;
    second->GetValue(nullptr, &out);
    EXPECT_EQ(0, out);
    first->SetIntA(3);
    EXPECT_EQ(0, second->GetIntA());
}

TEST(PropertyValues, CopyValueFromTakesTheSourcesValue)
{
    auto source = MakeProperty<std::string>();
    std::string text = "copied";
    source->SetValue(nullptr, text);
    auto target = MakeProperty<std::string>();
    EXPECT_TRUE(target->CopyValueFrom(nullptr, nullptr, source.get()));
    EXPECT_EQ("copied", target->m_Value);

    auto boxSource = MakeProperty<Aabb>();
    Aabb box(1, 1, 1, 2, 2, 2);
    boxSource->SetValue(nullptr, box);
    auto boxTarget = MakeProperty<Aabb>();
    EXPECT_TRUE(boxTarget->CopyValueFrom(nullptr, nullptr, boxSource.get()));
    EXPECT_EQ(box, boxTarget->m_Value);
}

TEST(PropertyValues, CopyValueFromAVoidSourceGivesTheInitialValue)
{
    auto source = MakeProperty<void>();
    auto target = MakeProperty<std::string>();
    std::string text = "before";
    target->SetValue(nullptr, text);
    EXPECT_TRUE(target->CopyValueFrom(nullptr, nullptr, source.get()));
    EXPECT_EQ("", target->m_Value);

    auto number = MakeProperty<double>();
    number->SetValue(nullptr, 3.0);
    EXPECT_TRUE(number->CopyValueFrom(nullptr, nullptr, source.get()));
    EXPECT_EQ(0.0, number->m_Value);
}

TEST(PropertyValues, CopyValueFromRefusesASourceOfAnotherType)
{
    // An Aabb is far larger than a float's temporary; a char is smaller than an int's.
    auto box = MakeProperty<Aabb>();
    auto target = MakeProperty<float>();
    target->SetValue(nullptr, 2.5);
    EXPECT_FALSE(target->CopyValueFrom(nullptr, nullptr, box.get()));
    // A refused copy must leave the target as it was, not half written or reset.
    EXPECT_EQ(2.5f, target->m_Value);

    auto narrow = MakeProperty<char>();
    narrow->SetValue(nullptr, 'a');
    auto wide = MakeProperty<int>();
    wide->SetValue(nullptr, 1234);
    EXPECT_FALSE(wide->CopyValueFrom(nullptr, nullptr, narrow.get()));
    EXPECT_EQ(1234, wide->m_Value);

    // On Windows both types are unsigned and 32 bits wide, but DWORD is unsigned long and so a
    // distinct C++ type. The copy is refused by type, not by size.
    auto dword = MakeProperty<DWORD>();
    auto uint = MakeProperty<unsigned int>();
    EXPECT_FALSE(dword->CopyValueFrom(nullptr, nullptr, uint.get()));
}

TEST(PropertyValues, CopyValueFromTakesTheSameEnumerationFromAnotherModule)
{
    ForeignEnumProperty sameEnumeration(0x4F0, "ERenderOrderOption", RENDER_ORDER_BACK);
    auto target = MakeProperty<ERenderOrderOption>();
    ASSERT_NE(0x4F0, target->GetTypeId());
    EXPECT_TRUE(target->CopyValueFrom(nullptr, nullptr, &sameEnumeration));
    EXPECT_EQ(RENDER_ORDER_BACK, target->m_Value);

    // Another enumeration of that module is another type.
    ForeignEnumProperty otherEnumeration(0x4F1, "TerrainReaction", 1);
    EXPECT_FALSE(target->CopyValueFrom(nullptr, nullptr, &otherEnumeration));
    EXPECT_EQ(RENDER_ORDER_BACK, target->m_Value);
}
