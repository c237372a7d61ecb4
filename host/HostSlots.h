#pragma once
// Placeholders for the operations of the game's interfaces that this library never calls: each
// keeps the position of one operation, named by its slot number, so that the operations that
// are called sit where the game modules put them. A number is never reused inside one chain of
// interfaces, so no placeholder overrides another.
#define HOST_SLOT(n) virtual void HostSlot##n() {}
// Ten placeholders, slots d0 to d9 (d is the slot number without its last digit).
#define HOST_SLOTS_10(d)                                                                     \
    HOST_SLOT(d##0) HOST_SLOT(d##1) HOST_SLOT(d##2) HOST_SLOT(d##3) HOST_SLOT(d##4)          \
    HOST_SLOT(d##5) HOST_SLOT(d##6) HOST_SLOT(d##7) HOST_SLOT(d##8) HOST_SLOT(d##9)
