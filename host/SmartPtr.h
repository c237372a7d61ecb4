#pragma once
// The host framework's reference-counted pointer. The host creates these and hands them to the
// module inside containers, so the layout (vtable, storage policy, pointee, count) is shared.

namespace Tav {

struct DefaultStorage {};
struct DefaultDestructor {};

// Count policy: one int on the standard heap, shared by every copy. Not atomic.
struct DefaultRefCount {
    // Gives the count that remains after the decrement; 0 when there was no count. The block is
    // freed, and forgotten, when the count reaches 0.
    // Kept out of line: inlined into two copies' destructors, GCC cannot see that only the
    // last one frees the block and warns of a use after free.
    __attribute__((noinline)) static int Release(int*& count)
    {
        if (!count)
            return 0;
        int remaining = --*count;
        if (remaining == 0)
            delete count;
        count = nullptr;
        return remaining;
    }
};

template <class T, class Storage = DefaultStorage, class Destructor = DefaultDestructor>
class BasePtr {
public:
    virtual ~BasePtr() {}
};

template <class T, class RefCount = DefaultRefCount, class Storage = DefaultStorage,
          class Destructor = DefaultDestructor>
class SmartPtr : public BasePtr<T, Storage, Destructor> {
public:
    SmartPtr() = default;
    // Takes ownership of `object` with a new count of 1.
    explicit SmartPtr(T* object) : m_pObject(object), m_pCount(object ? new int(1) : nullptr) {}
    // Adopts a pointee with the count block it already has (null: no count).
    SmartPtr(T* object, int* count) : m_pObject(object), m_pCount(count) {}
    // A pointer handed out without a count gets one on its first copy, so that the two copies
    // share the pointee instead of both deleting it.
    SmartPtr(const SmartPtr& other) : m_pObject(other.m_pObject)
    {
        if (other.m_pObject && !other.m_pCount)
            other.m_pCount = new int(1);
        m_pCount = other.m_pCount;
        if (m_pCount)
            ++*m_pCount;
    }
    SmartPtr& operator=(const SmartPtr& other)
    {
        if (this != &other) {
            SmartPtr copy(other);
            Swap(copy);
        }
        return *this;
    }
    ~SmartPtr() override { Reset(); }

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }
    // The count shared by the copies, or 0 when the pointer has none.
    int UseCount() const { return m_pCount ? *m_pCount : 0; }

    // Releases this copy: the pointee is deleted when the count reached 0, or when there was
    // no count at all.
    void Reset()
    {
        bool hadCount = m_pCount != nullptr;
        int remaining = RefCount::Release(m_pCount);
        if (!hadCount || remaining == 0)
            delete m_pObject;
        m_pObject = nullptr;
    }

    void Swap(SmartPtr& other)
    {
        T* object = m_pObject;
        int* count = m_pCount;
        m_pObject = other.m_pObject;
        m_pCount = other.m_pCount;
        other.m_pObject = object;
        other.m_pCount = count;
    }

private:
    Storage m_Storage;
    T* m_pObject = nullptr;
    mutable int* m_pCount = nullptr;
};

static_assert(sizeof(SmartPtr<int>) == 16, "vtable, storage policy, pointee, count");

} // namespace Tav
