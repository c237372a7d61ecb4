#include "RecentSounds.h"

#include <climits>
#include <cstdlib>

#include "WideFormat.h"

void RecordRecentSound(std::deque<std::wstring>& sounds, const wchar_t* name)
{
    if (!name)
        return;
    if (sounds.empty() || !PrefixEqualsNoCase(sounds.back().c_str(), name)) {
        sounds.push_back(name);
    } else {
        // The count is the number between the newest entry's first "[" and the first "]" after
        // it; text that is no number counts as 0.
        std::wstring& newest = sounds.back();
        const size_t open = newest.find(L'[');
        const size_t close = open == std::wstring::npos ? open : newest.find(L']', open);
        if (close == std::wstring::npos) {
            newest = std::wstring(name) + L"[1]";
        } else {
            const std::wstring between = newest.substr(open + 1, close - open - 1);
            const int repeats = _wtoi(between.c_str());
            const int next = repeats < INT_MAX ? repeats + 1 : repeats;
            std::wstring entry;
            FormatW(entry, L"%s[%d]", name, next);
            newest = entry;
        }
    }
    if (sounds.size() > kMaxRecentSounds)
        sounds.pop_front();
}
