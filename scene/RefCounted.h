// RefCounted: the intrusive reference count shared by scene nodes, the scene
// manager and mesh resources. Objects are created on the heap with a count of 1
// (the creator's reference) and destroyed only by the Release that drops it to 0.
#pragma once

#include <cstdint>

class RefCounted {
public:
    RefCounted() : m_refCount(1) {}
    virtual ~RefCounted() {}

    void AddRef() { ++m_refCount; }
    // Drops one reference; destroys the object and answers true when none is left.
    bool Release();

    int32_t GetRefCount() const { return m_refCount; }

    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

protected:
    int32_t m_refCount;
};
