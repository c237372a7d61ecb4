// Type ids, names, read-only forms and what a new property of each of the 25 types answers.
#include <gtest/gtest.h>
#include <cstring>
#include <string>

#include "ReflectionTestSupport.h"
#include "reflection/GameEnums.h"
#include "reflection/TypeIds.h"

using reflection_test::MakeProperty;

namespace {

// One row holds the expected answers for a type and for its const form. Throughout this table the
// const id is the plain id plus 0x24000, so int's 0x604 pairs with 0x24604, and the id of an
// unsigned integer type is its signed partner's plus 0x800, so 0x604 pairs with 0xE04.
struct TypeRow {
    const char* name;
    int id;
    int constId;
    const char* constName;
    bool isEnum;
    int size;
};

// As a non-template overload this wins over the template below for Vector2, so the comparison goes
// member by member and needs no operator== on that type.
bool SameValue(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
template <class T>
bool SameValue(const T& a, const T& b)
{
    return a == b;
}

// The sentinel has to differ from the initial value. Otherwise a GetValue that returned true
// without writing anything would still pass the last check.
template <class T>
void CheckType(const TypeRow& row, const T& initial, const T& sentinel)
{
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.id, TypeIdOf<T>());
    EXPECT_EQ(row.name, TypeNameOf<T>());
    EXPECT_EQ(row.constId, TypeIdOf<const T>());
    EXPECT_EQ(row.constName, TypeNameOf<const T>());
    EXPECT_EQ(row.isEnum, IsEnumType<T>());
    // Adding const takes an enumeration out of the enumeration range: 0x400 lies inside it, but
    // its const form 0x24400 does not. This is therefore expected to be false even for rows whose
    // isEnum is true.
    EXPECT_FALSE(IsEnumType<const T>());

    auto property = MakeProperty<T>();
    // A fatal assertion in a void helper leaves only the helper, so the test goes on to the next
    // type after a failure here.
    ASSERT_TRUE(property);
    EXPECT_EQ(row.id, property->GetTypeId());
    EXPECT_EQ(row.name, property->GetTypeName());
    EXPECT_EQ(row.name, property->GetValueTypeName());
    EXPECT_EQ("", property->GetName());
    EXPECT_EQ(row.size, property->GetValueSize());
    EXPECT_EQ(0, property->IsReadOnly());
    EXPECT_EQ(1, property->IsValid());
    EXPECT_EQ(0, property->GetIntA());
    EXPECT_EQ(0, property->GetIntB());
    EXPECT_EQ("", property->m_strName);

    // Starting from the sentinel proves that GetValue overwrote the caller's variable with the
    // property's initial value.
    T out = sentinel;
    EXPECT_TRUE(property->GetValue(nullptr, &out));
    EXPECT_TRUE(SameValue(initial, out));
}

} // namespace

TEST(TypeTable, EveryTypeHasItsIdNameReadOnlyFormsSizeAndInitialValue)
{
    CheckType<bool>({"bool", 0x601, 0x24601, "(const bool)", false, 1}, false, true);
    CheckType<char>({"char", 0x602, 0x24602, "(const char)", false, 1}, '\0', 'x');
    CheckType<unsigned char>({"unsigned char", 0xE02, 0x24E02, "(const unsigned char)", false, 1},
                             0, 200);
    CheckType<short>({"short", 0x603, 0x24603, "(const short)", false, 2}, 0, -7);
    CheckType<unsigned short>(
        {"unsigned short", 0xE03, 0x24E03, "(const unsigned short)", false, 2}, 0, 7);
    CheckType<int>({"int", 0x604, 0x24604, "(const int)", false, 4}, 0, -9);
    CheckType<unsigned int>({"unsigned int", 0xE04, 0x24E04, "(const unsigned int)", false, 4},
                            0u, 9u);
    CheckType<long long>({"long long", 0x605, 0x24605, "(const long long)", false, 8}, 0LL, -1LL);
    CheckType<unsigned long long>(
        {"unsigned long long", 0xE05, 0x24E05, "(const unsigned long long)", false, 8}, 0ULL,
        1ULL);
    CheckType<float>({"float", 0x606, 0x24606, "(const float)", false, 4}, 0.0f, 1.5f);
    CheckType<double>({"double", 0x607, 0x24607, "(const double)", false, 8}, 0.0, 1.5);
    CheckType<Vector2>({"Vector2", 0x60B, 0x2460B, "(const Vector2)", false, 8}, Vector2(0, 0),
                       Vector2(1, 2));
    CheckType<Vector3>({"Vector3", 0x60C, 0x2460C, "(const Vector3)", false, 12},
                       Vector3(0, 0, 0), Vector3(1, 2, 3));
    CheckType<Aabb>({"Aabb", 0x60D, 0x2460D, "(const Aabb)", false, 120},
                    Aabb(0, 0, 0, 0, 0, 0), Aabb(1, 2, 3, 4, 5, 6));
    // A string object is 24 bytes in this toolchain's library, which the host shares.
    CheckType<std::string>({"std::string", 0x608, 0x24608, "(const std::string)", false, 24},
                           std::string(), std::string("x"));
    CheckType<std::wstring>({"std::wstring", 0x609, 0x24609, "(const std::wstring)", false, 24},
                            std::wstring(), std::wstring(L"x"));
    // DWORD is unsigned long on Windows, so it gets a row of its own although it has the size and
    // range of unsigned int.
    CheckType<DWORD>({"DWORD", 0x60A, 0x2460A, "(const DWORD)", false, 4}, 0ul, 5ul);

    CheckType<ERenderOrderOption>(
        {"ERenderOrderOption", 0x400, 0x24400, "(const ERenderOrderOption)", true, 4},
        static_cast<ERenderOrderOption>(0), RENDER_ORDER_BACK);
    CheckType<TerrainReaction>(
        {"TerrainReaction", 0x401, 0x24401, "(const TerrainReaction)", true, 4},
        static_cast<TerrainReaction>(0), TERRAIN_REACTION_STOP_AT_BLOCK);
    CheckType<eEffectMotionAxis>(
        {"eEffectMotionAxis", 0x402, 0x24402, "(const eEffectMotionAxis)", true, 4},
        static_cast<eEffectMotionAxis>(0), EFFECT_MOTION_AXIS_XYZ);
    CheckType<eMotionModel>({"eMotionModel", 0x403, 0x24403, "(const eMotionModel)", true, 4},
                            static_cast<eMotionModel>(0), MOTION_MODEL_FLYING);
    // This call comes before the two skill enumerations although its id is higher. Ids come from a
    // counter, so the row holds only if 0x404 and 0x405 were already drawn by the time the test
    // runs, not in the order of these calls.
    CheckType<eMotionCommand>(
        {"eMotionCommand", 0x406, 0x24406, "(const eMotionCommand)", true, 4},
        static_cast<eMotionCommand>(0), static_cast<eMotionCommand>(9));
    CheckType<ESkillDamageType>(
        {"ESkillDamageType", 0x404, 0x24404, "(const ESkillDamageType)", true, 4},
        static_cast<ESkillDamageType>(0), SKILL_DAMAGE_MAGIC);
    CheckType<ESkillStatusAddOption>(
        {"ESkillStatusAddOption", 0x405, 0x24405, "(const ESkillStatusAddOption)", true, 4},
        static_cast<ESkillStatusAddOption>(0), SKILL_STATUS_ADD_ABNORMAL_3);
}

// The void property refuses every transfer of a value, yet its two integer slots still store what
// they are given, negative numbers included.
TEST(TypeTable, VoidIsTypeZeroAndItsPropertyHoldsNothing)
{
    EXPECT_EQ(0, TypeIdOf<void>());
    EXPECT_EQ("void", TypeNameOf<void>());
    auto property = MakeProperty<void>();
    ASSERT_TRUE(property);
    EXPECT_EQ(0, property->GetTypeId());
    EXPECT_EQ("void", property->GetTypeName());
    EXPECT_EQ("void", property->GetName());
    EXPECT_EQ("void", property->GetValueTypeName());
    EXPECT_EQ(0, property->GetValueSize());
    EXPECT_EQ(0, property->IsReadOnly());
    EXPECT_EQ(0, property->IsValid());
    // The 42 shows that a refused read leaves the caller's memory alone, as well as returning
    // false.
    int out = 42;
    EXPECT_FALSE(property->GetValue(nullptr, &out));
    EXPECT_EQ(42, out);
    EXPECT_FALSE(property->SetValue(nullptr, 1));
    auto source = MakeProperty<int>();
    EXPECT_FALSE(property->CopyValueFrom(nullptr, nullptr, source.get()));
    // The setter returns the value it has just stored, and the getter then confirms it.
    EXPECT_EQ(5, property->SetIntA(5));
    EXPECT_EQ(5, property->GetIntA());
    EXPECT_EQ(-3, property->SetIntB(-3));
    EXPECT_EQ(-3, property->GetIntB());
}

TEST(TypeTable, EnumerationIdsAreDrawnOnceAndTheCounterMovesOnlyForNewOnes)
{
    // Asking for eMotionCommand first makes sure its id is drawn before the counter is looked at.
    // The seven enumerations take 0x400 to 0x406, which leaves 0x407 as the next. An eighth
    // enumeration drawn earlier in the same process would break these numbers.
    EXPECT_EQ(0x406, TypeIdOf<eMotionCommand>());
    EXPECT_EQ(0x406, TypeIdOf<eMotionCommand>());
    EXPECT_EQ(0x407, PeekNextEnumTypeId());
    EXPECT_EQ(0x400, TypeIdOf<ERenderOrderOption>());
    // Still 0x407: neither looking at the counter nor asking again for a known type moves it.
    EXPECT_EQ(0x407, PeekNextEnumTypeId());
}

TEST(TypeTable, EnumerationRangeIsInclusiveOfItsEnds)
{
    // The range runs from 0x400 to 0x5FE, room for 511 ids. The cases take both ends and their
    // outer neighbours, then void's id, int's id, the const form of an enumeration and a negative
    // number.
    struct { int id; bool isEnum; } cases[] = {
        {0x3FF, false}, {0x400, true}, {0x5FE, true}, {0x5FF, false},
        {0, false}, {0x604, false}, {0x24400, false}, {-1, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.isEnum, IsEnumTypeId(c.id)) << std::hex << c.id;
}

TEST(TypeTable, NamesAreCopiesThatCallersMayChange)
{
    // A plain built-in type is tried first and the const form of an enumeration after it, since
    // their names are put together differently: the second carries the brackets and the const
    // word.
    std::string name = TypeNameOf<float>();
    name[0] = 'X';
    EXPECT_EQ("float", TypeNameOf<float>());
    std::string constName = TypeNameOf<const eMotionModel>();
    constName.clear();
    EXPECT_EQ("(const eMotionModel)", TypeNameOf<const eMotionModel>());
}

// Both are unsigned and four bytes wide on Windows, but they are separate types to C++, so each
// template instance must keep its own id and name. Merging them would change the type that a
// stored name or id leads back to.
TEST(TypeTable, DwordIsATypeApartFromUnsignedInt)
{
    EXPECT_EQ(0x60A, TypeIdOf<DWORD>());
    EXPECT_EQ(0xE04, TypeIdOf<unsigned int>());
    EXPECT_EQ("DWORD", TypeNameOf<DWORD>());
    EXPECT_EQ("unsigned int", TypeNameOf<unsigned int>());
}
