// The overlay's texts and how each is placed. Page texts are Windows-1252.
#include "overlay/TextOverlay.h"

#include <cstdio>
#include <cstring>

#include "game/Car.h"

namespace {

// CopyText copies each text, null included, into its array from TextOverlay.h. kHint's 21
// characters give M = 22, which fills m_hintText[22] exactly, and a text longer than its array
// fails the static_assert at compile time.
const char kHint[] = "Press H for help menu";
const char kHelp[] =
    "HELP MENU \n \n \n P - To Switch Between Man / Car mode \n F9 - For Car Setup \n F11 - For Man Setup \n ";
const char kCarSetup[] =
    "CAR SETUP\t\n\n\n F1 - Vue cam\xE9ra fixe pointant sur la voiture \n F2 - Vue de haut \n"
    " F3 - Vue de l'arri\xE8re \n F4 - Vue de haut cam\xE9ra fixe \n F5 - Vue de haut cam\xE9ra mobile \n"
    " F6 - Vue lat\xE9rale droite \n F7 - Vue lat\xE9rale gauche \n F8 - Vue subjective (instable) ";
const char kManSetup[] = "MAN SETUP \n\n\n F1 - Vue cam\xE9ra fixe pointant sur l'objet \n F2 - Vue subjective \n ";

const D3DCOLOR kWhite = 0xFFFFFFFF;
const D3DCOLOR kBlack = 0xFF000000;

// All M bytes are copied, the null included. Field bytes past M keep the zeros that the
// constructor's initialiser list gave them.
template <size_t N, size_t M>
void CopyText(char (&field)[N], const char (&text)[M]) {
    static_assert(M <= N, "text longer than its field");
    memcpy(field, text, M);
}

}  // namespace

TextOverlay::TextOverlay()
    : m_font(nullptr),
      m_pointSize(12),
      m_faceName(),
      m_hintText(),
      m_helpText(),
      m_carSetupText(),
      m_manSetupText(),
      m_fpsText(),
      m_page(0) {
    CopyText(m_faceName, "Arial");
    m_statusRect = RECT{10, 0, 500, 500};
    m_pageRect = RECT{50, 50, 600, 600};
    CopyText(m_hintText, kHint);
    CopyText(m_helpText, kHelp);
    CopyText(m_carSetupText, kCarSetup);
    CopyText(m_manSetupText, kManSetup);
}

// The screen's device context is only borrowed to read LOGPIXELSY and is given back at once. At
// 120 dpi the height is -(12 * 120) / 72 = -20.
HRESULT TextOverlay::InitFont(IDirect3DDevice9* device) {
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Negative: a character (em) height in pixels. 12 pt at 96 dpi -> -16.
    const INT height = -(m_pointSize * pixelsPerInch) / 72;
    D3DXCreateFontA(device, height, 0, FW_BOLD, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, m_faceName, &m_font);
    return S_OK;
}

// Guarded because m_font is null until InitFont has created it.
void TextOverlay::OnLostDevice() {
    if (m_font) m_font->OnLostDevice();
}

void TextOverlay::OnResetDevice() {
    if (m_font) m_font->OnResetDevice();
}

// Any page outside 0..3 gives nullptr. DrawPage takes that as no page and still draws the readout.
const char* TextOverlay::GetPageText(int page) const {
    switch (page) {
        case 0: return m_hintText;
        case 1: return m_helpText;
        case 2: return m_carSetupText;
        case 3: return m_manSetupText;
        default: return nullptr;
    }
}

// The hint (page 0) shares m_statusRect with the readout, and the other pages use m_pageRect.
void TextOverlay::DrawPage(Car car) {
    // Without a font (its creation failed) there is nothing to draw with.
    if (!m_font) return;
    if (const char* page = GetPageText(m_page))
        m_font->DrawTextA(nullptr, page, -1, m_page == 0 ? &m_statusRect : &m_pageRect, DT_LEFT | DT_TOP, kWhite);
    char readout[80];
    snprintf(readout, sizeof(readout), "I=%05f ", car.GetAccelReadout());
    m_font->DrawTextA(nullptr, readout, -1, &m_statusRect, DT_BOTTOM, kWhite);
}

// Null and empty texts draw nothing. The rectangle is m_statusRect moved 20 pixels down.
void TextOverlay::DrawNote(const char* text) {
    if (!m_font || !text || !*text) return;
    RECT below = m_statusRect;  // under the hint and the frame rate
    below.top += 20;
    m_font->DrawTextA(nullptr, text, -1, &below, DT_RIGHT, kBlack);
}

// %0.f keeps no decimals, so 59.6 gives "FPS=60 ". The text is formatted before the font check, so
// GetFpsText holds the latest value even without a font.
void TextOverlay::DrawFps(float value) {
    snprintf(m_fpsText, sizeof(m_fpsText), "FPS=%0.f ", value);
    if (!m_font) return;
    m_font->DrawTextA(nullptr, m_fpsText, -1, &m_statusRect, DT_RIGHT, kBlack);
}
