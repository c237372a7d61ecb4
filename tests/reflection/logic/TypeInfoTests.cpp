// Type records: names from run-time type names, the registry, member propagation down a class
// tree, copying matching properties and the attribute map.
#include <gtest/gtest.h>
#include <cstdarg>
#include <new>
#include <string>

#include "ArchiveTestTypes.h"
#include "host/TypeInfo.h"

using namespace reflection_test;

namespace {

// A host-style property with a name of its own, holding an int.
class NamedInt : public IProperty {
public:
    NamedInt(const char* name, int value) : m_name(name), m_value(value) {}

    int GetTypeId() override { return 0x604; }
    std::string GetTypeName() override { return "int"; }
    std::string GetName() override { return m_name; }
    std::string GetValueTypeName() override { return m_valueTypeName; }
    int GetValueSize() override { return 4; }
    int IsReadOnly() override { return 0; }
    int IsValid() override { return 1; }
    bool GetValue(void*, ...) override;
    // Notes both owners so that a test can check which object arrived on which side, then lets the
    // source write straight into m_value. The source must therefore produce an int.
    bool CopyValueFrom(void* owner, void* sourceOwner, IProperty* source) override
    {
        m_copyOwner = owner;
        m_copySourceOwner = sourceOwner;
        return source->GetValue(sourceOwner, &m_value);
    }
    // Always refuses: a value gets in through the constructor, through CopyValueFrom or by direct
    // assignment to m_value.
    bool SetValue(void*, ...) override { return false; }
    void EmptyHook(int, int) override {}

    std::string m_name;
    int m_value;
    // Can be changed by a test to make the property report another type; the stored value remains
    // an int.
    std::string m_valueTypeName = "int";
    void* m_copyOwner = nullptr;
    void* m_copySourceOwner = nullptr;
};

bool NamedInt::GetValue(void* owner, ...)
{
    va_list args;
    va_start(args, owner);
    // Reads the first variable argument as an int*, so callers must pass exactly that. The owner
    // only serves as the anchor for va_start.
    int* out = va_arg(args, int*);
    va_end(args);
    *out = m_value;
    return true;
}

// Serves as the creator function of type records. The caller owns the new object.
BaseObject* CreatePlainObject() { return new BaseObject(); }

} // namespace

TEST(TypeInfoRecord, TheNameIsTheRawNameAfterItsFirstBlank)
{
    // Only the first blank counts: "class a b" keeps "a b", " lead" loses just its leading blank,
    // and a name without a blank is kept whole. A null name gives an empty one.
    struct { const char* raw; const char* name; } cases[] = {
        {"class Player", "Player"}, {"Player", "Player"}, {"class a b", "a b"},
        {"", ""}, {"struct Vec", "Vec"}, {" lead", "lead"}, {nullptr, ""},
    };
    for (auto& c : cases) {
        TypeInfo type(c.raw, nullptr, nullptr, 0, 0);
        EXPECT_EQ(c.name, type.m_strName) << (c.raw ? c.raw : "(null)");
    }
}

TEST(TypeInfoRecord, ConstructionKeepsItsArgumentsAndJoinsTheParent)
{
    TypeInfo parent("class Base", nullptr, nullptr, 0, 0);
    TypeInfo child("class Derived", &parent, &CreatePlainObject, 11, 22);
    TypeInfo second("class Other", &parent, nullptr, 0, 0);
    // Id and tag are not constructor arguments. They start at zero and are assigned afterwards, as
    // the registry tests do with m_uTypeId.
    EXPECT_EQ(0u, child.GetTypeId());
    EXPECT_EQ(0, child.GetTag());
    EXPECT_EQ(11, child.m_nParam1);
    EXPECT_EQ(22, child.m_nParam2);
    EXPECT_EQ(&parent, child.m_pParent);
    EXPECT_EQ(&CreatePlainObject, child.m_pfnCreate);
    // Each constructor call appends the new record to its parent's list, so the children stand in
    // order of construction.
    EXPECT_EQ((std::vector<TypeInfo*>{&child, &second}), parent.m_Children);
    EXPECT_TRUE(child.m_Children.empty());
    // GetMemberMap hands out the record's own map, so changes made through the pointer reach the
    // record.
    EXPECT_EQ(&child.m_MemberMap, child.GetMemberMap());
}

TEST(TypeInfoRecord, ARecordThatIsItsOwnParentIsNotItsOwnChild)
{
    // Raw storage provides the record's address before the record exists, so that it can be passed
    // to its own constructor as the parent.
    alignas(TypeInfo) unsigned char storage[sizeof(TypeInfo)];
    TypeInfo* self = reinterpret_cast<TypeInfo*>(storage);
    new (self) TypeInfo("class Self", self, nullptr, 0, 0);
    EXPECT_EQ(self, self->m_pParent);
    // If the record were listed as its own child, a recursive walk down the tree would never end.
    EXPECT_TRUE(self->m_Children.empty());
    // An object built with placement new is not destroyed automatically, so its destructor has to
    // be called by hand.
    self->~TypeInfo();
}

TEST(TypeInfoRecord, CreateInstanceNeedsACreator)
{
    TypeInfo withCreator("class Plain", nullptr, &CreatePlainObject, 0, 0);
    TypeInfo without("class Abstract", nullptr, nullptr, 0, 0);
    // CreateInstance passes ownership to the caller. The record without a creator answers null
    // instead of failing.
    std::unique_ptr<BaseObject> object(withCreator.CreateInstance());
    EXPECT_NE(nullptr, object);
    EXPECT_EQ(nullptr, without.CreateInstance());
}

TEST(TypeInfoRecord, PropertiesAreHandedOutInKeyOrder)
{
    TypeInfo type("class T", nullptr, nullptr, 0, 0);
    NamedInt b("b", 0), a("a", 0);
    // Inserted in reverse, so that the expected order can only come from sorting by key.
    type.m_PropertyMap["b"] = &b;
    type.m_PropertyMap["a"] = &a;
    std::vector<std::string> keys;
    for (auto it = type.PropertyBegin(); it != type.PropertyEnd(); ++it)
        keys.push_back(it->first);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), keys);
}

TEST(TypeInfoRegistry, RecordsAreFoundByExactNameAndById)
{
    // A local registry keeps these records apart from the host's.
    TypeInfoManager registry;
    TypeInfo player("class Player", nullptr, nullptr, 0, 0);
    player.m_uTypeId = 5;
    EXPECT_TRUE(registry.Register(&player));
    EXPECT_EQ(&player, registry.FindByName("Player"));
    EXPECT_EQ(&player, registry.FindById(5));
    EXPECT_EQ(nullptr, registry.FindByName("player"));
    // The stored name has already lost its "class " prefix, so the raw name finds nothing. The
    // line above shows that case matters too.
    EXPECT_EQ(nullptr, registry.FindByName("class Player"));
    EXPECT_EQ(nullptr, registry.FindById(6));
}

TEST(TypeInfoRegistry, ALaterRecordReplacesAnEarlierOneUnderEachKey)
{
    TypeInfoManager registry;
    TypeInfo first("class Thing", nullptr, nullptr, 0, 0);
    first.m_uTypeId = 1;
    TypeInfo sameName("class Thing", nullptr, nullptr, 0, 0);
    sameName.m_uTypeId = 2;
    TypeInfo sameId("class Other", nullptr, nullptr, 0, 0);
    sameId.m_uTypeId = 2;
    registry.Register(&first);
    registry.Register(&sameName);
    EXPECT_EQ(&sameName, registry.FindByName("Thing"));
    // Name and id are replaced independently. The second "Thing" took over the name, but its id is
    // 2, so the first record can still be found under id 1.
    EXPECT_EQ(&first, registry.FindById(1));
    EXPECT_EQ(&sameName, registry.FindById(2));
    registry.Register(&sameId);
    EXPECT_EQ(&sameId, registry.FindById(2));
    // The reverse case: sameId took over id 2, while the name "Thing" still leads to sameName.
    EXPECT_EQ(&sameName, registry.FindByName("Thing"));
}

TEST(TypeInfoRegistry, TheHostsRegistryAnswersTheLookUps)
{
    TypeScope scope(Node::Type());
    EXPECT_EQ(&Node::Type(), GetTypeInfo("Node"));
    // An unsigned argument selects the look-up by id, a string the look-up by name. The cast on
    // the null below makes it a name, and a null name finds nothing.
    EXPECT_EQ(&Node::Type(), GetTypeInfo(101u));
    EXPECT_EQ(nullptr, GetTypeInfo("Nodes"));
    EXPECT_EQ(nullptr, GetTypeInfo(static_cast<const char*>(nullptr)));
}

TEST(TypeInfoRegistry, TheBaseTagIsTheTagOfBaseObjectsOwnRecord)
{
    TypeInfo* base = BaseObject::sGetTypeInfo();
    // Stops the test before the pointer is used. The checks after the tag is changed are EXPECTs,
    // so a failure there still reaches the line that restores it.
    ASSERT_NE(nullptr, base);
    EXPECT_EQ("BaseObject", base->m_strName);
    base->m_nTag = 7;
    BaseObject object;
    EXPECT_EQ(7, object.GetBaseTag());
    // The record is shared by the whole program, so the tag is put back for the tests that follow.
    base->m_nTag = 0;
}

TEST(TypeInfoMembers, PropagationGivesEveryClassItsAncestorsMembersNearestFirst)
{
    // Root has the children Middle and Sibling, and Leaf is below Middle. Both Root and Middle
    // define "speed", so Leaf shows which one wins.
    TypeInfo root("class Root", nullptr, nullptr, 0, 0);
    TypeInfo middle("class Middle", &root, nullptr, 0, 0);
    TypeInfo leaf("class Leaf", &middle, nullptr, 0, 0);
    TypeInfo sibling("class Sibling", &root, nullptr, 0, 0);
    NamedInt rootSpeed("speed", 1), rootName("name", 2), middleSpeed("speed", 3),
        leafOwn("own", 4);
    root.m_MemberMap["speed"] = &rootSpeed;
    root.m_MemberMap["name"] = &rootName;
    // A null entry must be skipped, not dereferenced for its name: it stays in Root's own map but
    // does not reach the children.
    root.m_MemberMap["empty"] = nullptr;
    middle.m_MemberMap["speed"] = &middleSpeed;
    leaf.m_MemberMap["own"] = &leafOwn;

    // One call on the root covers the whole tree, including Leaf two levels down.
    root.PropagateMembers();

    // Middle is nearer to Leaf than Root, so its "speed" hides Root's. Sibling does not descend
    // from Middle and gets Root's.
    EXPECT_EQ(&middleSpeed, leaf.FindMember("speed", 0));
    // The second argument does not affect the result here: 123 finds the member just as 0 does
    // elsewhere.
    EXPECT_EQ(&rootName, leaf.FindMember("name", 123));
    EXPECT_EQ(&leafOwn, leaf.FindMember("own", 0));
    EXPECT_EQ(&middleSpeed, middle.FindMember("speed", 0));
    EXPECT_EQ(&rootName, middle.FindMember("name", 0));
    EXPECT_EQ(&rootSpeed, sibling.FindMember("speed", 0));
    // Members only travel downwards, so Leaf's own one does not appear in Middle.
    EXPECT_EQ(nullptr, middle.FindMember("own", 0));
    EXPECT_EQ(0u, leaf.GetMemberMap()->count("empty"));
    // The three entries are "speed", "name" and the null "empty"; propagation leaves the root's
    // map alone.
    EXPECT_EQ(3u, root.GetMemberMap()->size());
}

TEST(TypeInfoMembers, AChildGetsAMemberUnderThePropertysOwnName)
{
    TypeInfo parent("class P", nullptr, nullptr, 0, 0);
    TypeInfo child("class C", &parent, nullptr, 0, 0);
    NamedInt real("real", 1);
    // The key differs from the property's name on purpose. The child's entry is filed under what
    // GetName answers, so "alias" is lost on the way down.
    parent.m_MemberMap["alias"] = &real;
    parent.PropagateMembers();
    EXPECT_EQ(&real, child.FindMember("real", 0));
    EXPECT_EQ(nullptr, child.FindMember("alias", 0));
}

TEST(TypeInfoMembers, CopyMatchingPropertiesCopiesMembersOfTheSameName)
{
    TypeInfo sourceType("class Source", nullptr, nullptr, 0, 0);
    TypeInfo targetType("class Target", nullptr, nullptr, 0, 0);
    // "xp" has no counterpart in the target and "level" none in the source. Both must be passed
    // over without an error, and "level" keeps its 3.
    NamedInt sourceHp("hp", 10), sourceMp("mp", 5), sourceXp("xp", 99);
    NamedInt targetHp("hp", 0), targetMp("mp", 0), targetOnly("level", 3);
    sourceType.m_MemberMap["hp"] = &sourceHp;
    sourceType.m_MemberMap["b"] = &sourceMp;  // found by the property's name, not the key
    sourceType.m_MemberMap["xp"] = &sourceXp;
    targetType.m_MemberMap["hp"] = &targetHp;
    targetType.m_MemberMap["mp"] = &targetMp;
    targetType.m_MemberMap["level"] = &targetOnly;
    BaseObject source, target;
    // The type records are set by hand, because the copy finds the members of each object through
    // m_pTypeInfo.
    source.m_pTypeInfo = &sourceType;
    target.m_pTypeInfo = &targetType;

    CopyMatchingProperties(&source, &target);

    EXPECT_EQ(10, targetHp.m_value);
    EXPECT_EQ(5, targetMp.m_value);
    EXPECT_EQ(3, targetOnly.m_value);
    // The target's property does the copying, so the target object is the owner and the source
    // object the source owner.
    EXPECT_EQ(&target, targetHp.m_copyOwner);
    EXPECT_EQ(&source, targetHp.m_copySourceOwner);

    // Cleared first, because a copy that still took place would bring back the 10. A null object
    // on either side must end the call quietly.
    targetHp.m_value = 0;
    CopyMatchingProperties(nullptr, &target);
    CopyMatchingProperties(&source, nullptr);
    EXPECT_EQ(0, targetHp.m_value);
}

TEST(TypeInfoMembers, CopyMatchingPropertiesSkipsAnObjectWithoutATypeRecord)
{
    TypeInfo type("class Typed", nullptr, nullptr, 0, 0);
    NamedInt hp("hp", 10);
    type.m_MemberMap["hp"] = &hp;
    BaseObject typed, untyped;
    typed.m_pTypeInfo = &type;
    ASSERT_EQ(nullptr, untyped.m_pTypeInfo);

    CopyMatchingProperties(&untyped, &typed);
    CopyMatchingProperties(&typed, &untyped);
    CopyMatchingProperties(&untyped, &untyped);
    EXPECT_EQ(10, hp.m_value);
    EXPECT_EQ(nullptr, hp.m_copyOwner);
}

TEST(TypeInfoMembers, CopyMatchingPropertiesWorksWithDynamicProperties)
{
    // Dynamic properties answer an empty name, so they match under the empty key.
    TypeInfo sourceType("class Source", nullptr, nullptr, 0, 0);
    TypeInfo targetType("class Target", nullptr, nullptr, 0, 0);
    auto from = MakeProperty(std::string("text"));
    auto to = MakeProperty(std::string());
    sourceType.m_MemberMap["value"] = from.get();
    // Stored under the empty key to match the empty name of the source's property. The source's
    // own key, "value", plays no part in the match.
    targetType.m_MemberMap[""] = to.get();
    BaseObject source, target;
    source.m_pTypeInfo = &sourceType;
    target.m_pTypeInfo = &targetType;
    CopyMatchingProperties(&source, &target);
    EXPECT_EQ("text", to->m_Value);
}

TEST(AttributeSet, TheStringMapIsTheAttributesOverlaidByPropertyTypeNames)
{
    TypeInfo type("class T", nullptr, nullptr, 0, 0);
    NamedInt speed("speed", 0), name("name", 0);
    // The reported type names differ from the int both properties hold, so the output shows that
    // the text comes from GetValueTypeName.
    speed.m_valueTypeName = "float";
    name.m_valueTypeName = "std::string";
    type.m_PropertyMap["speed"] = &speed;
    type.m_PropertyMap["name"] = &name;

    AttributeSet set;
    set.m_Attributes = {{"a", "1"}, {"speed", "fast"}};
    // Starts with an entry that belongs to neither source, which shows that the map is emptied
    // before it is filled.
    AttributeSet::StringMap out = {{"stale", "x"}};
    set.FillStringMap(out);
    // Without a type record the result is the attributes alone.
    EXPECT_EQ((AttributeSet::StringMap{{"a", "1"}, {"speed", "fast"}}), out);

    set.m_pTypeInfo = &type;
    set.FillStringMap(out);
    // Property entries go in last and win: "speed" changes from "fast" to "float", "name" is
    // added, and "a" stays because no property has that key.
    EXPECT_EQ((AttributeSet::StringMap{{"a", "1"}, {"name", "std::string"}, {"speed", "float"}}),
              out);
}
