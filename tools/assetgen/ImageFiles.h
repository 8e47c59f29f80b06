// Texture file writers: JPEG through libjpeg-turbo, and a DDS container of
// A8R8G8B8 pixels with a complete mip chain whose alpha stays 0 or 255.
#pragma once

#include "Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Encoded JPEG bytes (4:2:0, given quality); empty on failure.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality);

// DDS bytes: header, then every level from the image down to 1 x 1. Each smaller
// level is a 2 x 2 box filter of the one above, weighting colour by alpha so the
// transparent background never bleeds in; its alpha is 255 where at least half the
// covered texels are opaque and 0 elsewhere, so an alpha test and blend leave no
// half-transparent fringe at a distance. Width and height must be powers of two.
std::vector<uint8_t> EncodeDdsArgbMipmapped(const Image& image);

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteFileText(const std::string& path, const std::string& text);

}  // namespace assetgen
