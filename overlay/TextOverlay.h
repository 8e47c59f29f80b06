// TextOverlay: the help and setup pages, the car's acceleration readout and the
// frame rate, drawn over the picture with one screen font.
#pragma once

#include <cstdint>

#include <d3d9.h>
#include <d3dx9.h>

class Car;

class TextOverlay {
public:
    TextOverlay();
    ~TextOverlay() {}  // the font lives until the process ends

    // Creates the 12-point bold screen font for `device`; always S_OK.
    HRESULT InitFont(IDirect3DDevice9* device);
    // Hand the device's Reset on to the font (which may hold default-pool objects).
    void OnLostDevice();
    void OnResetDevice();
    // Draws the current page and the car's readout.
    void DrawPage(Car car);
    // Formats and draws the frame rate.
    void DrawFps(float value);
    // A short line under the frame rate (a drive saved, a drive being watched).
    void DrawNote(const char* text);

    int GetPage() const { return m_page; }
    void SetPage(int page) { m_page = page; }

    // Read access for tools and tests.
    ID3DXFont* GetFont() const { return m_font; }
    const char* GetPageText(int page) const;
    const char* GetFpsText() const { return m_fpsText; }

private:
    ID3DXFont* m_font;
    int32_t m_pointSize;          // points
    char m_faceName[32];
    RECT m_statusRect;            // hint, readout and frame rate, screen pixels
    RECT m_pageRect;              // help and setup pages
    char m_hintText[22];
    char m_helpText[105];
    char m_carSetupText[264];
    char m_manSetupText[86];
    char m_fpsText[80];
    int32_t m_page;               // 0 hint, 1 help, 2 car setup, 3 man setup
};
