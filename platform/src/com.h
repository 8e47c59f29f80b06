// Reference counting shared by the layer's COM objects: one reference at creation,
// deleted as the last is released. Each object answers QueryInterface itself.
#pragma once

#include <windows.h>

namespace vxplat {

template <class Interface>
class Counted : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

protected:
    Counted() = default;
    virtual ~Counted() = default;

    ULONG m_refs = 1;
};

}  // namespace vxplat
