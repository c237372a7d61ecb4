#pragma once
// The host's resource module (game module 41): named resources of the game, of which effect
// passes bind the textures. The host calls by slot position; the module calls GetResource and
// the look-up pair in slots 15 and 16, and of a resource its type and texture handle.
#include "ObjectModel.h"

// Kinds that IResource::GetType answers; only textures matter to the module.
enum EResourceType {
    RESOURCE_TYPE_TEXTURE = 4,
};

// What a look-up asks for beside the name; the module asks with all three 0.
struct ResourceRequest {
    int nKind;
    int nFlags;
    int nReserved;
};

class IResource {
public:
    virtual ~IResource() {}                 // slot 0
    virtual int GetType() = 0;              // slot 1: an EResourceType
    virtual int GetTextureHandle() = 0;     // slot 2: a TextureHandle of the module's pool
};

class IResourceModule : public IModule {
public:
    virtual IResource* GetResource(const wchar_t* name, const ResourceRequest& request,
                                   int flags) = 0;                              // slot 9
    virtual void HostSlot10() = 0;                                              // slots 10-14
    virtual void HostSlot11() = 0;                                              // belong to
    virtual void HostSlot12() = 0;                                              // the host
    virtual void HostSlot13() = 0;
    virtual void HostSlot14() = 0;
    // The host's pairing of a look-up: BeginResourceUse names the resource again and writes a
    // value of its own into *out; what it returns goes back to EndResourceUse.
    virtual int BeginResourceUse(int* out, const wchar_t* name) = 0;            // slot 15
    virtual void EndResourceUse(int use) = 0;                                   // slot 16
};
