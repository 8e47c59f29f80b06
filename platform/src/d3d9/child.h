// Resources made by a device. The device keeps them on a list so that, when it is
// destroyed first, each one drops its GL objects while the context still exists and
// later calls on it touch no GL; and so that, when a lost context comes back empty,
// each one makes its GL objects again from its system-memory copy. The list also
// tells Reset whether anything of the default pool is still alive.
#pragma once

#include <d3d9.h>

namespace vxplat {

class Device;

class DeviceChild {
public:
    virtual void OnDeviceDestroyed() = 0;
    virtual void OnContextRestored() = 0;
    virtual D3DPOOL Pool() const = 0;
    virtual ULONG References() const = 0;

protected:
    DeviceChild() = default;
    ~DeviceChild() = default;

private:
    friend class Device;
    DeviceChild* m_prevChild = nullptr;
    DeviceChild* m_nextChild = nullptr;
};

}  // namespace vxplat
