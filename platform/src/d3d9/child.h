// Resources made by a device. The device keeps them on a list so that, when it is
// destroyed first, each one drops its GL objects while the context still exists and
// later calls on it touch no GL.
#pragma once

namespace vxplat {

class Device;

class DeviceChild {
public:
    virtual void OnDeviceDestroyed() = 0;

protected:
    DeviceChild() = default;
    ~DeviceChild() = default;

private:
    friend class Device;
    DeviceChild* m_prevChild = nullptr;
    DeviceChild* m_nextChild = nullptr;
};

}  // namespace vxplat
