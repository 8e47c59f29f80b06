// Windows-1252 text, for message boxes, window titles and fonts.
#pragma once

#include <cstdint>
#include <string>

namespace vxplat {

std::string Cp1252ToUtf8(const char* text);
uint32_t Cp1252ToCodePoint(unsigned char c);  // 0xFFFD for the code page's holes

}  // namespace vxplat
