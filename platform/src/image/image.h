// Pictures decoded from files, on the CPU, before they become textures.
#pragma once

#include <d3d9.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxplat {

struct ImageLevel {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

// Either DXT blocks kept as the file has them (`blocks`, format DXT1/3/5), or
// pixels as 32-bit 0xAARRGGBB values (B, G, R, A in memory) that are converted
// to `format` when the texture is filled.
struct Image {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool blocks = false;
    std::vector<ImageLevel> levels;  // level 0 first
};

const uint32_t kMaxImageSide = 16384;  // pixels; larger pictures are refused

// Decoders: each fills `image` with level 0 (DDS: every level the file holds) or
// sets `error` to one reason and returns false.
bool DecodeDds(const uint8_t* data, size_t size, Image& image, std::string& error);
bool DecodeJpeg(const uint8_t* data, size_t size, Image& image, std::string& error);
bool DecodePng(const uint8_t* data, size_t size, Image& image, std::string& error);
bool DecodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error);
bool DecodeTga(const uint8_t* data, size_t size, Image& image, std::string& error);

// DXT1/3/5 blocks of a width x height level to 0xAARRGGBB pixels.
void DecodeDxt(D3DFORMAT format, const uint8_t* blocks, uint32_t width, uint32_t height, uint32_t* pixels);
// Bytes of one level of DXT blocks.
size_t DxtLevelSize(D3DFORMAT format, uint32_t width, uint32_t height);

// Turns DXT blocks into pixels (format A8R8G8B8).
void ExpandBlocks(Image& image);
// Sizes rounded up to powers of two and a complete mip chain down to 1x1: levels
// already present are kept when they fit, the rest made with a 2x2 box filter.
void CompleteMipChain(Image& image);
// Whether the image already has power-of-two sizes and every mip level.
bool HasFullChain(const Image& image);

// One row of 0xAARRGGBB pixels written in `format` (A8R8G8B8, X8R8G8B8, R5G6B5,
// A1R5G5B5, A4R4G4B4, L8). Returns false for other formats.
bool ConvertRow(const uint32_t* pixels, uint32_t count, D3DFORMAT format, uint8_t* out);
uint32_t BytesPerPixel(D3DFORMAT format);

}  // namespace vxplat

namespace vxplat {
// Picks the decoder by the file's signature (TGA, which has none, by the name's
// ".tga" ending) and decodes.
bool DecodeImage(const uint8_t* data, size_t size, const char* name, Image& image, std::string& error);
}  // namespace vxplat
