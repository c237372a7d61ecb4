// The stand-in host's resource module (game module 41): named resources held in memory. It is
// as strict as a host would be: a use that was not begun, a null output or a name it does not
// hold is counted as a fault for the tests to see.
#include <map>
#include <memory>
#include <set>
#include <string>
#include "../../include/HarnessResources.h"
#include "../../support/StandInModule.h"

namespace {

class Resource : public IResource {
public:
    Resource(int type, int texture) : m_type(type), m_texture(texture) {}
    int GetType() override { return m_type; }
    int GetTextureHandle() override { return m_texture; }

private:
    int m_type;
    int m_texture;
};

class ResourceModuleStandIn : public harness::StandInModule<IResourceModule> {
public:
    ResourceModuleStandIn() : StandInModule(L"RESOURCE_MODULE", 41) {}

    // The look-up is recorded whether or not it succeeds, and a request with non-zero fields is
    // counted but still answered. An unknown name just gives null here; it counts as a bad use
    // only in BeginResourceUse. The module keeps ownership of the result, which lasts until Clear
    // or until Add replaces the name.
    IResource* GetResource(const wchar_t* name, const ResourceRequest& request,
                           int flags) override
    {
        m_calls.lookUps.push_back(name ? name : L"(null)");
        if (request.nKind != 0 || request.nFlags != 0 || request.nReserved != 0 || flags != 0)
            ++m_calls.nonZeroRequests;
        if (!name)
            return nullptr;
        auto it = m_resources.find(name);
        return it == m_resources.end() ? nullptr : it->second.get();
    }
    void HostSlot10() override {}
    void HostSlot11() override {}
    void HostSlot12() override {}
    void HostSlot13() override {}
    void HostSlot14() override {}

    // Returns a use number for EndResourceUse, or 0 on failure. Failed calls are in usesBegun as
    // well, so that count can exceed the ended and open uses together.
    int BeginResourceUse(int* out, const wchar_t* name) override
    {
        ++m_calls.usesBegun;
        if (!out || !name || m_resources.find(name) == m_resources.end()) {
            ++m_calls.badUses;
            return 0;
        }
        *out = static_cast<int>(m_resources.size());
        // Numbers start at 1 and go on after Clear, so a use left over from before Clear can never
        // match a new one; ending it is counted as a bad use.
        int use = ++m_lastUse;
        m_open.insert(use);
        m_calls.usesOpen = static_cast<int>(m_open.size());
        return use;
    }

    void EndResourceUse(int use) override
    {
        // Catches a use ended twice: after one good EndResourceUse(1), a second one finds nothing
        // to erase, adds to badUses and leaves usesEnded at 1.
        if (m_open.erase(use) == 0) {
            ++m_calls.badUses;
            return;
        }
        ++m_calls.usesEnded;
        m_calls.usesOpen = static_cast<int>(m_open.size());
    }

    void Add(const wchar_t* name, int type, int texture)
    {
        // Adding a name again destroys the earlier resource, and pointers handed out for it become
        // invalid.
        if (name)
            m_resources[name] = std::make_unique<Resource>(type, texture);
    }
    void Clear()
    {
        m_resources.clear();
        m_open.clear();
        m_calls = harness::ResourceCalls();
    }
    const harness::ResourceCalls& Calls() const { return m_calls; }

private:
    std::map<std::wstring, std::unique_ptr<Resource>> m_resources;
    std::set<int> m_open;
    int m_lastUse = 0;
    harness::ResourceCalls m_calls;
};

ResourceModuleStandIn& Module()
{
    static ResourceModuleStandIn module;
    return module;
}

} // namespace

namespace harness {

IObject* ResourceModule() { return &Module(); }
void AddResource(const wchar_t* name, int type, int texture) { Module().Add(name, type, texture); }
void ClearResources() { Module().Clear(); }
// A copy, so the counts a test holds do not change with later calls.
ResourceCalls ResourceModuleCalls() { return Module().Calls(); }

} // namespace harness
