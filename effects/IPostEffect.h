#pragma once
// One full-screen effect of the post-effect chain. Called by slot from the host and the game
// modules. Type masks name kinds of targets (ERenderTargetType bits).
#include "effects/posteffects/RenderTargetDesc.h"

class IPostEffect {
public:
    virtual ~IPostEffect() {}                                                   // slot 0
    virtual void Render() = 0;                                                  // slot 1
    // Type-8 targets in the mask copy their Source target.
    virtual void UpdateSourceCopies(int typeMask) = 0;                          // slot 2
    // Targets whose Type shares a bit with the mask receive a copy of source's texture.
    virtual void CopyToTargets(RenderTargetDesc* source, int typeMask) = 0;     // slot 3
    // With restoring, refills the new textures from their backups. False, with nothing that it
    // made left behind, when a target cannot be made.
    virtual bool CreateTargets(bool restoring) = 0;                             // slot 4
    // Forgets the textures; with releaseBackups also releases them and their backups.
    virtual bool ReleaseTargets(bool releaseBackups) = 0;                       // slot 5
    virtual void SetInputTarget(RenderTargetDesc* target) = 0;                  // slot 6
    virtual void SetOutputTarget(RenderTargetDesc* target) = 0;                 // slot 7
    virtual void SetGlobalConstant(const wchar_t* name, const float value[4]) = 0;  // slot 8
    virtual RenderTargetDesc* GetInputTarget() = 0;                             // slot 9
    virtual RenderTargetDesc* GetOutputTarget() = 0;                            // slot 10
    // The four stored floats of the named constant, or null.
    virtual float* GetGlobalConstant(const wchar_t* name) = 0;                  // slot 11
    virtual const wchar_t* GetName() = 0;                                       // slot 12
};
