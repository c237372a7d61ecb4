/*
 * Stands in for DirectShow's filter graph: while a registration lives, COM's requests for
 * CLSID_FilterGraph reach a factory that wraps each real graph from quartz.dll in a
 * ForwardingGraph. Calls pass through to the real graph except where a GraphScript, read at the
 * time of the call, refuses an interface, changes the answer of Run, Pause or Stop, or plays the
 * full-screen mode. The media-control and video-window faces are members of the graph and share
 * its one reference count. The borrowed script must outlive the registration and the graphs, which
 * must be gone before the registration unloads quartz.dll.
 */
#include "ForwardingFilterGraph.h"

#include <algorithm>
#include <cstring>

namespace videotest {
namespace {

using ControlOperation = HRESULT (STDMETHODCALLTYPE IMediaControl::*)();

// Fail answers without calling the real graph, so its state stays as it was. ForwardAsSFalse does
// run the operation and then turns any success into S_FALSE, which DirectShow's Run and Pause use
// for a change of state still under way; a real failure passes unchanged. Other answers give the
// real result.
HRESULT Scripted(Answer answer, IMediaControl* real, ControlOperation op)
{
    if (answer == Answer::Fail)
        return E_FAIL;
    const HRESULT hr = (real->*op)();
    if (answer == Answer::ForwardAsSFalse && SUCCEEDED(hr))
        return S_FALSE;
    return hr;
}

// The faces only need a pointer to the graph here; their IUnknown methods call into it and so
// stand below its full definition.
class ForwardingGraph;

// The media-control face of the graph; it shares the graph's identity and reference count.
class ControlFace final : public IMediaControl {
public:
    ControlFace(ForwardingGraph* owner, IMediaControl* real, GraphScript* script)
        : m_owner(owner), m_real(real), m_script(script)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        return m_real->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return m_real->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        return m_real->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argError) override
    {
        // A Run or Stop invoked by dispatch id goes to the real control directly, past the script.
        return m_real->Invoke(id, iid, locale, flags, params, result, exception, argError);
    }
    HRESULT STDMETHODCALLTYPE Run() override
    {
        // The script is read anew at each call, so a test may let the first Run succeed and the
        // next one fail.
        return Scripted(m_script->run, m_real, &IMediaControl::Run);
    }
    HRESULT STDMETHODCALLTYPE Pause() override
    {
        return Scripted(m_script->pause, m_real, &IMediaControl::Pause);
    }
    HRESULT STDMETHODCALLTYPE Stop() override
    {
        return Scripted(m_script->stop, m_real, &IMediaControl::Stop);
    }
    HRESULT STDMETHODCALLTYPE GetState(LONG timeout, OAFilterState* state) override
    {
        return m_real->GetState(timeout, state);
    }
    HRESULT STDMETHODCALLTYPE RenderFile(BSTR file) override { return m_real->RenderFile(file); }
    HRESULT STDMETHODCALLTYPE AddSourceFilter(BSTR file, IDispatch** filter) override
    {
        return m_real->AddSourceFilter(file, filter);
    }
    HRESULT STDMETHODCALLTYPE get_FilterCollection(IDispatch** filters) override
    {
        return m_real->get_FilterCollection(filters);
    }
    HRESULT STDMETHODCALLTYPE get_RegFilterCollection(IDispatch** filters) override
    {
        return m_real->get_RegFilterCollection(filters);
    }
    HRESULT STDMETHODCALLTYPE StopWhenReady() override { return m_real->StopWhenReady(); }

private:
    ForwardingGraph* m_owner;
    IMediaControl* m_real;
    GraphScript* m_script;
};

// The video-window face of the graph, for a full-screen mode that Wine's window lacks; it
// shares the graph's identity and reference count.
class VideoWindowFace final : public IVideoWindow {
public:
    VideoWindowFace(ForwardingGraph* owner, GraphScript* script) : m_owner(owner), m_script(script)
    {
    }
    ~VideoWindowFace() { Detach(); }
    // Takes over a reference of the real graph's video window.
    void Attach(IVideoWindow* real) { m_real = real; }
    // Clearing the pointer makes a second call do nothing. That happens at the end of each graph:
    // its destructor detaches the window, then this face's own destructor calls Detach again.
    void Detach()
    {
        if (m_real)
            m_real->Release();
        m_real = nullptr;
    }
    bool Attached() const { return m_real != nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        // Forwarding needs m_real, which isn't checked here or below: a caller gets this face only
        // from the graph's VideoWindow(), after the real window is attached.
        return m_real->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return m_real->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        return m_real->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argError) override
    {
        return m_real->Invoke(id, iid, locale, flags, params, result, exception, argError);
    }

    // --- scripted -----------------------------------------------------------------------------
    HRESULT STDMETHODCALLTYPE get_FullScreenMode(long* mode) override
    {
        // The mode comes from the script and not from the real window: a test can preset it, and
        // after put_FullScreenMode(-1) this returns -1.
        if (!mode)
            return E_POINTER;
        *mode = m_script->fullScreenMode;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_FullScreenMode(long mode) override
    {
        // The value is logged and stored as given, with no range check, and is not passed to the
        // real window.
        Note("FullScreenMode", mode);
        m_script->fullScreenMode = mode;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_MessageDrain(OAHWND drain) override
    {
        // The log takes a long, in 64-bit Windows only the handle's low 32 bits; the real window
        // gets the whole handle. Logging comes first, so a call that then fails is still listed.
        Note("MessageDrain", static_cast<long>(drain));
        return m_real->put_MessageDrain(drain);
    }
    HRESULT STDMETHODCALLTYPE SetWindowForeground(long focus) override
    {
        Note("SetWindowForeground", focus);
        return m_real->SetWindowForeground(focus);
    }

    // --- forwarded as they are ----------------------------------------------------------------
    HRESULT STDMETHODCALLTYPE put_Caption(BSTR a) override { return m_real->put_Caption(a); }
    HRESULT STDMETHODCALLTYPE get_Caption(BSTR* a) override { return m_real->get_Caption(a); }
    HRESULT STDMETHODCALLTYPE put_WindowStyle(long a) override
    {
        return m_real->put_WindowStyle(a);
    }
    HRESULT STDMETHODCALLTYPE get_WindowStyle(long* a) override
    {
        return m_real->get_WindowStyle(a);
    }
    HRESULT STDMETHODCALLTYPE put_WindowStyleEx(long a) override
    {
        return m_real->put_WindowStyleEx(a);
    }
    HRESULT STDMETHODCALLTYPE get_WindowStyleEx(long* a) override
    {
        return m_real->get_WindowStyleEx(a);
    }
    HRESULT STDMETHODCALLTYPE put_AutoShow(long a) override { return m_real->put_AutoShow(a); }
    HRESULT STDMETHODCALLTYPE get_AutoShow(long* a) override { return m_real->get_AutoShow(a); }
    HRESULT STDMETHODCALLTYPE put_WindowState(long a) override
    {
        return m_real->put_WindowState(a);
    }
    HRESULT STDMETHODCALLTYPE get_WindowState(long* a) override
    {
        return m_real->get_WindowState(a);
    }
    HRESULT STDMETHODCALLTYPE put_BackgroundPalette(long a) override
    {
        return m_real->put_BackgroundPalette(a);
    }
    HRESULT STDMETHODCALLTYPE get_BackgroundPalette(long* a) override
    {
        return m_real->get_BackgroundPalette(a);
    }
    HRESULT STDMETHODCALLTYPE put_Visible(long a) override { return m_real->put_Visible(a); }
    HRESULT STDMETHODCALLTYPE get_Visible(long* a) override { return m_real->get_Visible(a); }
    HRESULT STDMETHODCALLTYPE put_Left(long a) override { return m_real->put_Left(a); }
    HRESULT STDMETHODCALLTYPE get_Left(long* a) override { return m_real->get_Left(a); }
    HRESULT STDMETHODCALLTYPE put_Width(long a) override { return m_real->put_Width(a); }
    HRESULT STDMETHODCALLTYPE get_Width(long* a) override { return m_real->get_Width(a); }
    HRESULT STDMETHODCALLTYPE put_Top(long a) override { return m_real->put_Top(a); }
    HRESULT STDMETHODCALLTYPE get_Top(long* a) override { return m_real->get_Top(a); }
    HRESULT STDMETHODCALLTYPE put_Height(long a) override { return m_real->put_Height(a); }
    HRESULT STDMETHODCALLTYPE get_Height(long* a) override { return m_real->get_Height(a); }
    // Owner, style, position and the like are not logged, so videoWindowCalls holds just
    // full-screen, message-drain and foreground calls.
    HRESULT STDMETHODCALLTYPE put_Owner(OAHWND a) override { return m_real->put_Owner(a); }
    HRESULT STDMETHODCALLTYPE get_Owner(OAHWND* a) override { return m_real->get_Owner(a); }
    HRESULT STDMETHODCALLTYPE get_MessageDrain(OAHWND* a) override
    {
        return m_real->get_MessageDrain(a);
    }
    HRESULT STDMETHODCALLTYPE get_BorderColor(long* a) override
    {
        return m_real->get_BorderColor(a);
    }
    HRESULT STDMETHODCALLTYPE put_BorderColor(long a) override
    {
        return m_real->put_BorderColor(a);
    }
    HRESULT STDMETHODCALLTYPE NotifyOwnerMessage(OAHWND a, long b, LONG_PTR c, LONG_PTR d) override
    {
        return m_real->NotifyOwnerMessage(a, b, c, d);
    }
    HRESULT STDMETHODCALLTYPE SetWindowPosition(long a, long b, long c, long d) override
    {
        return m_real->SetWindowPosition(a, b, c, d);
    }
    HRESULT STDMETHODCALLTYPE GetWindowPosition(long* a, long* b, long* c, long* d) override
    {
        return m_real->GetWindowPosition(a, b, c, d);
    }
    HRESULT STDMETHODCALLTYPE GetMinIdealImageSize(long* a, long* b) override
    {
        return m_real->GetMinIdealImageSize(a, b);
    }
    HRESULT STDMETHODCALLTYPE GetMaxIdealImageSize(long* a, long* b) override
    {
        return m_real->GetMaxIdealImageSize(a, b);
    }
    HRESULT STDMETHODCALLTYPE GetRestorePosition(long* a, long* b, long* c, long* d) override
    {
        return m_real->GetRestorePosition(a, b, c, d);
    }
    HRESULT STDMETHODCALLTYPE HideCursor(long a) override { return m_real->HideCursor(a); }
    HRESULT STDMETHODCALLTYPE IsCursorHidden(long* a) override { return m_real->IsCursorHidden(a); }

private:
    void Note(const char* what, long value)
    {
        // Entries have the form name, space, decimal value, in order of call:
        // SetWindowForeground(1) adds "SetWindowForeground 1".
        m_script->videoWindowCalls.push_back(std::string(what) + " " + std::to_string(value));
    }

    // No reference is counted: the face is part of its owner, and a counted pointer would keep the
    // owner alive for good.
    ForwardingGraph* m_owner;
    GraphScript* m_script;
    IVideoWindow* m_real = nullptr;
};

// Takes over one reference to the real graph and one to its media control. The destructor is
// private, so the object can live only on the heap and ends through its own Release.
class ForwardingGraph final : public IGraphBuilder {
public:
    ForwardingGraph(IGraphBuilder* real, IMediaControl* realControl, GraphScript* script)
        : m_real(real), m_realControl(realControl), m_control(this, realControl, script),
          m_videoWindow(this, script), m_script(script)
    {
        ++m_script->graphsCreated;
        ++m_script->graphsAlive;
        // currentRealGraph is lent without a reference, so that a test looking at it does not
        // disturb the count taken at destruction.
        m_script->currentRealGraph = m_real;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // The refusal list comes before everything, the graph's own interfaces included. The
        // factory also fetches its result here, so refusing the interface a caller creates the
        // graph with makes the creation fail with E_NOINTERFACE.
        const auto& refused = m_script->refused;
        if (std::find(refused.begin(), refused.end(), iid) != refused.end())
            return E_NOINTERFACE;
        // COM compares objects by their IUnknown pointer, so this must be the same address
        // whichever face was asked.
        if (iid == IID_IUnknown || iid == IID_IFilterGraph || iid == IID_IGraphBuilder) {
            *out = static_cast<IGraphBuilder*>(this);
            AddRef();
            return S_OK;
        }
        if (iid == IID_IMediaControl) {
            *out = static_cast<IMediaControl*>(&m_control);
            AddRef();
            return S_OK;
        }
        if (iid == IID_IVideoWindow && m_script->scriptedFullScreen)
            return VideoWindow(out);
        // Other interfaces come from the real graph and are counted there: a caller that still
        // holds one, such as IMediaEvent, when this wrapper dies keeps the real graph alive, and
        // realRefsLeftAtLastDestruction shows it.
        return m_real->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* filter, LPCWSTR name) override
    {
        return m_real->AddFilter(filter, name);
    }
    HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter* filter) override
    {
        return m_real->RemoveFilter(filter);
    }
    HRESULT STDMETHODCALLTYPE EnumFilters(IEnumFilters** filters) override
    {
        return m_real->EnumFilters(filters);
    }
    HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR name, IBaseFilter** filter) override
    {
        return m_real->FindFilterByName(name, filter);
    }
    HRESULT STDMETHODCALLTYPE ConnectDirect(IPin* out, IPin* in,
                                            const AM_MEDIA_TYPE* type) override
    {
        return m_real->ConnectDirect(out, in, type);
    }
    HRESULT STDMETHODCALLTYPE Reconnect(IPin* pin) override { return m_real->Reconnect(pin); }
    HRESULT STDMETHODCALLTYPE Disconnect(IPin* pin) override { return m_real->Disconnect(pin); }
    HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() override
    {
        return m_real->SetDefaultSyncSource();
    }
    HRESULT STDMETHODCALLTYPE Connect(IPin* out, IPin* in) override
    {
        return m_real->Connect(out, in);
    }
    HRESULT STDMETHODCALLTYPE Render(IPin* out) override { return m_real->Render(out); }
    HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR file, LPCWSTR playList) override
    {
        return m_real->RenderFile(file, playList);
    }
    HRESULT STDMETHODCALLTYPE AddSourceFilter(LPCWSTR file, LPCWSTR name,
                                              IBaseFilter** filter) override
    {
        return m_real->AddSourceFilter(file, name, filter);
    }
    HRESULT STDMETHODCALLTYPE SetLogFile(DWORD_PTR file) override
    {
        return m_real->SetLogFile(file);
    }
    HRESULT STDMETHODCALLTYPE Abort() override { return m_real->Abort(); }
    HRESULT STDMETHODCALLTYPE ShouldOperationContinue() override
    {
        return m_real->ShouldOperationContinue();
    }

private:
    // Fetches the real window on the first request and reuses it afterwards. After a failure
    // nothing is attached, so a later request tries again. The caller's reference is counted on
    // the graph.
    HRESULT VideoWindow(void** out)
    {
        if (!m_videoWindow.Attached()) {
            IVideoWindow* real = nullptr;
            HRESULT hr = m_real->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&real));
            if (FAILED(hr))
                return hr;
            m_videoWindow.Attach(real);
        }
        *out = static_cast<IVideoWindow*>(&m_videoWindow);
        AddRef();
        return S_OK;
    }

    // The wrapper's own references to the real control and window go first, because they count on
    // the real graph. What the final Release then returns is the number of references held by
    // others, 0 if none leaked.
    ~ForwardingGraph()
    {
        m_realControl->Release();
        m_videoWindow.Detach();
        m_script->currentRealGraph = nullptr;
        m_script->realRefsLeftAtLastDestruction = m_real->Release();
        --m_script->graphsAlive;
    }

    ULONG m_refs = 1;
    IGraphBuilder* m_real;
    IMediaControl* m_realControl;
    ControlFace m_control;
    VideoWindowFace m_videoWindow;
    GraphScript* m_script;
};

// Queries on a face end in the graph's QueryInterface, so from any face a caller reaches the same
// set and meets the same refusals.
HRESULT VideoWindowFace::QueryInterface(REFIID iid, void** out)
{
    return m_owner->QueryInterface(iid, out);
}
ULONG VideoWindowFace::AddRef()
{
    return m_owner->AddRef();
}
// This may delete the graph and with it this face, so no member may be touched after the call.
ULONG VideoWindowFace::Release()
{
    return m_owner->Release();
}

HRESULT ControlFace::QueryInterface(REFIID iid, void** out)
{
    return m_owner->QueryInterface(iid, out);
}
ULONG ControlFace::AddRef()
{
    return m_owner->AddRef();
}
ULONG ControlFace::Release()
{
    return m_owner->Release();
}

// Lives as long as the registration; COM's references to it are not counted.
class ForwardingGraphFactory final : public IClassFactory {
public:
    ForwardingGraphFactory(IClassFactory* real, GraphScript* script)
        : m_real(real), m_script(script)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed answers: 2 and 1 never signal a last release, and only the registration deletes the
    // factory.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Refused because the wrapper answers IUnknown itself and has no way to defer to an outer
        // object.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IGraphBuilder* real = nullptr;
        HRESULT hr = m_real->CreateInstance(nullptr, IID_IGraphBuilder,
                                            reinterpret_cast<void**>(&real));
        if (FAILED(hr))
            return hr;
        IMediaControl* realControl = nullptr;
        // Fetched before the wrapper exists so that ControlFace never lacks a real control. On
        // failure the graph just made is released, as nobody else holds it.
        hr = real->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&realControl));
        if (FAILED(hr)) {
            real->Release();
            return hr;
        }
        auto* graph = new ForwardingGraph(real, realControl, m_script);
        // The new graph counts 1; a successful query makes it 2 and Release leaves the caller's 1.
        // If the query is refused, Release reaches 0 and deletes the wrapper, though graphsCreated
        // has gone up.
        hr = graph->QueryInterface(iid, out);
        graph->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    IClassFactory* m_real;
    GraphScript* m_script;
};

} // namespace

ForwardingGraphRegistration::ForwardingGraphRegistration(GraphScript* script)
{
    // Wine's own graph class, straight from its server, so that our registration does not
    // answer our own request.
    m_quartz = LoadLibraryW(L"quartz.dll");
    FARPROC entry = m_quartz ? GetProcAddress(m_quartz, "DllGetClassObject") : nullptr;
    // Each early return leaves the COM registration undone; the destructor checks what was reached
    // before undoing it.
    if (!entry)
        return;
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    GetClassObject getClassObject;
    // memcpy changes the pointer's type without a cast between unrelated function types, and needs
    // both to have the same size.
    static_assert(sizeof(getClassObject) == sizeof(entry), "function pointers");
    std::memcpy(&getClassObject, &entry, sizeof(entry));
    if (FAILED(getClassObject(CLSID_FilterGraph, IID_IClassFactory,
                              reinterpret_cast<void**>(&m_realFactory))))
        return;
    m_factory = new ForwardingGraphFactory(m_realFactory, script);
    // REGCLS_MULTIPLEUSE lets one registration serve any number of graphs. COM must be initialized
    // on this thread by now. A cookie of 0 means that there is nothing to revoke.
    if (FAILED(CoRegisterClassObject(CLSID_FilterGraph, m_factory, CLSCTX_INPROC_SERVER,
                                     REGCLS_MULTIPLEUSE, &m_cookie)))
        m_cookie = 0;
}

// Undone in reverse: COM lets go of the factory before it is deleted, and the real factory is
// released while its code in quartz.dll is still loaded.
ForwardingGraphRegistration::~ForwardingGraphRegistration()
{
    if (m_cookie)
        CoRevokeClassObject(m_cookie);
    // The cast gives delete the concrete class, as COM interfaces have no virtual destructor; null
    // is allowed.
    delete static_cast<ForwardingGraphFactory*>(m_factory);
    if (m_realFactory)
        m_realFactory->Release();
    if (m_quartz)
        FreeLibrary(m_quartz);
}

} // namespace videotest
