// Windows-1252 text, for message boxes, window titles and fonts, and text from
// files escaped for printing.
#pragma once

#include <cstdint>
#include <string>

namespace vxplat {

std::string Cp1252ToUtf8(const char* text);
uint32_t Cp1252ToCodePoint(unsigned char c);  // 0xFFFD for the code page's holes

// Text from files made safe to print: a name read from a model or a map must not
// be able to clear the terminal, ring it, or forge a log line of its own.
// `text` with every byte outside printable ASCII (below 0x20, 0x7F, and from 0x80
// on, since a file's encoding is unknown) written as \xNN. For stderr lines.
std::string Printable(const std::string& text);
// `text` with its control bytes (below 0x20 except tab, line feed and carriage
// return, and 0x7F) written as \xNN; other bytes are left for the caller's code
// page. For message boxes.
std::string EscapeControls(const char* text);

// The stderr line of a message box that does not block (no line end):
// "MessageBox: <caption>: <text>" in UTF-8, control bytes escaped, line breaks as
// spaces, "Error" (Windows' default) for a missing caption.
std::string MessageBoxLine(const char* caption, const char* text);

}  // namespace vxplat
