// ID3DXFont::DrawTextA: line breaking, alignment in the rectangle, clipping, and
// drawing the glyphs as pre-transformed textured quads (screen pixels).
#include "d3dx/font.h"

#include <algorithm>

namespace vxplat {

namespace {

const DWORD kTextFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const int kTabColumns = 8;  // tab stops every 8 average character widths

struct StateValue {
    DWORD id;
    DWORD value;
};

// What text drawing needs, set before drawing and put back after.
const StateValue kRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},      {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_LIGHTING, FALSE},             {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},         {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_FOGENABLE, FALSE},            {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_STENCILENABLE, FALSE},
};
struct StageValue {
    DWORD stage;
    DWORD id;
    DWORD value;
};
const StageValue kStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};
const StateValue kSamplerStates[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
};
static_assert(sizeof(kRenderStates) / sizeof(kRenderStates[0]) == 11, "one saved slot per render state");
static_assert(sizeof(kStageStates) / sizeof(kStageStates[0]) == 8, "one saved slot per stage state");
static_assert(sizeof(kSamplerStates) / sizeof(kSamplerStates[0]) == 5, "one saved slot per sampler state");

bool IsBreak(unsigned char c) { return c == '\n' || c == '\r'; }

}  // namespace

// Pen advance of one character; a tab jumps to the next stop when tabs are
// expanded and is nothing otherwise.
int D3DXFontImpl::Advance(unsigned char c, int penFromLineStart, DWORD format) const {
    if (c == '\t') {
        if (!(format & DT_EXPANDTABS)) return 0;
        const int stop = std::max(1, kTabColumns * m_metrics.averageWidth);
        return (penFromLineStart / stop + 1) * stop - penFromLineStart;
    }
    return m_glyphs[c].drawable ? m_glyphs[c].advance : 0;
}

int D3DXFontImpl::Measure(const unsigned char* text, int begin, int end, DWORD format) const {
    int pen = 0;
    for (int i = begin; i < end; ++i)
        if (!IsBreak(text[i])) pen += Advance(text[i], pen, format);
    return pen;
}

// Splits the text into lines at line breaks (unless single-line) and, with
// DT_WORDBREAK, at the last blank before the rectangle's right edge.
int D3DXFontImpl::BreakLines(const unsigned char* text, int length, const RECT& rect, DWORD format) {
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const bool wordBreak = (format & DT_WORDBREAK) && !singleLine;
    const int maxWidth = rect.right - rect.left;
    int count = 0;
    auto emit = [&](int begin, int end) {
        if (count < kMaxLines) m_lines[count++] = Line{begin, end, Measure(text, begin, end, format)};
    };
    int start = 0, pen = 0, lastBlank = -1;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (!singleLine && IsBreak(c)) {
            emit(start, i);
            if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
            start = i + 1;
            pen = 0;
            lastBlank = -1;
            continue;
        }
        const int advance = Advance(c, pen, format);
        if (wordBreak && pen + advance > maxWidth && i > start) {
            if (c == ' ') {  // the blank at the edge ends the line and is dropped
                emit(start, i);
                start = i + 1;
                pen = 0;
                lastBlank = -1;
                continue;
            }
            if (lastBlank >= start) {
                emit(start, lastBlank);
                start = lastBlank + 1;
                lastBlank = -1;
                pen = Measure(text, start, i, format);
            }
        }
        if (c == ' ') lastBlank = i;
        pen += Advance(c, pen, format);
    }
    emit(start, length);
    return count;
}

INT STDMETHODCALLTYPE D3DXFontImpl::DrawTextA(LPD3DXSPRITE, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format,
                                              D3DCOLOR Color) {
    if (!pString || !pRect) return 0;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(pString);
    const int length = Count < 0 ? static_cast<int>(strlen(pString)) : Count;
    if (length == 0) return 0;

    const RECT rect = *pRect;
    const int lineCount = BreakLines(text, length, rect, Format);
    const int lineHeight = m_metrics.LineHeight();
    const int textHeight = lineCount * lineHeight;

    int top = rect.top;
    if (Format & DT_BOTTOM)
        top = rect.bottom - textHeight;
    else if (Format & DT_VCENTER)
        top = rect.top + (rect.bottom - rect.top - textHeight) / 2;
    const int height = (Format & (DT_BOTTOM | DT_VCENTER)) ? top + textHeight - rect.top : textHeight;

    if (Format & DT_CALCRECT) {
        int widest = 0;
        for (int i = 0; i < lineCount; ++i) widest = std::max(widest, m_lines[i].width);
        pRect->right = pRect->left + widest;
        pRect->bottom = pRect->top + textHeight;
        return textHeight;
    }

    const bool clipped = !(Format & DT_NOCLIP);
    SaveAndSetState();
    for (int i = 0; i < lineCount; ++i) {
        const Line& line = m_lines[i];
        int x = rect.left;
        if (Format & DT_RIGHT)
            x = rect.right - line.width;
        else if (Format & DT_CENTER)
            x = rect.left + (rect.right - rect.left - line.width) / 2;
        const int baseline = top + i * lineHeight + m_metrics.ascent;
        int pen = 0;
        for (int j = line.begin; j < line.end; ++j) {
            const unsigned char c = text[j];
            if (IsBreak(c)) continue;
            if (c != '\t' && m_glyphs[c].drawable) QueueGlyph(m_glyphs[c], x + pen, baseline, rect, clipped, Color);
            pen += Advance(c, pen, Format);
        }
    }
    Flush();
    RestoreState();
    return height;
}

// One glyph as two triangles, cut to the rectangle when clipping. Corners sit
// half a pixel up-left so that texels land on pixel centres.
void D3DXFontImpl::QueueGlyph(const Glyph& glyph, int penX, int baseline, const RECT& clip, bool clipped,
                              D3DCOLOR color) {
    if (glyph.width == 0 || glyph.height == 0) return;
    int x0 = penX + glyph.left, y0 = baseline - glyph.top;
    int x1 = x0 + glyph.width, y1 = y0 + glyph.height;
    int tx0 = glyph.x, ty0 = glyph.y;
    if (clipped) {
        const int cx0 = std::max<int>(x0, clip.left), cy0 = std::max<int>(y0, clip.top);
        const int cx1 = std::min<int>(x1, clip.right), cy1 = std::min<int>(y1, clip.bottom);
        if (cx0 >= cx1 || cy0 >= cy1) return;
        tx0 += cx0 - x0;
        ty0 += cy0 - y0;
        x0 = cx0;
        y0 = cy0;
        x1 = cx1;
        y1 = cy1;
    }
    const float left = x0 - 0.5f, top = y0 - 0.5f, right = x1 - 0.5f, bottom = y1 - 0.5f;
    const float u0 = tx0 * m_texelU, v0 = ty0 * m_texelV;
    const float u1 = (tx0 + (x1 - x0)) * m_texelU, v1 = (ty0 + (y1 - y0)) * m_texelV;
    Vertex* v = &m_vertices[m_queued * 6];
    v[0] = Vertex{left, top, 0.0f, 1.0f, color, u0, v0};
    v[1] = Vertex{right, top, 0.0f, 1.0f, color, u1, v0};
    v[2] = Vertex{left, bottom, 0.0f, 1.0f, color, u0, v1};
    v[3] = v[1];
    v[4] = Vertex{right, bottom, 0.0f, 1.0f, color, u1, v1};
    v[5] = v[2];
    if (++m_queued == kBatchQuads) Flush();
}

void D3DXFontImpl::Flush() {
    if (m_queued == 0) return;
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, m_queued * 2, m_vertices, sizeof(Vertex));
    m_queued = 0;
}

void D3DXFontImpl::SaveAndSetState() {
    for (size_t i = 0; i < sizeof(kRenderStates) / sizeof(kRenderStates[0]); ++i) {
        const auto state = static_cast<D3DRENDERSTATETYPE>(kRenderStates[i].id);
        m_renderStates[i].saved = SUCCEEDED(m_device->GetRenderState(state, &m_renderStates[i].value));
        m_device->SetRenderState(state, kRenderStates[i].value);
    }
    for (size_t i = 0; i < sizeof(kStageStates) / sizeof(kStageStates[0]); ++i) {
        const auto type = static_cast<D3DTEXTURESTAGESTATETYPE>(kStageStates[i].id);
        m_stageStates[i].saved =
            SUCCEEDED(m_device->GetTextureStageState(kStageStates[i].stage, type, &m_stageStates[i].value));
        m_device->SetTextureStageState(kStageStates[i].stage, type, kStageStates[i].value);
    }
    for (size_t i = 0; i < sizeof(kSamplerStates) / sizeof(kSamplerStates[0]); ++i) {
        const auto type = static_cast<D3DSAMPLERSTATETYPE>(kSamplerStates[i].id);
        m_samplerStates[i].saved = SUCCEEDED(m_device->GetSamplerState(0, type, &m_samplerStates[i].value));
        m_device->SetSamplerState(0, type, kSamplerStates[i].value);
    }
    m_savedTexture = nullptr;
    if (FAILED(m_device->GetTexture(0, &m_savedTexture))) m_savedTexture = nullptr;
    m_device->SetTexture(0, m_atlas);
    m_fvfSaved = SUCCEEDED(m_device->GetFVF(&m_savedFvf));
    m_device->SetFVF(kTextFvf);
}

void D3DXFontImpl::RestoreState() {
    for (size_t i = 0; i < sizeof(kRenderStates) / sizeof(kRenderStates[0]); ++i)
        if (m_renderStates[i].saved)
            m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRenderStates[i].id), m_renderStates[i].value);
    for (size_t i = 0; i < sizeof(kStageStates) / sizeof(kStageStates[0]); ++i)
        if (m_stageStates[i].saved)
            m_device->SetTextureStageState(kStageStates[i].stage,
                                           static_cast<D3DTEXTURESTAGESTATETYPE>(kStageStates[i].id),
                                           m_stageStates[i].value);
    for (size_t i = 0; i < sizeof(kSamplerStates) / sizeof(kSamplerStates[0]); ++i)
        if (m_samplerStates[i].saved)
            m_device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(kSamplerStates[i].id),
                                      m_samplerStates[i].value);
    m_device->SetTexture(0, m_savedTexture);
    if (m_savedTexture) m_savedTexture->Release();  // GetTexture added a reference
    m_savedTexture = nullptr;
    if (m_fvfSaved) m_device->SetFVF(m_savedFvf);
}

}  // namespace vxplat
