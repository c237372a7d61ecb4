#pragma once
// A filter graph for the tests that need DirectShow answers a real graph will not give on
// request: a Run or Stop that fails, S_FALSE where the real graph says S_OK, a missing
// interface. While a ForwardingGraphRegistration lives, CoCreateInstance(CLSID_FilterGraph) in
// this process gives a graph builder that forwards every call to a real Wine graph, except
// where the script says otherwise; every other interface is the real graph's own.
#include <windows.h>
#include <dshow.h>
#include <string>
#include <vector>

namespace videotest {

enum class Answer {
    Forward,            // the real graph's answer
    Fail,               // E_FAIL, without asking the real graph
    ForwardAsSFalse,    // the real graph does it; a success is reported as S_FALSE
};

struct GraphScript {
    Answer run = Answer::Forward;
    Answer pause = Answer::Forward;
    Answer stop = Answer::Forward;
    std::vector<IID> refused;      // QueryInterface gives E_NOINTERFACE for these
    // Wine's video window has no full-screen mode: when set, the graph's IVideoWindow keeps a
    // full-screen flag of its own and notes the calls below instead of forwarding them.
    bool scriptedFullScreen = false;

    // What happened.
    int graphsCreated = 0;
    int graphsAlive = 0;
    ULONG realRefsLeftAtLastDestruction = ~0u;  // 0 when nothing else held the real graph
    IGraphBuilder* currentRealGraph = nullptr;   // not owned; valid while a graph is alive
    long fullScreenMode = 0;                     // OAFALSE or OATRUE, with scriptedFullScreen
    // "FullScreenMode <mode>", "MessageDrain <window>", "SetWindowForeground <focus>".
    std::vector<std::string> videoWindowCalls;
};

class ForwardingGraphRegistration {
public:
    explicit ForwardingGraphRegistration(GraphScript* script);
    ~ForwardingGraphRegistration();
    ForwardingGraphRegistration(const ForwardingGraphRegistration&) = delete;
    ForwardingGraphRegistration& operator=(const ForwardingGraphRegistration&) = delete;

    // Registered, and Wine's own graph class found to forward to.
    bool Active() const { return m_cookie != 0; }

private:
    HMODULE m_quartz = nullptr;
    IClassFactory* m_realFactory = nullptr;
    IClassFactory* m_factory = nullptr;
    DWORD m_cookie = 0;
};

} // namespace videotest
