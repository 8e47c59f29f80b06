// Pictures read from files and written into the levels of a texture. A picture is
// read in two steps: its header first (size and format, checked against what the
// data can hold), then its pixels straight into memory the caller provides (the
// texture's own levels), so that decoding needs no copy of the whole picture.
//
// Promises of every reader here, which any other implementation (another
// platform's decoders) must keep: nothing is read outside `data`; nothing is
// written outside the rows of `pitch` bytes given for the picture's height; a
// size above kMaxImageSide is refused; a failure returns false with one reason in
// `error`. ReadImageInfo, DecodeImageLevel, DecodePicture and FillTextureLevels
// never throw (out of memory is a failure like any other).
#pragma once

#include <d3d9.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxplat {

const uint32_t kMaxImageSide = 16384;  // pixels; larger pictures are refused

// What a picture file says about itself.
struct ImageInfo {
    uint32_t width = 0, height = 0;
    // DXT1/3/5 when the file holds S3TC blocks; otherwise the format a texture of
    // the picture gets, its pixels being decoded as 0xAARRGGBB either way.
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool blocks = false;
    uint32_t levels = 1;  // mip levels in the file (DDS), each one checked to be there
};

// Reads the header of a picture (the reader chosen by the file's signature; TGA,
// which has none, by the name's ".tga" ending). Refuses, before anything is
// decoded, a picture that the data cannot hold: DDS, BMP and uncompressed TGA
// exactly; run-length TGA at 128 pixels per packet at most; PNG at deflate's
// best ratio (1032 to 1); Huffman-coded JPEG at one bit per 8 x 8 block of its
// smallest component. An arithmetic-coded JPEG has no such bound: it is only
// refused when its data runs out.
bool ReadImageInfo(const uint8_t* data, size_t size, const char* name, ImageInfo& info, std::string& error);

// Decodes level `level` of the picture (0, or a mip level a DDS file holds) as
// 0xAARRGGBB pixels (B, G, R, A in memory), rows `pitch` bytes apart (at least 4
// bytes per pixel of that level). Call with the info ReadImageInfo gave.
bool DecodeImageLevel(const uint8_t* data, size_t size, const ImageInfo& info, uint32_t level, uint8_t* pixels,
                      size_t pitch, std::string& error);

// The readers behind those two, one pair per format.
bool DdsInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error);
bool DecodeDds(const uint8_t* data, size_t size, const ImageInfo& info, uint32_t level, uint8_t* pixels, size_t pitch,
               std::string& error);
// The S3TC blocks of one level of a DDS file that holds blocks, and their size.
const uint8_t* DdsBlocks(const uint8_t* data, const ImageInfo& info, uint32_t level, size_t& bytes);
bool JpegInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error);
bool DecodeJpeg(const uint8_t* data, size_t size, const ImageInfo& info, uint8_t* pixels, size_t pitch,
                std::string& error);
bool PngInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error);
bool DecodePng(const uint8_t* data, size_t size, const ImageInfo& info, uint8_t* pixels, size_t pitch,
               std::string& error);
bool BmpInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error);
bool DecodeBmp(const uint8_t* data, size_t size, const ImageInfo& info, uint8_t* pixels, size_t pitch,
               std::string& error);
bool TgaInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error);
bool DecodeTga(const uint8_t* data, size_t size, const ImageInfo& info, uint8_t* pixels, size_t pitch,
               std::string& error);

// Level 0 of a picture as 0xAARRGGBB pixels in a buffer of its own (DXT blocks
// decoded), for tools and tests.
struct Picture {
    ImageInfo info;
    std::vector<uint32_t> pixels;  // width x height, top row first
};
bool DecodePicture(const uint8_t* data, size_t size, const char* name, Picture& picture, std::string& error);

// DXT1/3/5 blocks of a width x height level to 0xAARRGGBB pixels, rows `pitch` bytes apart.
void DecodeDxt(D3DFORMAT format, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* pixels,
               size_t pitch);
// Bytes of one level of DXT blocks.
size_t DxtLevelSize(D3DFORMAT format, uint32_t width, uint32_t height);
bool IsDxtFormat(D3DFORMAT format);

// The texture D3DX makes of a picture: sizes rounded up to powers of two, the
// whole mip chain down to 1 x 1, the picture's format; DXT blocks stay blocks only
// when the file holds every level at those sizes, otherwise they are decoded to
// A8R8G8B8.
struct TextureShape {
    uint32_t width = 0, height = 0, levels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};
TextureShape ShapeOfTexture(const ImageInfo& info);

// Memory of a texture's levels, locked one or two at a time.
class LevelMemory {
public:
    virtual ~LevelMemory() = default;
    // The level's first row and the bytes between rows, or null. A level is locked
    // read-only while the next smaller one is made from it.
    virtual uint8_t* Lock(uint32_t level, bool readOnly, size_t& pitch) = 0;
    virtual void Unlock(uint32_t level) = 0;
};

// Fills every level of a texture of `shape` (ShapeOfTexture's, or the same with
// A8R8G8B8 when the device lacked the format) from the picture: blocks copied as
// the file has them; pixels decoded straight into level 0 (into a picture-sized
// buffer first only when it must be resized or converted), the file's own mip
// levels used where they fit, and each further level made from the one above
// with a 2 x 2 box filter, one level at a time.
bool FillTextureLevels(const uint8_t* data, size_t size, const ImageInfo& info, const TextureShape& shape,
                       LevelMemory& memory, std::string& error);

// One row of 0xAARRGGBB pixels written in `format` (A8R8G8B8, X8R8G8B8, R5G6B5,
// A1R5G5B5, A4R4G4B4, L8). Returns false for other formats.
bool ConvertRow(const uint32_t* pixels, uint32_t count, D3DFORMAT format, uint8_t* out);
uint32_t BytesPerPixel(D3DFORMAT format);

}  // namespace vxplat
