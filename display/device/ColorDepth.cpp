/*
 * Finds how much video memory the largest adapter has and turns a memory size into a colour depth
 * of 16 or 32 bits. QueryVideoMemoryMB holds COM open while QueryAdapterRam collects byte counts
 * from WMI, and LargestAdapterMemoryMB reduces them to megabytes. Failures along the way leave the
 * list empty, which becomes 0 and so selects 32 bits in ChooseColorDepth.
 */
#include "ColorDepth.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

#include <algorithm>

#include "ComRelease.h"

int ChooseColorDepth(int videoMemoryMB)
{
    return (videoMemoryMB >= 1 && videoMemoryMB <= 64) ? 16 : 32;
}

int LargestAdapterMemoryMB(const std::vector<uint32_t>& adapterRamBytes)
{
    uint32_t largest = 0;
    for (uint32_t bytes : adapterRamBytes)
        largest = std::max(largest, bytes / (1024u * 1024u));
    return static_cast<int>(largest);
}

namespace {

// AdapterRAM arrives as VT_I4 (WMI's uint32 in a signed variant) or, from some providers, as
// another integer type; anything else counts as unknown.
bool ReadAdapterRam(IWbemClassObject* object, uint32_t* bytes)
{
    VARIANT value;
    // VariantClear below runs even when Get fails, so the variant must be valid from the start.
    VariantInit(&value);
    bool ok = false;
    if (SUCCEEDED(object->Get(L"AdapterRAM", 0, &value, nullptr, nullptr))) {
        switch (value.vt) {
        // The cast restores sizes that look negative: -2147483648 becomes 2147483648 bytes, which
        // is 2048 MB.
        case VT_I4: *bytes = static_cast<uint32_t>(value.lVal); ok = true; break;
        case VT_UI4: *bytes = value.ulVal; ok = true; break;
        case VT_INT: *bytes = static_cast<uint32_t>(value.intVal); ok = true; break;
        case VT_UINT: *bytes = value.uintVal; ok = true; break;
        default: break;
        }
    }
    VariantClear(&value);
    return ok;
}

std::vector<uint32_t> QueryAdapterRam()
{
    std::vector<uint32_t> result;
    // Another part of the process may have set the security already (RPC_E_TOO_LATE); the
    // query works under that setting as well.
    HRESULT hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    if (FAILED(hr) && hr != RPC_E_TOO_LATE)
        return result;

    // These start null because the chain below stops at its first failure, and the shared cleanup
    // then releases only what was obtained.
    IWbemLocator* locator = nullptr;
    IWbemServices* services = nullptr;
    IEnumWbemClassObject* objects = nullptr;
    BSTR nameSpace = SysAllocString(L"ROOT\\CIMV2");
    BSTR language = SysAllocString(L"WQL");
    BSTR query = SysAllocString(L"SELECT * FROM Win32_VideoController");

    if (nameSpace && language && query &&
        SUCCEEDED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWbemLocator, reinterpret_cast<void**>(&locator))) &&
        SUCCEEDED(locator->ConnectServer(nameSpace, nullptr, nullptr, nullptr, 0, nullptr,
                                         nullptr, &services)) &&
        SUCCEEDED(CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                    RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE,
                                    nullptr, EOAC_NONE)) &&
        SUCCEEDED(services->ExecQuery(language, query,
                                      WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                      nullptr, &objects))) {
        for (;;) {
            IWbemClassObject* object = nullptr;
            ULONG returned = 0;
            // The query returns before its results are ready, so Next waits for each one; the end
            // of the list and an error both leave the loop, keeping the values read so far.
            if (objects->Next(WBEM_INFINITE, 1, &object, &returned) != WBEM_S_NO_ERROR ||
                returned == 0) {
                ReleaseCom(object);
                break;
            }
            uint32_t bytes = 0;
            // An adapter without a readable value is skipped and does not hide the others.
            if (ReadAdapterRam(object, &bytes))
                result.push_back(bytes);
            ReleaseCom(object);
        }
    }

    ReleaseCom(objects);
    ReleaseCom(services);
    ReleaseCom(locator);
    SysFreeString(query);
    SysFreeString(language);
    SysFreeString(nameSpace);
    return result;
}

} // namespace

int QueryVideoMemoryMB()
{
    // S_FALSE, for a thread that already has COM, passes as success and still needs the matching
    // CoUninitialize; a thread in another apartment mode fails here and gives 0.
    if (FAILED(CoInitialize(nullptr)))
        return 0;
    // QueryAdapterRam has released its interfaces by the time it returns, as they must not outlive
    // CoUninitialize.
    int megabytes = LargestAdapterMemoryMB(QueryAdapterRam());
    CoUninitialize();
    return megabytes;
}
