#pragma once
// Writes into pool textures that wait in system memory until a draw needs them. A writer with
// rows waiting notes itself here; the batcher lets every noted writer upload before it makes a
// draw call. Many small writes into one texture between two draws then cost one lock of that
// texture instead of one each: a lock of a texture waits for the device's own thread.

class IStagedTextureWriter {
public:
    // Brings the texture up to date with what waits; the writer is no longer noted when this
    // runs, and notes itself again for writes made afterwards.
    virtual void UploadStagedWrites() = 0;

protected:
    ~IStagedTextureWriter() = default;
};

// Notes a writer with writes waiting, once until its upload.
void NoteStagedTextureWrites(IStagedTextureWriter* writer);
// Forgets a writer whose writes are dropped (its texture goes, or the writer does).
void ForgetStagedTextureWrites(IStagedTextureWriter* writer);

namespace staged_writes_detail {
extern int g_nWaitingWriters;
void UploadAll();
} // namespace staged_writes_detail

// Every noted writer uploads. In line at every draw: nothing waits almost always.
inline void UploadStagedTextureWrites()
{
    if (staged_writes_detail::g_nWaitingWriters != 0)
        staged_writes_detail::UploadAll();
}
