// A stack of transformation matrices, each copy in its own 16-byte aligned block, combined
// with others through the dispatched multiplication (so the SSE version once it is installed).
#pragma once

#include <deque>

#include "math/Vector.h"

class MatrixStack {
public:
    MatrixStack() = default;
    // Each entry owns its block: a copy would free them twice.
    MatrixStack(const MatrixStack&) = delete;
    MatrixStack& operator=(const MatrixStack&) = delete;
    ~MatrixStack();

    // Appends an aligned copy of m (not null) as the new top. When no block can be allocated
    // an empty entry is pushed instead, so that pushes and pops stay paired; it answers Top()
    // with null and every operation on it with false. Returns whether the copy was stored.
    bool Push(const Matrix4x4* m);
    // Removes the top entry; nothing on an empty stack.
    void Pop();
    // The top matrix; null when the stack is empty or the top entry is empty.
    Matrix4x4* Top() const;

    // Each returns false, changing nothing, when there is no top matrix or m is null.
    bool LoadIdentity();
    bool LoadMatrix(const Matrix4x4* m);
    // top = top * m: with row vectors, m acts after the transformation held on top.
    bool MultMatrix(const Matrix4x4* m);
    // top = m * top: m acts first, in the top's local frame.
    bool MultMatrixLocal(const Matrix4x4* m);

private:
    std::deque<Matrix4x4*> m_entries;
};
