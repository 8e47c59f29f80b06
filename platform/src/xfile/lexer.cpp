// Text and binary tokenizers of the .x format.
#include "xfile/lexer.h"

#include <cmath>
#include <cstring>

namespace vxplat {

namespace {

// Binary token codes.
enum : uint16_t {
    // Binary streams may use only the codes listed here, plus the keyword range; any other code
    // ends the read with an error token naming it.
    kName = 1, kString = 2, kInteger = 3, kGuid = 5, kIntegerList = 6, kFloatList = 7,
    kOBrace = 10, kCBrace = 11, kOParen = 12, kCParen = 13, kOBracket = 14, kCBracket = 15,
    kOAngle = 16, kCAngle = 17, kDot = 18, kComma = 19, kSemicolon = 20, kTemplate = 31,
    kFirstKeyword = 40, kLastKeyword = 53,  // WORD .. ARRAY, template bodies only
};

// A NUL byte counts as a blank, so zero bytes in text data are skipped instead of ending a word.
bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0; }

// Characters that end a word in the text format.
bool IsDelimiter(uint8_t c) {
    // '#', '/' and '.' are not delimiters, so "abc//x" is a single word and a comment needs a
    // blank in front of it.
    return IsSpace(c) || c == '{' || c == '}' || c == ',' || c == ';' || c == '"' || c == '<' || c == '>' ||
           c == '(' || c == ')' || c == '[' || c == ']';
}

// Powers of ten up to 1e22 are exact in a double, so scaling by one of them rounds only once.
const double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Exponents beyond ±22 go through std::pow. For example, "1.5" arrives as (15, -1) and gives 15 /
// 10 = 1.5, while an exponent of 400 gives infinity.
double Scale10(double v, int exponent) {
    if (exponent >= 0 && exponent <= 22) return v * kPow10[exponent];
    if (exponent < 0 && exponent >= -22) return v / kPow10[-exponent];
    return v * std::pow(10.0, exponent);
}

}  // namespace

XLexer::XLexer(const uint8_t* data, size_t size, bool binary, bool doubles)
    : m_data(data), m_size(size), m_binary(binary), m_doubles(doubles) {}

// Parses at most one token ahead and keeps it until Next takes it, so repeated Peeks return the
// same token. The text and number are reset so that no field carries over from the previous token.
const XToken& XLexer::Peek() {
    if (!m_hasPeek) {
        m_peek.text.clear();
        m_peek.number = 0;
        if (m_binary)
            ReadBinary(m_peek);
        else
            ReadText(m_peek);
        m_hasPeek = true;
    }
    return m_peek;
}

// After the move, m_peek's text is whatever a moved-from string holds, but the next Peek clears it
// before reading.
XToken XLexer::Next() {
    Peek();
    m_hasPeek = false;
    return std::move(m_peek);
}

// ---- Text ---------------------------------------------------------------------

void XLexer::ReadText(XToken& token) {
    // Skip blanks, separators and comments.
    for (;;) {
        // Commas, semicolons, parentheses and brackets are dropped like blanks, as the binary
        // reader drops their codes. Callers only ever see braces, names, strings, numbers, GUIDs
        // and template.
        while (m_pos < m_size && (IsSpace(m_data[m_pos]) || m_data[m_pos] == ',' || m_data[m_pos] == ';' ||
                                  m_data[m_pos] == '(' || m_data[m_pos] == ')' || m_data[m_pos] == '[' ||
                                  m_data[m_pos] == ']'))
            ++m_pos;
        // Skips a comment up to the newline, then loops to skip the blanks after it.
        if (m_pos < m_size && (m_data[m_pos] == '#' ||
                               (m_data[m_pos] == '/' && m_pos + 1 < m_size && m_data[m_pos + 1] == '/'))) {
            while (m_pos < m_size && m_data[m_pos] != '\n') ++m_pos;
            continue;
        }
        break;
    }
    if (m_pos >= m_size) {
        token.type = XTokenType::End;
        return;
    }
    uint8_t c = m_data[m_pos];
    if (c == '{' || c == '}') {
        token.type = c == '{' ? XTokenType::OpenBrace : XTokenType::CloseBrace;
        ++m_pos;
        return;
    }
    if (c == '<') {
        // The GUID's text is not kept: the token only says that one was there. When no '>'
        // follows, m_pos stays on '<', so every later read returns the same error.
        const void* close = std::memchr(m_data + m_pos, '>', m_size - m_pos);
        if (!close) {
            token.type = XTokenType::Error;
            token.text = "unterminated GUID";
            return;
        }
        m_pos = static_cast<size_t>(static_cast<const uint8_t*>(close) - m_data) + 1;
        token.type = XTokenType::Guid;
        return;
    }
    if (c == '>') {
        token.type = XTokenType::Error;
        token.text = "unexpected '>'";
        return;
    }
    if (c == '"') {
        // Quoted string; \\ and \" stand for one backslash and one quote.
        ++m_pos;
        token.type = XTokenType::String;
        while (m_pos < m_size && m_data[m_pos] != '"') {
            char ch = static_cast<char>(m_data[m_pos++]);
            if (ch == '\\' && m_pos < m_size && (m_data[m_pos] == '\\' || m_data[m_pos] == '"'))
                ch = static_cast<char>(m_data[m_pos++]);
            token.text += ch;
        }
        if (m_pos >= m_size) {
            token.type = XTokenType::Error;
            token.text = "unterminated string";
            return;
        }
        ++m_pos;
        return;
    }
    // Numbers are tried first. ReadTextNumber moves m_pos only on success, so the same bytes are
    // read again as a word when it fails.
    if (ReadTextNumber(token)) return;
    size_t start = m_pos;
    while (m_pos < m_size && !IsDelimiter(m_data[m_pos])) ++m_pos;
    token.type = XTokenType::Name;
    token.text.assign(reinterpret_cast<const char*>(m_data + start), m_pos - start);
    // Only the exact lowercase "template" becomes a Template token.
    if (token.text == "template") token.type = XTokenType::Template;
}

// A number that ends at a delimiter; anything else (such as "1stFloor") is a word.
bool XLexer::ReadTextNumber(XToken& token) {
    // Reads from a copy of the position, which is committed only at the end. For example,
    // "-2.5e1," gives mantissa 25, one fraction digit and exponent 1, so Scale10(25, 0) makes the
    // Float -25.
    size_t p = m_pos;
    bool negative = false;
    if (p < m_size && (m_data[p] == '-' || m_data[p] == '+')) negative = m_data[p++] == '-';
    double mantissa = 0;
    int digits = 0, fractionDigits = 0;
    while (p < m_size && m_data[p] >= '0' && m_data[p] <= '9') {
        mantissa = mantissa * 10 + (m_data[p++] - '0');
        ++digits;
    }
    bool isFloat = false;
    if (p < m_size && m_data[p] == '.') {
        isFloat = true;
        ++p;
        while (p < m_size && m_data[p] >= '0' && m_data[p] <= '9') {
            mantissa = mantissa * 10 + (m_data[p++] - '0');
            ++fractionDigits;
        }
    }
    // A lone sign or "." has no digits, so "-" or "." is read as a word.
    if (digits + fractionDigits == 0) return false;
    int exponent = 0;
    if (p < m_size && (m_data[p] == 'e' || m_data[p] == 'E')) {
        size_t q = p + 1;
        bool expNegative = false;
        if (q < m_size && (m_data[q] == '-' || m_data[q] == '+')) expNegative = m_data[q++] == '-';
        // "1e" or "1e+" without a digit after it is not a number at all, so the whole run becomes
        // a word.
        if (q >= m_size || m_data[q] < '0' || m_data[q] > '9') return false;
        while (q < m_size && m_data[q] >= '0' && m_data[q] <= '9') {
            // Once the exponent reaches 10000, further digits are counted but not added, so int
            // cannot overflow; Scale10 then yields infinity or zero.
            if (exponent < 10000) exponent = exponent * 10 + (m_data[q] - '0');
            ++q;
        }
        if (expNegative) exponent = -exponent;
        isFloat = true;
        p = q;
    }
    // "1.2.3" stops at the second '.', which is not a delimiter, so it becomes a word.
    if (p < m_size && !IsDelimiter(m_data[p])) return false;
    double value = Scale10(mantissa, exponent - fractionDigits);
    // A value is an Integer only when it has neither '.' nor an exponent. Digits build up in a
    // double, so integers above 2^53 lose precision.
    token.type = isFloat ? XTokenType::Float : XTokenType::Integer;
    token.number = negative ? -value : value;
    m_pos = p;
    return true;
}

// ---- Binary -------------------------------------------------------------------

bool XLexer::ReadU16(uint16_t& v) {
    // Written as a subtraction so that m_pos + 2 cannot wrap; this relies on m_pos never passing
    // m_size.
    if (m_size - m_pos < 2) return false;
    v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return true;
}

bool XLexer::ReadU32(uint32_t& v) {
    if (m_size - m_pos < 4) return false;
    v = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8) |
        (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) | (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
    m_pos += 4;
    return true;
}

// m_listLeft and m_listFloats persist between calls, so after a list header each call returns one
// element until the count runs out. A count of zero just moves on to the next code.
void XLexer::ReadBinary(XToken& token) {
    auto truncated = [&token]() {
        token.type = XTokenType::Error;
        token.text = "truncated binary data";
    };
    for (;;) {
        if (m_listLeft > 0) {
            --m_listLeft;
            if (!m_listFloats) {
                uint32_t v;
                if (!ReadU32(v)) return truncated();
                token.type = XTokenType::Integer;
                token.number = v;
            } else if (m_doubles) {
                // The file's doubles flag selects 8-byte or 4-byte floats; the bytes are copied as
                // they are.
                if (m_size - m_pos < 8) return truncated();
                double d;
                std::memcpy(&d, m_data + m_pos, 8);
                m_pos += 8;
                token.type = XTokenType::Float;
                token.number = d;
            } else {
                uint32_t bits;
                if (!ReadU32(bits)) return truncated();
                float f;
                std::memcpy(&f, &bits, 4);
                token.type = XTokenType::Float;
                token.number = f;
            }
            return;
        }
        if (m_pos >= m_size) {
            token.type = XTokenType::End;
            return;
        }
        uint16_t code;
        if (!ReadU16(code)) return truncated();
        uint32_t count;
        switch (code) {
        case kName:
        case kString:
            // The length check comes after the count is read, so a count larger than the remaining
            // data gives a truncation error rather than an overread.
            if (!ReadU32(count) || m_size - m_pos < count) return truncated();
            token.type = code == kName ? XTokenType::Name : XTokenType::String;
            token.text.assign(reinterpret_cast<const char*>(m_data + m_pos), count);
            m_pos += count;
            return;  // a string's terminator token follows and is dropped as a separator
        case kInteger: {
            uint32_t v;
            if (!ReadU32(v)) return truncated();
            token.type = XTokenType::Integer;
            token.number = v;
            return;
        }
        case kGuid:
            // The 16 GUID bytes are skipped, not stored.
            if (m_size - m_pos < 16) return truncated();
            m_pos += 16;
            token.type = XTokenType::Guid;
            return;
        case kIntegerList:
        case kFloatList:
            // For example, a float list with count 3 makes the next three reads return Float
            // tokens without reading any codes.
            if (!ReadU32(count)) return truncated();
            m_listLeft = count;
            m_listFloats = code == kFloatList;
            continue;
        case kOBrace:
            token.type = XTokenType::OpenBrace;
            return;
        case kCBrace:
            token.type = XTokenType::CloseBrace;
            return;
        case kTemplate:
            token.type = XTokenType::Template;
            return;
        case kOParen: case kCParen: case kOBracket: case kCBracket: case kOAngle: case kCAngle:
        case kDot: case kComma: case kSemicolon:
            continue;
        default:
            // Keywords are skipped silently. Code 4, on the other hand, gives "unknown binary
            // token 4".
            if (code >= kFirstKeyword && code <= kLastKeyword) continue;
            token.type = XTokenType::Error;
            token.text = "unknown binary token " + std::to_string(code);
            return;
        }
    }
}

}  // namespace vxplat
