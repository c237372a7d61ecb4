// Shader-constant sets: register limits, ordering, replacement and equality.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "effects/shaderdata/ShaderConstant.h"

namespace {

// Exercises shader-constant sets through the IShaderConstant interface. The sets that come from
// MakeConstant or Clone are held in a ConstantPtr, whose deleter calls Release instead of delete,
// so a test that returns early on a failed ASSERT still frees them. Tests fill a set with Set or
// SetAll and read it back with GetAll, or with Registers when only the register numbers and their
// order matter. The equality tests build sets that differ in one respect at a time.
struct ReleaseConstant {
    void operator()(IShaderConstant* constant) const { constant->Release(); }
};
using ConstantPtr = std::unique_ptr<IShaderConstant, ReleaseConstant>;

ConstantPtr MakeConstant() { return ConstantPtr(new ShaderConstant); }

const float kOnes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kRamp[4] = {1.0f, 2.0f, 3.0f, 4.0f};

std::vector<unsigned> Registers(IShaderConstant& constant)
{
    std::vector<ShaderConstantEntry> entries;
    constant.GetAll(entries);
    std::vector<unsigned> registers;
    for (const ShaderConstantEntry& entry : entries)
        registers.push_back(entry.Register);
    return registers;
}

// Another implementation of the interface, which Equals must never mistake for ours.
class ForeignConstant final : public IShaderConstant {
public:
    IShaderConstant* Clone() override { return nullptr; }
    // Does nothing, because the test keeps its ForeignConstant on the stack.
    void Release() override {}
    bool SetAll(const std::vector<ShaderConstantEntry>&) override { return true; }
    bool Set(unsigned, const float*) override { return true; }
    void GetAll(std::vector<ShaderConstantEntry>& entries) override { entries.clear(); }
    // Answers true so that an Equals which handed the question to the other object would give the
    // wrong result.
    bool Equals(IShaderConstant*) override { return true; }
};

} // namespace

TEST(ShaderConstantTest, SetAcceptsRegistersUpTo31)
{
    ConstantPtr constant = MakeConstant();
    EXPECT_TRUE(constant->Set(31, kRamp));
    EXPECT_FALSE(constant->Set(32, kOnes));
    // This is -1 as an unsigned, so a limit checked on a signed value would let it through.
    EXPECT_FALSE(constant->Set(0xFFFFFFFFu, kOnes));

    std::vector<ShaderConstantEntry> entries;
    constant->GetAll(entries);
    // One entry shows that the two refused calls stored nothing.
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(31u, entries[0].Register);
    EXPECT_EQ(4.0f, entries[0].Value[3]);

    EXPECT_TRUE(constant->Set(31, kOnes));  // overwrites
    constant->GetAll(entries);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(1.0f, entries[0].Value[3]);
}

TEST(ShaderConstantTest, GetAllListsRegistersInAscendingOrderAndReplacesTheVector)
{
    ConstantPtr constant = MakeConstant();
    for (unsigned r : {7u, 2u, 30u, 0u})
        constant->Set(r, kOnes);
    // The vector starts with five entries, so a GetAll that appended would return nine instead of
    // four.
    std::vector<ShaderConstantEntry> entries(5, ShaderConstantEntry{99, {}});
    constant->GetAll(entries);
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ((std::vector<unsigned>{0, 2, 7, 30}), Registers(*constant));
}

TEST(ShaderConstantTest, SetAllReplacesEverythingAndTheFirstDuplicateWins)
{
    ConstantPtr constant = MakeConstant();
    constant->Set(1, kOnes);
    std::vector<ShaderConstantEntry> entries = {
        {5, {1, 2, 3, 4}},
        {1000, {0, 0, 0, 1}},  // SetAll has no register limit
        {5, {9, 9, 9, 9}},
    };
    EXPECT_TRUE(constant->SetAll(entries));
    // Register 1, set before SetAll, is gone, and the two entries for register 5 have become one.
    EXPECT_EQ((std::vector<unsigned>{5, 1000}), Registers(*constant));
    std::vector<ShaderConstantEntry> out;
    constant->GetAll(out);
    EXPECT_EQ(1.0f, out[0].Value[0]);
    EXPECT_EQ(4.0f, out[0].Value[3]);

    EXPECT_FALSE(constant->SetAll({}));  // refused, registers kept
    EXPECT_EQ((std::vector<unsigned>{5, 1000}), Registers(*constant));
}

TEST(ShaderConstantTest, EqualityComparesRegistersAndValues)
{
    ConstantPtr a = MakeConstant();
    ConstantPtr b = MakeConstant();
    a->Set(3, kRamp);
    a->Set(1, kOnes);
    b->Set(1, kOnes);
    b->Set(3, kRamp);
    EXPECT_TRUE(a->Equals(b.get()));  // filled in different orders
    EXPECT_TRUE(a->Equals(a.get()));

    ConstantPtr extra(a->Clone());
    // The clone holds registers 1, 3 and 4 against 1 and 3. Both directions are checked, since
    // looking up only the left set's registers in the right one would miss the extra register.
    extra->Set(4, kOnes);
    EXPECT_FALSE(a->Equals(extra.get()));
    EXPECT_FALSE(extra->Equals(a.get()));

    ConstantPtr otherValue(a->Clone());
    // Differs from kRamp in the last component alone, 4.5 against 4.0.
    const float changed[4] = {1.0f, 2.0f, 3.0f, 4.5f};
    otherValue->Set(3, changed);
    EXPECT_FALSE(a->Equals(otherValue.get()));

    // Has the same number of entries and the same values in the same order as a, but kRamp sits in
    // register 2 instead of 3.
    ConstantPtr otherRegister = MakeConstant();
    otherRegister->Set(1, kOnes);
    otherRegister->Set(2, kRamp);
    EXPECT_FALSE(a->Equals(otherRegister.get()));

    ForeignConstant foreign;
    EXPECT_FALSE(a->Equals(nullptr));
    EXPECT_FALSE(a->Equals(&foreign));
    EXPECT_TRUE(MakeConstant()->Equals(MakeConstant().get()));  // both empty
}

TEST(ShaderConstantTest, EqualityIsFloatComparison)
{
    ConstantPtr zero = MakeConstant();
    ConstantPtr negativeZero = MakeConstant();
    const float z[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Negative zero has other bits than zero but compares equal, so a bytewise comparison would
    // fail here.
    const float nz[4] = {-0.0f, 0.0f, -0.0f, 0.0f};
    zero->Set(0, z);
    negativeZero->Set(0, nz);
    EXPECT_TRUE(zero->Equals(negativeZero.get()));

    ConstantPtr nan = MakeConstant();
    const float n[4] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};
    nan->Set(0, n);
    // NaN is unequal to itself, so a set holding one differs even from itself; a shortcut for
    // identical pointers in Equals would break this.
    EXPECT_FALSE(nan->Equals(nan.get()));
}

TEST(ShaderConstantTest, CloneIsAnIndependentCopy)
{
    ConstantPtr original = MakeConstant();
    original->Set(2, kRamp);
    ConstantPtr copy(original->Clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->Equals(original.get()));
    copy->Set(2, kOnes);
    EXPECT_FALSE(copy->Equals(original.get()));
    std::vector<ShaderConstantEntry> entries;
    original->GetAll(entries);
    // Still the 2.0 of kRamp; storage shared with the copy would give the 1.0 of kOnes.
    EXPECT_EQ(2.0f, entries[0].Value[1]);
}
