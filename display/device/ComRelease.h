#pragma once
// Releases a COM object the caller holds and forgets it; a null pointer is left as it is.
template <typename T>
void ReleaseCom(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}
