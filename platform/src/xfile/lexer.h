// Tokens of a DirectX .x file, text or binary, behind one interface. Separators
// (commas, semicolons, brackets) carry no meaning for our reader and are dropped;
// binary integer and float lists come out one number at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vxplat {

enum class XTokenType { End, Error, Name, String, Integer, Float, OpenBrace, CloseBrace, Guid, Template };

struct XToken {
    XTokenType type = XTokenType::End;
    std::string text;    // Name, String; the reason for Error
    double number = 0;   // Integer, Float
};

class XLexer {
public:
    // `data` is the body after the 16-byte header; `binary` picks the format,
    // `doubles` the size of binary floats (64-bit when true).
    XLexer(const uint8_t* data, size_t size, bool binary, bool doubles);

    // The next token, or End / Error (with the reason in text).
    const XToken& Peek();
    XToken Next();
    // Bytes not consumed yet.
    size_t Remaining() const { return m_size - m_pos; }
    // Whether the bytes left can hold `values` more numbers: a text number takes
    // at least a digit and a separator, a binary one at least four bytes.
    bool CanHold(uint64_t values) const {
        const uint64_t least = m_binary ? 4 : 2;
        return values <= (uint64_t(Remaining()) + 1) / least;
    }

private:
    void ReadText(XToken& token);
    void ReadBinary(XToken& token);
    bool ReadTextNumber(XToken& token);
    bool ReadU16(uint16_t& v);
    bool ReadU32(uint32_t& v);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_binary;
    bool m_doubles;
    bool m_hasPeek = false;
    XToken m_peek;
    // Binary list being read: remaining values and their kind.
    uint32_t m_listLeft = 0;
    bool m_listFloats = false;
};

}  // namespace vxplat
