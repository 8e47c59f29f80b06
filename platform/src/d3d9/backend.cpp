// The one place that chooses the device's backend.
#include "d3d9/backend.h"

#include "d3d9/ffbackend.h"

namespace vxplat {

MadeBackend MakeBackend(HWND window, D3DState* state) {
    MadeBackend made;
    made.context = CreateGlContext(window, GlApi::Compatibility21);
    if (!made.context) return made;
    MakeGlContextCurrent(made.context);
    made.backend = new FixedFunctionBackend(made.context, state);
    if (!made.backend->Init()) {
        delete made.backend;
        DestroyGlContext(made.context);
        return MadeBackend();
    }
    return made;
}

}  // namespace vxplat
