#pragma once
// The list of recently played sounds that the overlay's page 5 shows, oldest first.
#include <deque>
#include <string>

constexpr size_t kMaxRecentSounds = 25;

// A sound that repeats the newest entry (the two agree without case over the shorter length)
// replaces it, counting the repeats after the first play in brackets: name[1], name[2], ...
// Any other sound is appended; beyond 25 entries the oldest goes. Null is ignored.
void RecordRecentSound(std::deque<std::wstring>& sounds, const wchar_t* name);
