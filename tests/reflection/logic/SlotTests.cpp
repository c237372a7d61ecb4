// The host calls properties, enumeration items, archives and reflected objects by slot
// position: these tests pin every operation to its position in the table.
#include <gtest/gtest.h>

#include "host/Reflection.h"
#include "reflection/Archive.h"
#include "reflection/DynamicProperty.h"
#include "harness/support/SlotProbe.h"

// Compares the table position of each named virtual method with a fixed number, so adding,
// removing or reordering a virtual method fails here before a caller reaches the wrong one.
// Property positions run on through the hierarchy: IProperty fills 0 to 14, IDynamicProperty adds
// 15 and DynamicProperty 16, so a new method in a base moves everything behind it. Classes with a
// virtual destructor in front use the second macro.
TEST(ReflectionSlots, PropertyOperationsHaveTheirSlots)
{
    EXPECT_SLOT(IProperty, GetTypeId, 0);
    EXPECT_SLOT(IProperty, GetTypeName, 1);
    EXPECT_SLOT(IProperty, GetName, 2);
    EXPECT_SLOT(IProperty, GetValueTypeName, 3);
    EXPECT_SLOT(IProperty, GetValueSize, 4);
    EXPECT_SLOT(IProperty, IsReadOnly, 5);
    EXPECT_SLOT(IProperty, IsValid, 6);
    EXPECT_SLOT(IProperty, GetValue, 7);
    EXPECT_SLOT(IProperty, CopyValueFrom, 8);
    EXPECT_SLOT(IProperty, SetValue, 9);
    EXPECT_SLOT(IProperty, EmptyHook, 10);
    EXPECT_SLOT(IProperty, GetIntA, 11);
    EXPECT_SLOT(IProperty, SetIntA, 12);
    EXPECT_SLOT(IProperty, GetIntB, 13);
    EXPECT_SLOT(IProperty, SetIntB, 14);
    EXPECT_SLOT(IDynamicProperty, Serialize, 15);
    EXPECT_SLOT(DynamicProperty<void>, EmptyHook2, 16);
    // An override takes over the position of the method it overrides, so Serialize stays at 15 in
    // a concrete value type.
    EXPECT_SLOT(DynamicProperty<Aabb>, Serialize, 15);
}

TEST(ReflectionSlots, EnumerationItemOperationsHaveTheirSlots)
{
    EXPECT_SLOT(IEnum, GetName, 0);
    EXPECT_SLOT(IEnum, GetValue, 1);
    EXPECT_SLOT(IEnum, GetOwner, 2);
    EXPECT_SLOT(IEnum, EmptyHook, 3);
    EXPECT_SLOT(IEnum, EmptyHook2, 4);
}

TEST(ReflectionSlots, ArchiveOperationsHaveTheirSlots)
{
    // Counting starts at 1 here because position 0 belongs to the destructor.
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, WriteObject, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, ReadObject, 2);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, WriteTypeName, 3);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, ReadTypeName, 4);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, ReadStruct, 5);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, WriteStruct, 6);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, Load, 7);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, Save, 8);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, GetAuxValue, 9);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, IsLoading, 10);
    EXPECT_SLOT_AFTER_DESTRUCTOR(Archive, IsSaving, 11);
    EXPECT_SLOT_AFTER_DESTRUCTOR(BaseObject, Serialize, 1);
}
