/*
 * Declares the character and its module as abstract classes whose virtual functions line up with
 * tables laid out elsewhere. A caller takes the character from the module and then asks it for
 * single values. A call finds its target by position alone, so adding, removing or moving one
 * declaration shifts each one after it and the wrong function runs without a compile error.
 */
#pragma once
// Game module 48: the player's character, read by the debug overlay. The operations keep the
// game's slot numbers (the comments); the placeholders between them are never called.
#include <cstdint>

#include "HostSlots.h"
#include "ObjectModel.h"

// The character's class, returned by value; the first field is the class number.
struct CharacterProfession {
    int32_t nProfession;
    int32_t nSpecialisation;
};
static_assert(sizeof(CharacterProfession) == 8, "two 32-bit fields");

class ICharacter {
public:
    virtual ~ICharacter() {}                                   // 0
    // This interface does not derive from IObject, so GetId sits in slot 1 here and not in slot 2.
    virtual int GetId() = 0;                                   // 1
    // A placeholder holds a position, not the real signature. To call such an operation, replace
    // its placeholder in place with the true declaration. Result widths matter too: GetLevel
    // yields one byte.
    HOST_SLOT(2) HOST_SLOT(3) HOST_SLOT(4) HOST_SLOT(5) HOST_SLOT(6) HOST_SLOT(7) HOST_SLOT(8)
    virtual uint8_t GetLevel() = 0;                            // 9
    HOST_SLOT(10)
    virtual int GetMaxHp() = 0;                                // 11
    HOST_SLOT(12)
    virtual int GetHp() = 0;                                   // 13
    HOST_SLOT(14)
    virtual int GetMaxMp() = 0;                                // 15
    HOST_SLOT(16)
    virtual int GetMp() = 0;                                   // 17
    HOST_SLOT(18)
    virtual int GetPhysicalDefence() = 0;                      // 19
    HOST_SLOT(20)
    virtual int GetMagicDefence() = 0;                         // 21
    HOST_SLOT(22)
    virtual int GetHitRate() = 0;                              // 23
    HOST_SLOT(24)
    virtual int GetDodgeRate() = 0;                            // 25
    HOST_SLOT(26)
    virtual int GetCriticalRate() = 0;                         // 27
    HOST_SLOT(28) HOST_SLOT(29) HOST_SLOT(30)
    virtual int GetStiffness() = 0;                            // 31
    HOST_SLOT(32) HOST_SLOT(33) HOST_SLOT(34) HOST_SLOT(35) HOST_SLOT(36) HOST_SLOT(37)
    HOST_SLOT(38) HOST_SLOT(39) HOST_SLOT(40) HOST_SLOT(41) HOST_SLOT(42) HOST_SLOT(43)
    HOST_SLOT(44) HOST_SLOT(45) HOST_SLOT(46)
    virtual int GetMaxExp() = 0;                               // 47
    HOST_SLOT(48)
    virtual int GetExp() = 0;                                  // 49
    HOST_SLOT(50)
    virtual int GetStrength() = 0;                             // 51
    HOST_SLOT(52)
    virtual int GetIntellect() = 0;                            // 53
    HOST_SLOT(54)
    virtual int GetStamina() = 0;                              // 55
    HOST_SLOT(56)
    virtual int GetSpirit() = 0;                               // 57
    HOST_SLOT(58) HOST_SLOT(59) HOST_SLOT(60) HOST_SLOT(61) HOST_SLOT(62) HOST_SLOT(63)
    HOST_SLOT(64) HOST_SLOT(65) HOST_SLOT(66)
    virtual uint16_t GetJumpHeight() = 0;                      // 67
    HOST_SLOT(68)
    virtual uint16_t GetJumpDistance() = 0;                    // 69
    // HOST_SLOTS_10(7) expands to slots 70 to 79; with 80 to 87 after it, the next operation lands
    // on 88.
    HOST_SLOTS_10(7) HOST_SLOT(80) HOST_SLOT(81) HOST_SLOT(82) HOST_SLOT(83) HOST_SLOT(84)
    HOST_SLOT(85) HOST_SLOT(86) HOST_SLOT(87)
    virtual CharacterProfession GetProfession() = 0;           // 88
    HOST_SLOT(89)
    virtual int GetMagicResistance() = 0;                      // 90
    virtual int GetLightResistance() = 0;                      // 91
    virtual int GetLightDamage() = 0;                          // 92
};

class ICharacterModule : public IModule {
public:
    // IObject takes slots 0 to 7 and IModule slot 8, so numbering resumes at 9; ten placeholders,
    // 9 to 18, put GetCharacter at 19.
    HOST_SLOT(9) HOST_SLOT(10) HOST_SLOT(11) HOST_SLOT(12) HOST_SLOT(13) HOST_SLOT(14)
    HOST_SLOT(15) HOST_SLOT(16) HOST_SLOT(17) HOST_SLOT(18)
    virtual ICharacter* GetCharacter() = 0;                    // 19: null without one
};
