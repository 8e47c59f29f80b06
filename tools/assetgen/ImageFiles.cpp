/*
 * Turns an Image into file bytes: a JPEG via the TurboJPEG API, or a DDS with a full mip chain,
 * plus plain file writers. The DDS path writes a 128-byte header with Put32, then appends each
 * level as B, G, R, A bytes. Each smaller level is made by Downsample from the level before it,
 * not from the original image.
 */
#include "ImageFiles.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality)
{
    std::vector<uint8_t> rgb = image.Rgb8();
    tjhandle handle = tjInitCompress();
    // A failed handle returns an empty vector, the same result as a failed compression.
    if (!handle) return {};
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The pitch is width * 3 because Rgb8 packs rows with no padding.
    int rc = tjCompress2(handle, rgb.data(), image.Width(), image.Width() * 3, image.Height(), TJPF_RGB,
                         &jpeg, &size, TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
    std::vector<uint8_t> out;
    // The library-allocated buffer is copied into out before it is freed.
    if (rc == 0) out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    // Writes the least significant byte first, which gives the little-endian field order.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Half-size level: alpha-weighted colour, coverage thresholded at one half.
Image Downsample(const Image& src)
{
    Image dst(std::max(1, src.Width() / 2), std::max(1, src.Height() / 2));
    // A dimension of 1 is not halved. For example, a 4 x 1 level becomes 2 x 1, averaging 2 texels
    // per output pixel instead of 4.
    int sx = src.Width() > 1 ? 2 : 1, sy = src.Height() > 1 ? 2 : 1;
    for (int y = 0; y < dst.Height(); ++y)
        for (int x = 0; x < dst.Width(); ++x) {
            Color sum{0, 0, 0, 0}, plain{0, 0, 0, 0};
            for (int j = 0; j < sy; ++j)
                for (int i = 0; i < sx; ++i) {
                    Color c = src.Get(x * sx + i, y * sy + j);
                    // The alpha-weighted sums give colour only from opaque texels. The plain sums
                    // are a fallback.
                    sum.r += c.r * c.a; sum.g += c.g * c.a; sum.b += c.b * c.a; sum.a += c.a;
                    plain.r += c.r; plain.g += c.g; plain.b += c.b;
                }
            float n = static_cast<float>(sx * sy);
            // If every sample is transparent, the plain average keeps a real colour instead of
            // black. For example, one opaque red and three clear texels give pure red with
            // coverage 0.25.
            Color out = sum.a > 0.0f ? Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 0}
                                     : Color{plain.r / n, plain.g / n, plain.b / n, 0};
            // Two opaque texels out of four reach 0.5 and give alpha 1. One out of four gives
            // alpha 0.
            out.a = sum.a / n >= 0.5f ? 1.0f : 0.0f;
            dst.Set(x, y, out);
        }
    return dst;
}

void AppendLevel(std::vector<uint8_t>& out, const Image& level)
{
    std::vector<uint8_t> rgba = level.Rgba8();
    for (size_t i = 0; i < rgba.size(); i += 4) {
        out.push_back(rgba[i + 2]);  // B, G, R, A in memory: 0xAARRGGBB little-endian
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i + 0]);
        out.push_back(rgba[i + 3]);
    }
}

}  // namespace

std::vector<uint8_t> EncodeDdsArgbMipmapped(const Image& image)
{
    int levels = 1;
    // One level for the full size plus one per halving of the longer side. For example, 512 gives
    // 10 levels, 512 down to 1.
    for (int s = std::max(image.Width(), image.Height()); s > 1; s /= 2) ++levels;

    std::vector<uint8_t> out;
    // Six bytes per top-level pixel exceeds the chain's total of about 5.33 bytes per pixel (4
    // times 4/3), plus room for the header.
    out.reserve(128 + static_cast<size_t>(image.Width()) * image.Height() * 6);
    Put32(out, 0x20534444);                           // "DDS "
    Put32(out, 124);                                  // header size
    Put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000);  // caps, height, width, pitch, pixel format, mip count
    Put32(out, static_cast<uint32_t>(image.Height()));
    Put32(out, static_cast<uint32_t>(image.Width()));
    Put32(out, static_cast<uint32_t>(image.Width() * 4));  // pitch of the top level
    Put32(out, 0);                                    // depth
    Put32(out, static_cast<uint32_t>(levels));
    for (int i = 0; i < 11; ++i) Put32(out, 0);       // reserved
    Put32(out, 32);                                   // pixel format size
    Put32(out, 0x1 | 0x40);                           // alpha pixels, RGB
    Put32(out, 0);                                    // no FourCC
    Put32(out, 32);                                   // bits per pixel
    Put32(out, 0x00FF0000);                           // red mask
    Put32(out, 0x0000FF00);                           // green mask
    Put32(out, 0x000000FF);                           // blue mask
    Put32(out, 0xFF000000);                           // alpha mask
    Put32(out, 0x8 | 0x1000 | 0x400000);              // complex, texture, mipmap
    for (int i = 0; i < 4; ++i) Put32(out, 0);        // caps2..4, reserved

    // Works on a copy so the caller's image is untouched. Downsampling only happens between
    // levels, so no level is computed past 1 x 1.
    Image level = image;
    for (int l = 0; l < levels; ++l) {
        AppendLevel(out, level);
        if (l + 1 < levels) level = Downsample(level);
    }
    return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Returns true only if every byte was written and the file closed successfully. fclose runs in
    // both cases.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool WriteFileText(const std::string& path, const std::string& text)
{
    // Bytes are written unchanged, and binary mode means no newline translation.
    return WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace assetgen
