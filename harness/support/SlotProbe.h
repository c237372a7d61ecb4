#pragma once
// The host calls every interface by slot position; these helpers pin an operation to its
// position in the table of virtual operations.
#include <cstdint>
#include <cstring>

namespace harness {

// g++ (Itanium C++ ABI) represents a pointer to a virtual member function as one plus the byte
// offset of its entry in the table, followed by the this-adjustment. Gives -1 for an operation
// that is not virtual.
template <typename Member>
int TableEntryOf(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(void*), "virtual member pointer layout");
    uintptr_t raw[2];
    std::memcpy(raw, &member, sizeof(raw));
    if ((raw[0] & 1) == 0)
        return -1;
    return static_cast<int>((raw[0] - 1) / sizeof(void*));
}

} // namespace harness

#define EXPECT_SLOT(cls, op, slot) EXPECT_EQ(slot, harness::TableEntryOf(&cls::op)) << #op
// A virtual destructor in slot 0 takes two entries in g++'s table (complete and deleting), so
// every later slot n is entry n + 1.
#define EXPECT_SLOT_AFTER_DESTRUCTOR(cls, op, slot) \
    EXPECT_EQ(slot + 1, harness::TableEntryOf(&cls::op)) << #op
