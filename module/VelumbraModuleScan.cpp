// The folder scans that fill the registries of post effects and shader paths.
#include "VelumbraModule.h"

// Post effects and shader paths join the registries here once their loaders exist; until then
// both registries stay empty and every look-up finds nothing.
void CVelumbraModuleImpl::LoadPostEffects(const wchar_t*) {}
void CVelumbraModuleImpl::LoadShaderPaths(const wchar_t*) {}
