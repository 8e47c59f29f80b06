// Choice of reader by file signature.
#include "image/image.h"

#include <cstring>
#include <new>

namespace vxplat {

namespace {

bool EndsWithIgnoringCase(const char* name, const char* suffix) {
    size_t n = name ? std::strlen(name) : 0, m = std::strlen(suffix);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i) {
        char c = name[n - m + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

enum class Kind { Unknown, Dds, Jpeg, Png, Bmp, Tga };

Kind KindOf(const uint8_t* data, size_t size, const char* name) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return Kind::Dds;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Kind::Jpeg;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Kind::Png;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Kind::Bmp;
    if (EndsWithIgnoringCase(name, ".tga")) return Kind::Tga;
    return Kind::Unknown;
}

bool Info(const uint8_t* data, size_t size, const char* name, ImageInfo& info, std::string& error) {
    switch (KindOf(data, size, name)) {
    case Kind::Dds: return DdsInfo(data, size, info, error);
    case Kind::Jpeg: return JpegInfo(data, size, info, error);
    case Kind::Png: return PngInfo(data, size, info, error);
    case Kind::Bmp: return BmpInfo(data, size, info, error);
    case Kind::Tga: return TgaInfo(data, size, info, error);
    default:
        error = size == 0 ? "empty file" : "unknown image format";
        return false;
    }
}

// The format is known again from the data: a DDS, JPEG, PNG or BMP signature, else TGA.
bool Decode(const uint8_t* data, size_t size, const ImageInfo& info, uint32_t level, uint8_t* pixels, size_t pitch,
            std::string& error) {
    if (level > 0 && KindOf(data, size, nullptr) != Kind::Dds) {
        error = "no mip level " + std::to_string(level) + " in the file";
        return false;
    }
    switch (KindOf(data, size, ".tga")) {
    case Kind::Dds: return DecodeDds(data, size, info, level, pixels, pitch, error);
    case Kind::Jpeg: return DecodeJpeg(data, size, info, pixels, pitch, error);
    case Kind::Png: return DecodePng(data, size, info, pixels, pitch, error);
    case Kind::Bmp: return DecodeBmp(data, size, info, pixels, pitch, error);
    default: return DecodeTga(data, size, info, pixels, pitch, error);
    }
}

}  // namespace

bool ReadImageInfo(const uint8_t* data, size_t size, const char* name, ImageInfo& info, std::string& error) {
    try {
        if (Info(data, size, name, info, error)) return true;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    info = ImageInfo();
    return false;
}

bool DecodeImageLevel(const uint8_t* data, size_t size, const ImageInfo& info, uint32_t level, uint8_t* pixels,
                      size_t pitch, std::string& error) {
    try {
        return Decode(data, size, info, level, pixels, pitch, error);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
}

bool DecodePicture(const uint8_t* data, size_t size, const char* name, Picture& picture, std::string& error) {
    picture = Picture();
    if (!ReadImageInfo(data, size, name, picture.info, error)) return false;
    try {
        picture.pixels.resize(size_t(picture.info.width) * picture.info.height);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
    if (DecodeImageLevel(data, size, picture.info, 0, reinterpret_cast<uint8_t*>(picture.pixels.data()),
                         size_t(picture.info.width) * 4, error))
        return true;
    picture = Picture();
    return false;
}

}  // namespace vxplat
