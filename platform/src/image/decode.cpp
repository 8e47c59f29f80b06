// Choice of decoder by file signature.
#include "image/image.h"

#include <cstring>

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
}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, const char* name, Image& image, std::string& error) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return DecodeDds(data, size, image, error);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data, size, image, error);
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return DecodePng(data, size, image, error);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data, size, image, error);
    if (EndsWithIgnoringCase(name, ".tga")) return DecodeTga(data, size, image, error);
    error = size == 0 ? "empty file" : "unknown image format";
    return false;
}

}  // namespace vxplat
