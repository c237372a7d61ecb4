#pragma once
// The seven game enumerations whose properties the module registers, with their names and
// items. The labels are the game's own GBK text, written as byte escapes so that the source
// stays ASCII and no compiler re-encodes them. Items are listed in registration order.
#include "reflection/TypeIds.h"

// Every enumeration holds any 32-bit value a property is given, named or not.
enum ERenderOrderOption : int {
    RENDER_ORDER_NORMAL = 0,
    RENDER_ORDER_FRONT = 1,
    RENDER_ORDER_BACK = 2,
};

enum TerrainReaction : int {
    TERRAIN_REACTION_IGNORE = 0,
    TERRAIN_REACTION_STOP_AT_BLOCK = 1,
};

// A set of active axes.
enum eEffectMotionAxis : int {
    EFFECT_MOTION_AXIS_NONE = 0,
    EFFECT_MOTION_AXIS_X = 1,
    EFFECT_MOTION_AXIS_Y = 2,
    EFFECT_MOTION_AXIS_XY = 3,
    EFFECT_MOTION_AXIS_Z = 4,
    EFFECT_MOTION_AXIS_XZ = 5,
    EFFECT_MOTION_AXIS_YZ = 6,
    EFFECT_MOTION_AXIS_XYZ = 7,
};

enum eMotionModel : int {
    MOTION_MODEL_NORMAL = 0,
    MOTION_MODEL_TERRAIN = 1,
    MOTION_MODEL_FLYING = 2,
};

// Registered without items.
enum eMotionCommand : int {
};

enum ESkillDamageType : int {
    SKILL_DAMAGE_PHYSICAL = 0,
    SKILL_DAMAGE_MAGIC = 1,
};

enum ESkillStatusAddOption : int {
    SKILL_STATUS_ADD_NONE = 0,
    SKILL_STATUS_ADD_ABNORMAL_1 = 1,
    SKILL_STATUS_ADD_ABNORMAL_2 = 2,
    SKILL_STATUS_ADD_ABNORMAL_3 = 3,
};

struct EnumItemEntry {
    int value;
    const char* label;  // GBK
};

template <>
struct EnumTraits<ERenderOrderOption> {
    static constexpr const char* kName = "ERenderOrderOption";
    static constexpr EnumItemEntry kItems[] = {
        {0, "\xC6\xD5\xCD\xA8\xC4\xA3\xCA\xBD"},  // normal mode
        {1, "\xC7\xB0\xB2\xE3\xE4\xD6\xC8\xBE"},  // front layer
        {2, "\xBA\xF3\xB2\xE3\xE4\xD6\xC8\xBE"},  // back layer
    };
};

template <>
struct EnumTraits<TerrainReaction> {
    static constexpr const char* kName = "TerrainReaction";
    static constexpr EnumItemEntry kItems[] = {
        {0, "\xBA\xF6\xC2\xD4\xB5\xD8\xD0\xCE"},          // ignore the terrain
        {1, "\xD3\xF6\xD7\xE8\xB5\xB2\xCD\xA3\xD6\xB9"},  // stop at a block
    };
};

// Value 4 is registered before value 3, as the game lists the single axes first.
template <>
struct EnumTraits<eEffectMotionAxis> {
    static constexpr const char* kName = "eEffectMotionAxis";
    static constexpr EnumItemEntry kItems[] = {
        {0, "\xD3\xD0\xD0\xA7\xD6\xE1_\xCE\xDE"},  // active axes: none
        {1, "\xD3\xD0\xD0\xA7\xD6\xE1_X"},
        {2, "\xD3\xD0\xD0\xA7\xD6\xE1_Y"},
        {4, "\xD3\xD0\xD0\xA7\xD6\xE1_Z"},
        {3, "\xD3\xD0\xD0\xA7\xD6\xE1_XY"},
        {5, "\xD3\xD0\xD0\xA7\xD6\xE1_XZ"},
        {6, "\xD3\xD0\xD0\xA7\xD6\xE1_YZ"},
        {7, "\xD3\xD0\xD0\xA7\xD6\xE1_XYZ"},
    };
};

template <>
struct EnumTraits<eMotionModel> {
    static constexpr const char* kName = "eMotionModel";
    static constexpr EnumItemEntry kItems[] = {
        {0, "\xC6\xD5\xCD\xA8\xC4\xA3\xCA\xBD"},  // normal mode
        {1, "\xB5\xD8\xD0\xCE\xC4\xA3\xCA\xBD"},  // terrain mode
        {2, "\xB7\xC9\xD0\xD0\xC4\xA3\xCA\xBD"},  // flying mode
    };
};

template <>
struct EnumTraits<eMotionCommand> {
    static constexpr const char* kName = "eMotionCommand";
};

template <>
struct EnumTraits<ESkillDamageType> {
    static constexpr const char* kName = "ESkillDamageType";
    static constexpr EnumItemEntry kItems[] = {
        {0, "\xCE\xEF\xC0\xED"},  // physical
        {1, "\xC4\xA7\xB7\xA8"},  // magic
    };
};

template <>
struct EnumTraits<ESkillStatusAddOption> {
    static constexpr const char* kName = "ESkillStatusAddOption";
    static constexpr EnumItemEntry kItems[] = {
        {0, "\xCE\xDE"},                                // none
        {1, "\xD2\xEC\xB3\xA3\xD7\xB4\xCC\xAC" "1"},  // abnormal status 1
        {2, "\xD2\xEC\xB3\xA3\xD7\xB4\xCC\xAC" "2"},
        {3, "\xD2\xEC\xB3\xA3\xD7\xB4\xCC\xAC" "3"},
    };
};
