/*
 * Each push copies a matrix into a fresh aligned block, and the load and multiply operations then
 * rewrite the top block in place. The deque holds bare pointers, so Pop frees the block before
 * dropping its entry, and the destructor empties the stack through Pop. Products go through the
 * dispatched function table, where operand order decides which transformation acts first.
 */
#include "math/MatrixStack.h"

#include <cstdint>
#include <new>

#include "math/MathDispatch.h"
#include "math/Matrix.h"

namespace {

// A block holds the matrix at its first 16-byte boundary strictly after the block's start;
// the byte just before the matrix says how far that is (1 to 16).
const size_t kBlockSize = sizeof(Matrix4x4) + 16;

Matrix4x4* AllocateAligned()
{
    unsigned char* block = new (std::nothrow) unsigned char[kBlockSize];
    if (!block)
        return nullptr;
    // A block address ending in hex digit 8 gives offset 8; an aligned one gives 16 rather than 0,
    // which leaves room for the offset byte inside the block.
    const unsigned offset = 16 - static_cast<unsigned>(reinterpret_cast<uintptr_t>(block) % 16);
    block[offset - 1] = static_cast<unsigned char>(offset);
    return reinterpret_cast<Matrix4x4*>(block + offset);
}

void FreeAligned(Matrix4x4* m)
{
    // Pop passes null here for an entry whose allocation failed.
    if (!m)
        return;
    unsigned char* matrix = reinterpret_cast<unsigned char*>(m);
    delete[] (matrix - matrix[-1]);
}

} // namespace

MatrixStack::~MatrixStack()
{
    while (!m_entries.empty())
        Pop();
}

bool MatrixStack::Push(const Matrix4x4* m)
{
    Matrix4x4* copy = AllocateAligned();
    if (copy)
        *copy = *m;
    m_entries.push_back(copy);
    return copy != nullptr;
}

void MatrixStack::Pop()
{
    if (m_entries.empty())
        return;
    FreeAligned(m_entries.back());
    m_entries.pop_back();
}

Matrix4x4* MatrixStack::Top() const { return m_entries.empty() ? nullptr : m_entries.back(); }

bool MatrixStack::LoadIdentity()
{
    Matrix4x4* top = Top();
    if (!top)
        return false;
    MatrixIdentity(top);
    return true;
}

bool MatrixStack::LoadMatrix(const Matrix4x4* m)
{
    Matrix4x4* top = Top();
    if (!top || !m)
        return false;
    *top = *m;
    return true;
}

bool MatrixStack::MultMatrix(const Matrix4x4* m)
{
    Matrix4x4* top = Top();
    if (!top || !m)
        return false;
    // The output is also the left operand, so the installed routine must accept such aliasing.
    GetMathFunctionTable().multiply(top, m, top);
    return true;
}

bool MatrixStack::MultMatrixLocal(const Matrix4x4* m)
{
    Matrix4x4* top = Top();
    if (!top || !m)
        return false;
    GetMathFunctionTable().multiply(m, top, top);
    return true;
}
