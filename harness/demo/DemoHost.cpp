// The demo host: loads the module DLL as the real host does, checks its start-up registration,
// creates the module object through the object factory, exercises it and unloads it.
#include <windows.h>
#include <cstdio>
#include <cwchar>

#include "harness/include/HarnessControl.h"
#include "harness/support/ModuleLibrary.h"
#include "module/IVelumbraModule.h"

namespace {

int Fail(const char* what)
{
    std::printf("demo: FAILED: %s\n", what);
    return 1;
}

} // namespace

int main()
{
    harness::ModuleLibrary library;
    if (!library.Loaded())
        return Fail("velumbra.dll did not load");
    if (!harness::HasCreator(VELUMBRA_MODULE_KEY))
        return Fail("no creator registered under VELUMBRA_MODULE");
    const wchar_t* key = harness::EngineModuleKey(kVelumbraModuleNumber);
    if (!key || std::wcscmp(key, VELUMBRA_MODULE_KEY) != 0)
        return Fail("engine module 39 is not registered");

    IObjectFactory* factory = CGameContext::ObjectFactory();
    IObject* object = factory->CreateObject(VELUMBRA_MODULE_KEY);
    if (!object)
        return Fail("the object factory created no module");
    auto* module = static_cast<IVelumbraModule*>(object);
    std::printf("demo: created %ls, module number %d\n", module->GetClassName(),
                module->GetModuleType());
    factory->DestroyObject(VELUMBRA_MODULE_KEY, object);
    library.Unload();
    std::printf("demo: ok\n");
    return 0;
}
