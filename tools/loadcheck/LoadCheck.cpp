// varnex-loadcheck: loads models and pictures through D3DX on a real device and
// prints what came out, one line per file: counts, formats and checksums of the
// vertices, indices, attributes, materials and texels. Built for Linux and for
// Windows (with our D3DX or the SDK's), so that two builds can be compared line by
// line (tools/compare-loadcheck.py). It also draws text and checks that the device
// state is as it was, and on Windows that what D3DX made survives a device Reset.
//   varnex-loadcheck [--dump DIR] FILE...
// --dump writes each texture's texels (every level, rows packed) to DIR/<n>.raw,
// n counting the files from 1. Exit status: 0 when every check passed, 1 otherwise.
#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
#include "vxhost.h"
#endif

namespace {

struct Hash {
    uint64_t value = 1469598103934665603ull;  // 64-bit FNV-1a
    void Add(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
};

bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// The file's name from its last folder on, so that both builds print the same.
std::string ShortName(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    if (cut != std::string::npos && cut > 0) cut = path.find_last_of("/\\", cut - 1);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Bytes of one row of a level and the number of rows (blocks of four for DXT).
void LevelShape(D3DFORMAT format, UINT width, UINT height, size_t& rowBytes, UINT& rows) {
    if (format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5) {
        rowBytes = size_t((width + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
        rows = (height + 3) / 4;
        return;
    }
    const size_t bytesPerPixel = (format == D3DFMT_L8) ? 1
                                 : (format == D3DFMT_R5G6B5 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4)
                                     ? 2
                                     : 4;
    rowBytes = width * bytesPerPixel;
    rows = height;
}

// Hashes the texels of every level (and appends them to `dump` when given).
bool TextureTexels(IDirect3DTexture9* texture, Hash& hash, std::vector<uint8_t>* dump) {
    for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        D3DLOCKED_RECT locked;
        if (FAILED(texture->GetLevelDesc(level, &desc)) ||
            FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
            return false;
        size_t rowBytes = 0;
        UINT rows = 0;
        LevelShape(desc.Format, desc.Width, desc.Height, rowBytes, rows);
        for (UINT r = 0; r < rows; ++r) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + size_t(r) * locked.Pitch;
            hash.Add(row, rowBytes);
            if (dump) dump->insert(dump->end(), row, row + rowBytes);
        }
        texture->UnlockRect(level);
    }
    return true;
}

// A vertex or index buffer's first `bytes`.
template <class Buffer>
bool BufferHash(Buffer* buffer, UINT bytes, Hash& hash) {
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY)) || !data) return false;
    hash.Add(data, bytes);
    buffer->Unlock();
    return true;
}

// One line for a mesh; false when a check failed.
bool DescribeMesh(const std::string& name, ID3DXMesh* mesh, ID3DXBuffer* materials, DWORD materialCount) {
    const DWORD faces = mesh->GetNumFaces(), vertices = mesh->GetNumVertices();
    const DWORD stride = mesh->GetNumBytesPerVertex();
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    Hash vertexHash, indexHash, attributeHash, materialHash;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    bool ok = SUCCEEDED(mesh->GetVertexBuffer(&vb)) && SUCCEEDED(mesh->GetIndexBuffer(&ib));
    D3DVERTEXBUFFER_DESC vbDesc = {};
    D3DINDEXBUFFER_DESC ibDesc = {};
    ok = ok && SUCCEEDED(vb->GetDesc(&vbDesc)) && SUCCEEDED(ib->GetDesc(&ibDesc));
    ok = ok && BufferHash(vb, vertices * stride, vertexHash) && BufferHash(ib, faces * 3 * (wide ? 4 : 2), indexHash);
    if (vb) vb->Release();
    if (ib) ib->Release();
    DWORD* attributes = nullptr;
    if (ok && SUCCEEDED(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes)) && attributes) {
        attributeHash.Add(attributes, faces * sizeof(DWORD));
        mesh->UnlockAttributeBuffer();
    } else {
        ok = false;
    }
    const D3DXMATERIAL* list = materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr;
    for (DWORD i = 0; list && i < materialCount; ++i) {
        materialHash.Add(&list[i].MatD3D, sizeof(D3DMATERIAL9));
        const char* texture = list[i].pTextureFilename ? list[i].pTextureFilename : "";
        materialHash.Add(texture, std::strlen(texture) + 1);
    }
    std::printf(
        "mesh %s vertices %lu faces %lu materials %lu fvf 0x%lx stride %lu pools %d/%d vb %016llx ib %016llx "
        "attributes %016llx materials %016llx\n",
        name.c_str(), static_cast<unsigned long>(vertices), static_cast<unsigned long>(faces),
        static_cast<unsigned long>(materialCount), static_cast<unsigned long>(mesh->GetFVF()),
        static_cast<unsigned long>(stride), static_cast<int>(vbDesc.Pool), static_cast<int>(ibDesc.Pool),
        static_cast<unsigned long long>(vertexHash.value), static_cast<unsigned long long>(indexHash.value),
        static_cast<unsigned long long>(attributeHash.value), static_cast<unsigned long long>(materialHash.value));
    if (!ok) std::printf("mesh %s: cannot read its buffers\n", name.c_str());
    return ok;
}

bool DescribeTexture(const std::string& name, IDirect3DTexture9* texture, const std::string& dumpFile) {
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    Hash hash;
    std::vector<uint8_t> texels;
    const bool ok = TextureTexels(texture, hash, dumpFile.empty() ? nullptr : &texels);
    std::printf("texture %s %ux%u format %lu levels %lu pool %d texels %016llx\n", name.c_str(), desc.Width,
                desc.Height, static_cast<unsigned long>(desc.Format),
                static_cast<unsigned long>(texture->GetLevelCount()), static_cast<int>(desc.Pool),
                static_cast<unsigned long long>(hash.value));
    if (!ok) std::printf("texture %s: cannot read its texels\n", name.c_str());
    if (ok && !dumpFile.empty()) {
        if (FILE* f = std::fopen(dumpFile.c_str(), "wb")) {
            std::fwrite(texels.data(), 1, texels.size(), f);
            std::fclose(f);
        }
    }
    return ok;
}

// Draws a few lines of text with unusual states set around it; every state the
// text needs must be back as it was afterwards.
bool TextKeepsDeviceState(IDirect3DDevice9* device, ID3DXFont* font) {
    struct Setting {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const Setting settings[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE},       {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_ALPHATESTENABLE, TRUE},   {D3DRS_LIGHTING, TRUE},               {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},      {D3DRS_CULLMODE, D3DCULL_CW},         {D3DRS_FOGENABLE, FALSE},
        {D3DRS_ALPHAREF, 0x40},          {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}, {D3DRS_AMBIENT, 0x00404040},
    };
    for (const Setting& s : settings) device->SetRenderState(s.state, s.value);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    device->BeginScene();
    RECT rect = {10, 10, 300, 200};
    const int height = font->DrawTextA(nullptr, "Press H for help menu\nFPS=60", -1, &rect, DT_LEFT | DT_TOP,
                                       D3DCOLOR_XRGB(255, 255, 255));
    device->EndScene();
    bool kept = height > 0;
    for (const Setting& s : settings) {
        DWORD value = 0;
        if (FAILED(device->GetRenderState(s.state, &value)) || value != s.value) {
            std::printf("text: render state %d is %lu after drawing, %lu before\n", static_cast<int>(s.state),
                        static_cast<unsigned long>(value), static_cast<unsigned long>(s.value));
            kept = false;
        }
    }
    DWORD op = 0, filter = 0, fvf = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    device->GetSamplerState(0, D3DSAMP_MAGFILTER, &filter);
    device->GetFVF(&fvf);
    if (op != D3DTOP_SELECTARG1 || filter != D3DTEXF_LINEAR || fvf != (D3DFVF_XYZ | D3DFVF_NORMAL)) {
        std::printf("text: stage, sampler or FVF changed by drawing\n");
        kept = false;
    }
    std::printf("text %s, %d pixels high\n", kept ? "keeps the device state" : "changes the device state", height);
    return kept;
}

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

}  // namespace

int main(int argc, char** argv) {
    std::string dumpDir;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dumpDir = argv[++i];
        else
            files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: varnex-loadcheck [--dump DIR] FILE...\n");
        return 2;
    }

#ifndef _WIN32
    vxhost::UseOffscreenSurface(true);
#endif
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainWindowProc;
    wc.lpszClassName = "VarnexLoadCheck";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "VarnexLoadCheck", "varnex-loadcheck", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                  nullptr, nullptr, nullptr, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params = {};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* device = nullptr;
    if (!window || !d3d ||
        FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &params, &device))) {
        std::fprintf(stderr, "varnex-loadcheck: no Direct3D 9 device\n");
        return 1;
    }

    bool ok = true;
    std::vector<IUnknown*> kept;  // everything stays alive until the Reset below
    int number = 0;
    for (const std::string& file : files) {
        ++number;
        const std::string name = ShortName(file);
        if (EndsWith(file, ".x")) {
            ID3DXMesh* mesh = nullptr;
            ID3DXBuffer* materials = nullptr;
            DWORD count = 0;
            const HRESULT hr = D3DXLoadMeshFromXA(file.c_str(), D3DXMESH_SYSTEMMEM, device, nullptr, &materials,
                                                  nullptr, &count, &mesh);
            if (FAILED(hr)) {
                std::printf("mesh %s failed\n", name.c_str());
                continue;
            }
            ok = DescribeMesh(name, mesh, materials, count) && ok;
            kept.push_back(mesh);
            if (materials) materials->Release();
        } else {
            IDirect3DTexture9* texture = nullptr;
            if (FAILED(D3DXCreateTextureFromFileA(device, file.c_str(), &texture))) {
                std::printf("texture %s failed\n", name.c_str());
                continue;
            }
            const std::string dump = dumpDir.empty() ? "" : dumpDir + "/" + std::to_string(number) + ".raw";
            ok = DescribeTexture(name, texture, dump) && ok;
            kept.push_back(texture);
        }
    }

    // The overlay's font, as the game makes it.
    ID3DXFont* font = nullptr;
    if (FAILED(D3DXCreateFontA(device, -16, 0, FW_BOLD, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial", &font))) {
        std::printf("font failed\n");
        ok = false;
    } else {
        ok = TextKeepsDeviceState(device, font) && ok;
    }

#ifdef _WIN32
    // What D3DX made from files is managed or in system memory, and the font holds
    // nothing in the default pool: Reset succeeds with all of it alive.
    if (font) font->OnLostDevice();
    const HRESULT reset = device->Reset(&params);
    if (font) font->OnResetDevice();
    std::printf("reset %s (0x%08lx)\n", SUCCEEDED(reset) ? "ok" : "failed", static_cast<unsigned long>(reset));
    if (FAILED(reset)) ok = false;
    if (font && SUCCEEDED(reset)) ok = TextKeepsDeviceState(device, font) && ok;
#endif

    if (font) font->Release();
    for (IUnknown* object : kept) object->Release();
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    return ok ? 0 : 1;
}
