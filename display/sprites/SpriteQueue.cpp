/*
 * Batches sprite work into two fixed arrays, commands and staged vertices. AddDraw copies vertices
 * into room that StageDraw reserves; StageDraw extends the last command if CanJoin finds matching
 * state and otherwise opens new ones through OpenDraw. Callbacks, target switches and clears take
 * a slot through OpenOther, which ends the run of joins. The open fields describe what a new draw
 * may join, and UpdateJoinableQuads must follow changes to them or to the counts. SetAside moves
 * commands out with their vertices, and PutBack loads them into an empty queue.
 */
#include "SpriteQueue.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "effects/IShaderConstant.h"
#include "effects/IShaderPath.h"

namespace {

// Truncation toward zero that stays defined for positions no int can hold.
int TruncateToInt(float value)
{
    // Written as a negated comparison so that NaN lands here too and becomes 0. The limit
    // 2147483520 is the largest float below 2^31; converting a float outside the range of int is
    // undefined in C++.
    if (!(value > -2147483520.0f))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483520.0f)
        return INT32_MAX;
    return static_cast<int>(value);
}

// Compares the program's present constants with the clone held by the open command, so changing a
// constant between two draws splits them into two commands. An entry without constants counts as
// matching.
bool ConstantsMatch(const ShaderEntry* entry, IShaderConstant* openCopy)
{
    if (!entry || !entry->Constants)
        return true;
    return entry->Constants->Equals(openCopy);
}

} // namespace

SpriteQueue::SpriteQueue() = default;

SpriteQueue::~SpriteQueue() { Free(); }

// Both arrays or neither: if one allocation fails, the other is freed as well. Arrays that already
// exist are kept and emptied.
bool SpriteQueue::Allocate()
{
    if (!m_pCommands)
        m_pCommands.reset(new (std::nothrow) SpriteCommand[kMaxCommands]);
    if (!m_pStagedVertices)
        m_pStagedVertices.reset(new (std::nothrow) SpriteVertex[kMaxVertices]);
    if (!m_pCommands || !m_pStagedVertices) {
        Free();
        return false;
    }
    Clear();
    m_nOpenType = eSpriteQuads;
    m_dwOpenBlend = 0;
    m_dwOpenRenderFlags = 0;
    m_pOpenTexture = nullptr;
    m_OpenViewport = {};
    m_pOpenProgram = nullptr;
    UpdateJoinableQuads();
    return true;
}

void SpriteQueue::Free()
{
    Clear();
    m_pCommands.reset();
    m_pStagedVertices.reset();
}

// A count equal to kMaxVertices is refused as well, because the staging array is never filled
// completely. A null pointer is accepted for an empty draw.
bool SpriteQueue::IsRefused(int vertexCount, const SpriteVertex* vertices)
{
    return vertexCount < 0 || vertexCount >= kMaxVertices || (vertexCount > 0 && !vertices);
}

// Drops an incomplete last primitive: 7 vertices give 4 for quads and 6 for triangles. Other types
// count as one line of 2 vertices.
int SpriteQueue::UsedVertices(int type, int vertexCount)
{
    switch (type) {
    case eSpriteQuads:
        return vertexCount / 4 * 4;
    case eSpriteTriangles:
        return vertexCount / 3 * 3;
    default:
        return 2;
    }
}

int SpriteQueue::Primitives(int type, int usedVertices)
{
    switch (type) {
    case eSpriteQuads:
        return usedVertices / 4;
    case eSpriteTriangles:
        return usedVertices / 3;
    default:
        return 1;
    }
}

// A draw may join when it would replay under the same states as the last command. The cheap
// comparisons come first, and the constants are compared last but for the quad limit.
bool SpriteQueue::CanJoin(const SpriteDraw& draw, int primitives) const
{
    if (m_nCommandCount == 0 || m_bAppendOnly)
        return false;
    if (m_nOpenType != draw.type || m_dwOpenRenderFlags != draw.renderFlags ||
        !SameRectangle(m_OpenViewport, draw.viewport) || m_dwOpenBlend != draw.blend ||
        m_pOpenTexture != draw.FirstTexture())
        return false;
    // Lines are queued without a program, so there is none to compare.
    if (draw.type == eSpriteLines)
        return true;
    if (draw.program != m_pOpenProgram)
        return false;
    if (draw.program && (!ConstantsMatch(draw.program->GetVertexEntry(), m_pOpenVertexConstants) ||
                         !ConstantsMatch(draw.program->GetPixelEntry(), m_pOpenPixelConstants)))
        return false;
    if (draw.type == eSpriteQuads &&
        m_pCommands[m_nCommandCount - 1].nCount + primitives > kMaxQuadsPerCommand)
        return false;
    return true;
}

// A draw that does not fit into the rest of the open command is not split across it; it starts a
// new one. The division rounds up: if the limit were 100, 250 quads would need (250 + 99) / 100 =
// 3 commands.
int SpriteQueue::CommandsToOpen(const SpriteDraw& draw, int primitives) const
{
    if (CanJoin(draw, primitives))
        return 0;
    if (draw.type == eSpriteQuads && primitives > kMaxQuadsPerCommand)
        return (primitives + kMaxQuadsPerCommand - 1) / kMaxQuadsPerCommand;
    return 1;
}

// Applies the same limits as StageDraw, and the two must stay in step. A count that would be
// refused anyway returns false, since a flush would not help it.
bool SpriteQueue::NeedsFlush(const SpriteDraw& draw, int vertexCount) const
{
    if (!IsAllocated() || vertexCount < 0 || vertexCount >= kMaxVertices)
        return false;
    const int used = UsedVertices(draw.type, vertexCount);
    if (m_nStagedVertices + used >= kMaxVertices)
        return true;
    return m_nCommandCount + CommandsToOpen(draw, Primitives(draw.type, used)) > kMaxCommands;
}

// Fills the next slot and makes it the open command. The slot must hold no references, because
// HoldTextures appends to its list; Clear leaves the slots that way.
void SpriteQueue::OpenDraw(const SpriteDraw& draw)
{
    SpriteCommand& command = m_pCommands[m_nCommandCount++];
    command.nType = draw.type;
    command.nFirst = m_nStagedVertices;
    command.nCount = 0;
    command.dwBlend = draw.blend;
    command.dwRenderFlags = draw.renderFlags;
    command.Viewport = draw.viewport;
    command.bClip = draw.clip;
    command.pCallback = nullptr;
    const bool line = draw.type == eSpriteLines;
    if (!line) {
        command.HoldTextures(draw.textures, draw.textureCount);
        command.CopyProgram(draw.program);
    }

    m_nOpenType = draw.type;
    m_dwOpenBlend = draw.blend;
    m_dwOpenRenderFlags = draw.renderFlags;
    m_pOpenTexture = line ? nullptr : draw.FirstTexture();
    m_OpenViewport = draw.viewport;
    m_pOpenProgram = line ? nullptr : draw.program;
    // Borrowed pointers to the command's own clones, with no reference of their own. They must be
    // reset once the command is released.
    m_pOpenVertexConstants = command.VertexEntry.Constants;
    m_pOpenPixelConstants = command.PixelEntry.Constants;
    m_bOpenStateCurrent = true;
}

// Returns false both for a refused draw and for a full queue, so a caller that wants to flush
// first has to ask NeedsFlush.
bool SpriteQueue::AddDraw(const SpriteDraw& draw, int vertexCount, const SpriteVertex* vertices)
{
    if (IsRefused(vertexCount, vertices))
        return false;
    bool full = false;
    SpriteVertex* place = StageDraw(draw, vertexCount, &full);
    if (!place)
        return false;
    const int used = UsedVertices(draw.type, vertexCount);
    if (used > 0)
        std::memcpy(place, vertices, used * sizeof(SpriteVertex));
    if (draw.type != eSpriteLines)
        NoteStaged(place, used);
    return true;
}

// Reserves room for the whole primitives of a draw and returns it for the caller to fill. Both
// limits are tested before anything changes, so when full is set the caller can flush and make the
// same call again.
SpriteVertex* SpriteQueue::StageDraw(const SpriteDraw& draw, int vertexCount, bool* full)
{
    *full = false;
    if (!IsAllocated() || vertexCount < 0 || vertexCount >= kMaxVertices)
        return nullptr;
    const int used = UsedVertices(draw.type, vertexCount);
    const int primitives = Primitives(draw.type, used);
    if (m_nStagedVertices + used >= kMaxVertices) {
        *full = true;
        return nullptr;
    }
    const int toOpen = CommandsToOpen(draw, primitives);
    if (m_nCommandCount + toOpen > kMaxCommands) {
        *full = true;
        return nullptr;
    }

    if (toOpen == 0) {
        // Raising the count is enough because the new vertices directly follow those of the last
        // command.
        m_pCommands[m_nCommandCount - 1].nCount += primitives;
        // The draw's flags and rectangle, taken just now, are the open command's.
        m_bOpenStateCurrent = true;
    } else {
        const int perCommand = draw.type == eSpriteQuads ? kMaxQuadsPerCommand : primitives;
        // The maximum avoids a division by zero for a draw with no whole primitive.
        const int verticesPerPrimitive = used / std::max(primitives, 1);
        int done = 0;
        // Runs at least once, so an empty draw still opens a command. If the limit were 100, 250
        // quads would open three commands with counts 100, 100 and 50, starting 0, 400 and 800
        // vertices after the staged end.
        do {
            OpenDraw(draw);
            SpriteCommand& command = m_pCommands[m_nCommandCount - 1];
            command.nFirst = m_nStagedVertices + done * verticesPerPrimitive;
            command.nCount = std::min(primitives - done, perCommand);
            done += command.nCount;
        } while (done < primitives);
    }

    SpriteVertex* place = &m_pStagedVertices[m_nStagedVertices];
    m_nStagedVertices += used;
    m_nQueuedPrimitives += primitives;
    UpdateJoinableQuads();
    return place;
}

// Works out how far the staged vertices may grow by adding quads to the last command. Both ends
// equal to m_nStagedVertices mean no room, which is the answer for non-quads, for a draw with a
// program and for an append-only queue.
void SpriteQueue::UpdateJoinableQuads()
{
    m_nJoinEnd = m_nStagedVertices;
    m_nAppendEnd = m_nStagedVertices;
    m_pJoinCommand = nullptr;
    if (!IsAllocated() || m_nCommandCount == 0 || m_bAppendOnly || m_nOpenType != eSpriteQuads ||
        m_pOpenProgram)
        return;
    m_pJoinCommand = &m_pCommands[m_nCommandCount - 1];
    // Below both limits: quads per command, and a staging array that never fills up.
    const int byCommand = kMaxQuadsPerCommand - m_pJoinCommand->nCount;
    // One vertex is kept spare: with 10 places free, (10 - 1) / 4 gives 2 quads.
    const int byVertices = (kMaxVertices - 1 - m_nStagedVertices) / 4;
    m_nJoinEnd = m_nStagedVertices + 4 * std::max(0, std::min(byCommand, byVertices));
    // The append range stays empty while bounds are tracked.
    if (m_bOpenStateCurrent && !m_bTrackBounds)
        m_nAppendEnd = m_nJoinEnd;
}

// Takes a slot for a command without vertices. Changing the open type keeps later draws from
// joining a command before this one, which preserves the order of replay.
SpriteCommand* SpriteQueue::OpenOther(int type)
{
    if (!IsAllocated() || NeedsFlushForCommand())
        return nullptr;
    SpriteCommand& command = m_pCommands[m_nCommandCount++];
    command.nType = type;
    command.nFirst = 0;
    command.nCount = 0;
    command.dwBlend = 0;
    command.dwRenderFlags = 0;
    command.Viewport = {};
    command.bClip = false;
    command.pCallback = nullptr;
    m_nOpenType = type;
    m_pOpenTexture = nullptr;
    UpdateJoinableQuads();
    return &command;
}

bool SpriteQueue::AddCallback(IDisplayCommand* callback)
{
    SpriteCommand* command = OpenOther(eSpriteCallback);
    if (!command)
        return false;
    // Stored without taking a reference, so the object has to stay alive until the command is
    // replayed or dropped.
    command->pCallback = callback;
    return true;
}

bool SpriteQueue::AddSetRenderTarget(TextureHandle target)
{
    SpriteCommand* command = OpenOther(eSpriteSetRenderTarget);
    if (!command)
        return false;
    command->nCount = target;
    return true;
}

bool SpriteQueue::AddClear(D3DCOLOR color, uint32_t flags)
{
    // A second clear in a row would only paint over the first: the first one stays.
    if (IsAllocated() && m_nCommandCount > 0 && m_nOpenType == eSpriteClear && !m_bAppendOnly)
        return true;
    SpriteCommand* command = OpenOther(eSpriteClear);
    if (!command)
        return false;
    // The colour's bits travel through a signed field, so opaque white is stored as -1.
    command->nCount = static_cast<int>(color);
    command->nFirst = static_cast<int>(flags);
    return true;
}

// Releases what the used commands hold but keeps both arrays for the next batch. The constant
// pointers are reset because the clones behind them have just been released.
void SpriteQueue::Clear()
{
    if (m_pCommands) {
        for (int i = 0; i < m_nCommandCount; ++i)
            m_pCommands[i].Release();
    }
    m_nCommandCount = 0;
    m_nStagedVertices = 0;
    m_nQueuedPrimitives = 0;
    m_pOpenTexture = nullptr;
    m_pOpenVertexConstants = nullptr;
    m_pOpenPixelConstants = nullptr;
    UpdateJoinableQuads();
}

// Moves the commands from first up to but not including end. The slots stay in the queue as
// eSpriteNothing, so the indices of the other commands do not shift.
void SpriteQueue::SetAside(int first, int end, SpriteSetAside* out)
{
    if (!IsAllocated())
        return;
    for (int i = first; i < end && i < m_nCommandCount; ++i) {
        SpriteCommand& command = m_pCommands[i];
        const int vertices = command.VertexCount();
        if (vertices > 0) {
            const SpriteVertex* from = &m_pStagedVertices[command.nFirst];
            // The first vertex is rebased to the set-aside list: a command that started at 100
            // starts at 12 when the list already holds 12 vertices.
            const int at = static_cast<int>(out->vertices.size());
            out->vertices.insert(out->vertices.end(), from, from + vertices);
            command.nFirst = at;
        }
        out->commands.push_back(std::move(command));
    }
    UpdateJoinableQuads();
}

// Needs an empty queue. If the queue is in use or too small, the commands are destroyed, which
// releases their references, and 0 is returned.
int SpriteQueue::PutBack(SpriteSetAside* in)
{
    const int commands = static_cast<int>(in->commands.size());
    const int vertices = static_cast<int>(in->vertices.size());
    if (!IsAllocated() || m_nCommandCount != 0 || commands > kMaxCommands ||
        vertices > kMaxVertices) {
        in->commands.clear();
        in->vertices.clear();
        return 0;
    }
    for (int i = 0; i < commands; ++i) {
        SpriteCommand& command = m_pCommands[i];
        command = std::move(in->commands[static_cast<size_t>(i)]);
        m_nQueuedPrimitives += command.IsDraw() ? command.nCount : 0;
    }
    // Copied to the start of the staging array, so the first-vertex positions given by SetAside
    // hold without adjustment.
    if (vertices > 0)
        std::memcpy(m_pStagedVertices.get(), in->vertices.data(), vertices * sizeof(SpriteVertex));
    m_nCommandCount = commands;
    m_nStagedVertices = vertices;
    // Nothing joins the commands put back: they are the open ones no longer.
    m_nOpenType = eSpriteNothing;
    m_pOpenTexture = nullptr;
    m_pOpenVertexConstants = nullptr;
    m_pOpenPixelConstants = nullptr;
    in->commands.clear();
    in->vertices.clear();
    UpdateJoinableQuads();
    return commands;
}

void SpriteQueue::BeginBoundsTracking()
{
    m_bTrackBounds = true;
    // An inside-out box, so the first vertex sets all four sides: x = 10 is below 65535 and above
    // -65535, making left and right both 10. With no vertex it stays inside out.
    m_Bounds = {65535, 65535, -65535, -65535};
    UpdateJoinableQuads();
}

// Returns a pointer to the member, whose contents the next BeginBoundsTracking overwrites.
const BoundsRect* SpriteQueue::EndBoundsTracking()
{
    m_bTrackBounds = false;
    UpdateJoinableQuads();
    return &m_Bounds;
}

// Left and right are tested separately, as one vertex may move both. Fractions are cut toward
// zero, so 10.7 gives 10 and -3.5 gives -3. A NaN fails every comparison and leaves the box
// unchanged.
void SpriteQueue::TrackBounds(const SpriteVertex* vertices, int count)
{
    for (int i = 0; i < count; ++i) {
        const float x = vertices[i].x;
        const float y = vertices[i].y;
        if (x < static_cast<float>(m_Bounds.left))
            m_Bounds.left = TruncateToInt(x);
        if (x > static_cast<float>(m_Bounds.right))
            m_Bounds.right = TruncateToInt(x);
        if (y < static_cast<float>(m_Bounds.top))
            m_Bounds.top = TruncateToInt(y);
        if (y > static_cast<float>(m_Bounds.bottom))
            m_Bounds.bottom = TruncateToInt(y);
    }
}
