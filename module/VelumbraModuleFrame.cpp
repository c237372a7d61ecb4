// One frame: the queued items into the scene target, the post-effect chain over it, the copy to
// the back buffer, the overlay, present; and the frame-rate measurement around it.
#include "VelumbraModule.h"

#include "../display/IDisplay.h"
#include "../effects/IPostEffect.h"
#include "ProfileScope.h"

namespace {

constexpr char kFrameProfileName[] = "Total Render Time";
// Blend word that copies the texture alone, without blending.
constexpr DWORD kCopyTextureAlone = 0x71;
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;

} // namespace

void CVelumbraModuleImpl::RenderFrame(bool present)
{
    CGameContext::ProfileTimeBegin(kFrameProfileName);
    ProfileScope profile(kFrameProfileName);

    // A scene that cannot begin (a video plays, the device is lost) draws nothing and keeps the
    // queue for a later frame.
    if (m_pDisplay && SUCCEEDED(m_pDisplay->BeginScene())) {
        m_pDisplay->QueueSetRenderTarget(m_SceneTarget.Texture);
        RenderQueue();
        m_pInputTarget = &m_SceneTarget;
        m_pFinalTarget = &m_SceneTarget;
        RunPostEffects();

        m_pDisplay->QueueSetRenderTarget(0);
        const float noTexelOffset[2] = {0.0f, 0.0f};
        m_pDisplay->DrawImageRect(0.0f, 0.0f, m_pFinalTarget->Texture, nullptr,
                                  kCopyTextureAlone, kOpaqueWhite, noTexelOffset, nullptr);
        m_pDisplay->EndScene(true);
        profile.Close();

        DrawDebugInfo(CGameContext::GetShowDebugInfo());
        if (present)
            m_pDisplay->Present();
        for (size_t i = 0; i < m_ActivePostEffects.size(); ++i) {
            IPostEffect* effect = m_ActivePostEffects[i].pEffect;
            effect->CopyToTargets(m_pFinalTarget, eRenderTargetLastFrame);
            effect->UpdateSourceCopies(eRenderTargetCopySource);
        }
        ClearQueue();
    }
    UpdateFrameRate();
}

// Each effect reads the previous output and writes the ping-pong target that was not written
// last; the index carries over from frame to frame.
void CVelumbraModuleImpl::RunPostEffects()
{
    if (m_ActivePostEffects.empty())
        return;
    for (size_t i = 0; i < m_ActivePostEffects.size(); ++i) {
        IPostEffect* effect = m_ActivePostEffects[i].pEffect;
        effect->SetInputTarget(m_pInputTarget);
        m_nPingPong = (m_nPingPong + 1) % 2;
        RenderTargetDesc* output = &m_PingPongTargets[m_nPingPong];
        m_pOutputTarget = output;
        effect->SetOutputTarget(output);
        effect->Render();
        // A device loss inside Render forgets the chain's pointers; the frame goes on with the
        // record this effect wrote (its texture is 0 until the reset).
        m_pInputTarget = output;
    }
    m_pFinalTarget = m_pInputTarget;
}

// Every thirtieth call measures the rate over the calls since the last reading, failed frames
// included, and tells the host's profiler to update twice as often plus one frame.
void CVelumbraModuleImpl::UpdateFrameRate()
{
    if (m_uFrameCount < kFramesPerMeasurement) {
        ++m_uFrameCount;
        return;
    }
    if (m_llLastCounter != 0) {
        LONGLONG elapsed = m_Counter.Counter() - m_llLastCounter;
        // A counter that did not advance (or a clock without a frequency) measures nothing;
        // the last rate stands.
        if (elapsed > 0 && m_llCounterFrequency > 0) {
            double fps = kFramesPerMeasurement /
                         (static_cast<double>(elapsed) / static_cast<double>(m_llCounterFrequency));
            m_fFps = static_cast<float>(fps);
            CGameContext::SetProfileUpdatePeriod(2 * static_cast<unsigned>(static_cast<int>(fps)) +
                                                 1);
        }
    }
    m_uFrameCount = 1;
    m_llLastCounter = m_Counter.Counter();
}

// The display has already freed the default-pool textures behind the handles.
void CVelumbraModuleImpl::OnDeviceLost()
{
    ForgetTargets();
    ClearQueue();
    for (size_t i = 0; i < m_ActivePostEffects.size(); ++i)
        m_ActivePostEffects[i].pEffect->ReleaseTargets(false);
}

void CVelumbraModuleImpl::ForgetTargets()
{
    m_SceneTarget.Texture = 0;
    m_PingPongTargets[0].Texture = 0;
    m_PingPongTargets[1].Texture = 0;
    m_pInputTarget = nullptr;
    m_pOutputTarget = nullptr;
    m_nPingPong = 0;
}

void CVelumbraModuleImpl::OnDeviceReset()
{
    CreateTargets();
    m_pInputTarget = &m_SceneTarget;
    m_pOutputTarget = &m_PingPongTargets[0];
    RestorePostEffects();
    ClearQueue();
}

// An effect whose targets cannot be made again (a new back-buffer size, say) leaves the chain as
// at its deactivation, rather than draw into the back buffer until a later reset might help.
void CVelumbraModuleImpl::RestorePostEffects()
{
    for (size_t i = 0; i < m_ActivePostEffects.size();) {
        IPostEffect* effect = m_ActivePostEffects[i].pEffect;
        if (effect->CreateTargets(true)) {
            ++i;
            continue;
        }
        effect->ReleaseTargets(true);
        m_ActivePostEffects.erase(m_ActivePostEffects.begin() + i);
    }
}

void CVelumbraModuleImpl::OnDrawOverlay() {}
void CVelumbraModuleImpl::OnEndScene() {}
void CVelumbraModuleImpl::OnBeginOverlay() {}
