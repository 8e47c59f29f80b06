// Text from files, made safe to print: a name read from a model or a map must not
// be able to clear the terminal, ring it, or forge a log line of its own.
#pragma once

#include <string>

namespace vxplat {

// `text` with every byte outside printable ASCII (below 0x20, 0x7F, and from 0x80
// on, since a file's encoding is unknown) written as \xNN. For stderr lines.
std::string Printable(const std::string& text);

// `text` with its control bytes (below 0x20 except tab, line feed and carriage
// return, and 0x7F) written as \xNN; other bytes are left for the caller's code
// page. For message boxes.
std::string EscapeControls(const char* text);

}  // namespace vxplat
