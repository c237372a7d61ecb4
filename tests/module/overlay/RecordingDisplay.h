#pragma once
// A display that draws nothing: it records the scene brackets and the text and rectangle draws
// that the debug overlay makes, and answers every other operation with an empty result.
#include <windows.h>
#include <d3d9.h>

#include <functional>
#include <string>
#include <vector>

#include "display/IDisplay.h"
#include "tests/support/NullDisplay.h"

namespace overlaytest {

struct DisplayCall {
    std::string what;     // "BeginScene", "EndScene", "Text", "TextW" or "FillRect"
    float x = 0, y = 0, width = 0, height = 0;
    std::string text;     // Text: the narrow (GBK) text
    std::wstring wide;    // TextW: the wide text
    D3DCOLOR color = 0;
    int size = 0;
    DWORD flags = 0;
    bool overlays = false;   // EndScene
};

class RecordingDisplay final : public testsupport::NullDisplay {
public:
    HRESULT beginSceneResult = S_OK;
    std::vector<DisplayCall> calls;
    // Called from inside every text and rectangle draw, with the call just recorded: what the
    // overlay holds while it draws can be looked at there.
    std::function<void(const DisplayCall&)> whileDrawing;

    // The calls named `what`, in order.
    std::vector<DisplayCall> Calls(const std::string& what) const
    {
        std::vector<DisplayCall> out;
        for (const DisplayCall& call : calls)
            if (call.what == what)
                out.push_back(call);
        return out;
    }
    std::vector<std::string> Sequence() const
    {
        std::vector<std::string> out;
        for (const DisplayCall& call : calls)
            out.push_back(call.what);
        return out;
    }

    HRESULT BeginScene() override
    {
        Record("BeginScene");
        return beginSceneResult;
    }
    HRESULT EndScene(bool overlays) override
    {
        Record("EndScene").overlays = overlays;
        return S_OK;
    }
    void DrawText(float x, float y, const char* text, D3DCOLOR color, int size,
                  DWORD flags) override
    {
        DisplayCall& call = Record("Text", x, y, color, size, flags);
        call.text = text ? text : "(null)";
        Drawn(call);
    }
    void DrawTextW(float x, float y, const wchar_t* text, D3DCOLOR color, int size,
                   DWORD flags) override
    {
        DisplayCall& call = Record("TextW", x, y, color, size, flags);
        call.wide = text ? text : L"(null)";
        Drawn(call);
    }
    void FillRect(float x, float y, float width, float height, D3DCOLOR color) override
    {
        DisplayCall& call = Record("FillRect", x, y, color, 0, 0);
        call.width = width;
        call.height = height;
        Drawn(call);
    }

private:
    void Drawn(const DisplayCall& call)
    {
        if (whileDrawing)
            whileDrawing(call);
    }
    DisplayCall& Record(const char* what, float x = 0, float y = 0, D3DCOLOR color = 0,
                        int size = 0, DWORD flags = 0)
    {
        DisplayCall call;
        call.what = what;
        call.x = x;
        call.y = y;
        call.color = color;
        call.size = size;
        call.flags = flags;
        calls.push_back(call);
        return calls.back();
    }
};

} // namespace overlaytest
