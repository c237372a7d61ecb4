#include "StagedTextureWrites.h"

namespace {

// Few writers exist (the glyph cache's textures); plain data, so that writers destroyed at
// unload may still forget themselves whatever the order of destruction.
constexpr int kMaxWriters = 16;
IStagedTextureWriter* s_Writers[kMaxWriters];

IStagedTextureWriter* TakeWriter(int index)
{
    using staged_writes_detail::g_nWaitingWriters;
    IStagedTextureWriter* writer = s_Writers[index];
    for (int j = index + 1; j < g_nWaitingWriters; ++j)
        s_Writers[j - 1] = s_Writers[j];
    --g_nWaitingWriters;
    return writer;
}

} // namespace

namespace staged_writes_detail {

int g_nWaitingWriters = 0;

void UploadAll()
{
    // An upload may note writers again; they upload in the same call.
    while (g_nWaitingWriters > 0)
        TakeWriter(g_nWaitingWriters - 1)->UploadStagedWrites();
}

} // namespace staged_writes_detail

using staged_writes_detail::g_nWaitingWriters;

void NoteStagedTextureWrites(IStagedTextureWriter* writer)
{
    if (!writer)
        return;
    for (int i = 0; i < g_nWaitingWriters; ++i)
        if (s_Writers[i] == writer)
            return;
    // No room to wait: the oldest writer uploads now.
    if (g_nWaitingWriters == kMaxWriters)
        TakeWriter(0)->UploadStagedWrites();
    s_Writers[g_nWaitingWriters++] = writer;
}

void ForgetStagedTextureWrites(IStagedTextureWriter* writer)
{
    for (int i = 0; i < g_nWaitingWriters; ++i)
        if (s_Writers[i] == writer) {
            TakeWriter(i);
            return;
        }
}
