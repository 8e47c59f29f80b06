// Windows-1252 to UTF-8, for message boxes, window titles and fonts; escaping of
// bytes that must not reach a terminal.
#include "text.h"

namespace vxplat {

namespace {
// Code points of 0x80..0x9F in Windows-1252; 0 where the code page leaves a hole.
const uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes one to three UTF-8 bytes; three cover every code point from 0x800, and Cp1252ToCodePoint
// never returns one above 0xFFFF. For example, 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Upper-case hex, so 0x1B becomes the four characters "\x1B".
void AppendEscaped(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}
}  // namespace

uint32_t Cp1252ToCodePoint(unsigned char c) {
    // Only 0x80 to 0x9F differ from Latin-1; a hole becomes U+FFFD, the replacement character.
    if (c >= 0x80 && c < 0xA0) {
        uint16_t cp = kHighControls[c - 0x80];
        return cp ? cp : 0xFFFD;
    }
    return c;  // ASCII and 0xA0..0xFF match Latin-1
}

std::string Cp1252ToUtf8(const char* text) {
    std::string out;
    // A null pointer gives an empty string; conversion stops at the first null byte.
    if (!text) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        AppendUtf8(out, Cp1252ToCodePoint(*p));
    return out;
}

std::string Printable(const std::string& text) {
    std::string out;
    // "a\nb" becomes "a\x0Ab", since the line feed is below 0x20.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

std::string EscapeControls(const char* text) {
    std::string out;
    if (!text) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // Bytes from 0x80 on pass through untouched, for Cp1252ToUtf8 to convert afterwards.
        if ((*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') || *p == 0x7F)
            AppendEscaped(out, *p);
        else
            out += static_cast<char>(*p);
    }
    return out;
}

std::string MessageBoxLine(const char* caption, const char* text) {
    // Escaping runs before conversion, while each character is still one byte; a null caption
    // becomes "Error" and a null text becomes empty.
    std::string line = "MessageBox: " + Cp1252ToUtf8(EscapeControls(caption ? caption : "Error").c_str()) + ": " +
                       Cp1252ToUtf8(EscapeControls(text ? text : "").c_str());
    // EscapeControls keeps line feeds and carriage returns, so they become spaces here to keep the
    // box on one stderr line. UTF-8 bytes of converted characters are all 0x80 or above, so no
    // character is split.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

}  // namespace vxplat
