// GL call counter.
#include "GlCallCounter.h"

#include <epoxy/gl.h>

namespace {

// Counts by function name. Every Hook shares this map, and GlCallCounter reads and clears it.
// There is one map for the whole process, so a second live counter would share and clear the same
// counts.
std::map<std::string, int> g_calls;

// One counting stand-in per libepoxy entry point. An entry point not used yet is
// libepoxy's resolver, which replaces itself when called: the stand-in is put back
// after every call.
template <auto Slot>
struct Hook;
// Matches a slot that holds a pointer to a void function, deducing its parameter types so that
// Call takes the same arguments.
template <typename... A, void (**Slot)(A...)>
struct Hook<Slot> {
    // real keeps whatever the slot held at Install, which Remove writes back.
    static inline void (*real)(A...) = nullptr;
    static inline const char* name = nullptr;
    static void Call(A... a) {
        ++g_calls[name];
        real(a...);
        *Slot = &Call;
    }
    // The name pointer is stored as is. The macro below passes string literals, so it stays valid.
    static void Install(const char* n) {
        name = n;
        real = *Slot;
        *Slot = &Call;
    }
    static void Remove() { *Slot = real; }
};

// Everything the device's renderers send to GL for a draw.
#define VX_COUNTED_GL(X)                                                                                            \
    X(glEnable) X(glDisable) X(glEnableClientState) X(glDisableClientState) X(glActiveTexture)                       \
    X(glClientActiveTexture) X(glBindTexture) X(glBindBuffer) X(glBufferData) X(glBufferSubData) X(glMatrixMode)     \
    X(glLoadMatrixf) X(glMultMatrixf) X(glLoadIdentity) X(glMaterialfv) X(glMaterialf) X(glColorMaterial)            \
    X(glColor4f) X(glNormal3f) X(glLightfv) X(glLightf) X(glLightModelfv) X(glLightModeli) X(glTexEnvi)              \
    X(glTexEnvf) X(glTexEnvfv) X(glTexParameteri) X(glTexParameterf) X(glVertexPointer) X(glNormalPointer)           \
    X(glColorPointer) X(glSecondaryColorPointer) X(glTexCoordPointer) X(glDepthFunc) X(glDepthMask) X(glBlendFunc)   \
    X(glBlendEquation) X(glAlphaFunc) X(glFrontFace) X(glShadeModel) X(glPolygonMode) X(glViewport)                  \
    X(glDepthRange) X(glColorMask) X(glScissor) X(glDrawArrays) X(glDrawElements) X(glDrawElementsBaseVertex)       \
    X(glUseProgram) X(glUniformMatrix4fv) X(glUniform4fv) X(glUniform1i) X(glBindVertexArray) X(glGenVertexArrays)    \
    X(glVertexAttribPointer) X(glEnableVertexAttribArray) X(glBindSampler) X(glGenSamplers) X(glSamplerParameteri)    \
    X(glSamplerParameterf) X(glLinkProgram) X(glDepthRangef)

}  // namespace

// Installs one hook per listed function, then empties the shared counts.
GlCallCounter::GlCallCounter() {
#define VX_INSTALL(fn) Hook<&epoxy_##fn>::Install(#fn);
    VX_COUNTED_GL(VX_INSTALL)
#undef VX_INSTALL
    Clear();
}

// Restores every slot to its saved value. A slot that held libepoxy's resolver gets the resolver
// back.
GlCallCounter::~GlCallCounter() {
#define VX_REMOVE(fn) Hook<&epoxy_##fn>::Remove();
    VX_COUNTED_GL(VX_REMOVE)
#undef VX_REMOVE
}

void GlCallCounter::Clear() { g_calls.clear(); }

// The sum of all counts since the last Clear, 0 straight after a Clear.
int GlCallCounter::Total() const {
    int total = 0;
    for (const auto& call : g_calls) total += call.second;
    return total;
}

const std::map<std::string, int>& GlCallCounter::Calls() const { return g_calls; }
