// What the browser's files share (os/web): the page's JavaScript (library.js) and
// the event queue.
#pragma once

#include "os/os.h"

extern "C" {
// library.js
void vxweb_screen_size(int* width, int* height);
int vxweb_fullscreen(int on);  // asks for it or leaves it; answers whether the page is full screen now
int vxweb_pointer_lock(int on);
int vxweb_has_focus(void);
void vxweb_presented(void);
void vxweb_wait(int ms);       // yields to the page for `ms` ms, or (ms < 0) until its next animation frame
int vxweb_sound_open(int rate, int frames);
void vxweb_sound_close(void);
int vxweb_message_box(const char* title, const char* text);
void vxweb_enable_gl_extensions(void);  // every extension the canvas's WebGL context offers
void vxweb_lose_gl_context(int lost);    // WEBGL_lose_context: lose (1) or ask it back (0)
}

namespace vxos {

// Starts listening to the page (once).
void StartEvents();
// Hands an event to the watches now and queues it for the next PumpEvents.
void Deliver(const Event& event);
// The only window's id.
const uint32_t kCanvasId = 1;
// DirectInput's code for a KeyboardEvent.code, 0 for none (keymap.cpp).
uint8_t KeyCodeToDik(const char* code);

}  // namespace vxos
