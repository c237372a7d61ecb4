// Every static object of the library, in the order in which the host's loading builds them.
// They live in this one translation unit so that the order is the order of definition below;
// the exit functions run in reverse at unload. Entries that register with the host are the
// library's start-up: the host creates the module only through the creator registered here.
#include <windows.h>
#include <string>
#include <vector>

#include "../display/DisplayD3D9.h"
#include "display/text/GlyphCache.h"
#include "display/text/TextLayout.h"
#include "display/textures/D3DTextureManager.h"
#include "effects/posteffects/BindingProperties.h"
#include "effects/posteffects/ConstantProperties.h"
#include "effects/posteffects/EffectPropertyFactory.h"
#include "HashKey.h"
#include "reflection/Registration.h"
#include "RenderLock.h"
#include "VelumbraModule.h"

namespace {

// 1: the display's texture pool.
CD3DTextureManager g_TextureManager;

} // namespace

CD3DTextureManager& TextureManager() { return g_TextureManager; }

// 2: the display's table of supported texture formats, every flag cleared.
bool CDisplayD3D9::s_bFormatSupported[8] = {};

// 3: the wrapped text lines.
namespace {
std::vector<std::string> s_WrapLines;
} // namespace

std::vector<std::string>& WrapLines() { return s_WrapLines; }

// 4-28: property types and game enumerations entered in the host's registries. The first item
// of each enumeration draws its type id, so the ids follow this order (0x400 to 0x405);
// eMotionCommand has no items and draws its id at its first use. At unload the withdrawal takes
// out again what still points at this library's code.
namespace {
RegistrationWithdrawal g_RegistrationWithdrawal;
RegisterDynamicPropertyType<void> g_RegisterVoid;
RegisterDynamicPropertyType<bool> g_RegisterBool;
RegisterDynamicPropertyType<char> g_RegisterChar;
RegisterDynamicPropertyType<unsigned char> g_RegisterUnsignedChar;
RegisterDynamicPropertyType<short> g_RegisterShort;
RegisterDynamicPropertyType<unsigned short> g_RegisterUnsignedShort;
RegisterDynamicPropertyType<int> g_RegisterInt;
RegisterDynamicPropertyType<unsigned int> g_RegisterUnsignedInt;
RegisterDynamicPropertyType<long long> g_RegisterLongLong;
RegisterDynamicPropertyType<unsigned long long> g_RegisterUnsignedLongLong;
RegisterDynamicPropertyType<float> g_RegisterFloat;
RegisterDynamicPropertyType<double> g_RegisterDouble;
RegisterDynamicPropertyType<Vector2> g_RegisterVector2;
RegisterDynamicPropertyType<Vector3> g_RegisterVector3;
RegisterDynamicPropertyType<Aabb> g_RegisterAabb;
RegisterDynamicPropertyType<std::string> g_RegisterString;
RegisterDynamicPropertyType<std::wstring> g_RegisterWString;
RegisterDynamicPropertyType<DWORD> g_RegisterDword;
RegisterEnum<ERenderOrderOption> g_RegisterRenderOrderOption;
RegisterEnum<TerrainReaction> g_RegisterTerrainReaction;
RegisterEnum<eEffectMotionAxis> g_RegisterEffectMotionAxis;
RegisterEnum<eMotionModel> g_RegisterMotionModel;
RegisterDynamicPropertyType<eMotionCommand> g_RegisterMotionCommand;
RegisterEnum<ESkillDamageType> g_RegisterSkillDamageType;
RegisterEnum<ESkillStatusAddOption> g_RegisterSkillStatusAddOption;
} // namespace

// 29: the class key.
template <>
std::wstring TObject<CVelumbraModuleImpl, IVelumbraModule>::s_strClassKey = VELUMBRA_MODULE_KEY;
template <>
const int TModule<CVelumbraModuleImpl, IVelumbraModule>::s_nModuleType = kVelumbraModuleNumber;

namespace {

// 30: the creator, registered with the object factory while it lives.
TObjectCreator<CVelumbraModuleImpl> g_ModuleCreator(VELUMBRA_MODULE_KEY);

// 31: the engine-module number; it stays registered at unload.
struct EngineModuleNumber {
    EngineModuleNumber()
    {
        if (IModuleManager* manager = CGameContext::EnginModuleManager())
            manager->RegisterModule(kVelumbraModuleNumber, VELUMBRA_MODULE_KEY);
    }
} g_EngineModuleNumber;

// 32: the glyph cache.
GlyphCache g_GlyphCache;

// 33: the render lock.
CCriticalSection g_RenderLock;

// 34-43: the effect-property types, by the names that the passes' elements give.
const bool g_BindShaderRegistered =
    EffectPropertyFactory::Register(L"BindShader", &CreateEffectProperty<CBindShaderProperty>);
const bool g_BindTextureRegistered =
    EffectPropertyFactory::Register(L"BindTexture", &CreateEffectProperty<CBindTextureProperty>);
const bool g_SetEffectRegistered =
    EffectPropertyFactory::Register(L"SetEffect", &CreateEffectProperty<CSetEffectProperty>);
const bool g_SetRenderTargetRegistered = EffectPropertyFactory::Register(
    L"SetRenderTarget", &CreateEffectProperty<CSetRenderTargetProperty>);
const bool g_ShaderConstantDeltaRegistered = EffectPropertyFactory::Register(
    L"ShaderConstantDelta", &CreateEffectProperty<CShaderConstantDeltaProperty>);
const bool g_ShaderConstantPerlinRegistered = EffectPropertyFactory::Register(
    L"ShaderConstantPerlin", &CreateEffectProperty<ShaderConstantPerlinProperty>);
const bool g_ShaderConstantRegistered = EffectPropertyFactory::Register(
    L"ShaderConstant", &CreateEffectProperty<CShaderConstantProperty>);
const bool g_ShaderConstantRefRegistered = EffectPropertyFactory::Register(
    L"ShaderConstantRef", &CreateEffectProperty<CShaderConstantRefProperty>);
const bool g_ShaderConstantSinTimeRegistered = EffectPropertyFactory::Register(
    L"ShaderConstantSinTime", &CreateEffectProperty<CShaderConstantSinTimeProperty>);
const bool g_ShaderConstantTimeRegistered = EffectPropertyFactory::Register(
    L"ShaderConstantTime", &CreateEffectProperty<CShaderConstantTimeProperty>);

// 44: the crypt table of the string hash.
const CHashCryptTable g_HashCryptTable;

} // namespace

const CHashCryptTable& HashCryptTable() { return g_HashCryptTable; }

GlyphCache& TheGlyphCache() { return g_GlyphCache; }

bool RenderLockLock() { return g_RenderLock.Lock(); }
bool RenderLockUnlock() { return g_RenderLock.Unlock(); }
bool RenderLockTryLock() { return g_RenderLock.TryLock(); }

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
