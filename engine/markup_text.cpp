/*
 * Writes outside text into the catalogue page. The escapers swap angle brackets, and on request
 * ampersands, for character references byte by byte. HrefOf walks a file name one UTF-8 sequence
 * at a time: well-formed multibyte sequences stay whole, malformed bytes and listed ASCII bytes
 * are percent-encoded, and "&" becomes "&amp;".
 */
#include "engine/markup_text.h"

#include <cstddef>
#include "platform/ascii.h"

namespace quorvel {

namespace {

// With ampersand false, "a&b<c" gives "a&b&lt;c"; with it true, "a&amp;b&lt;c".
std::string Escaped(const std::string& text, bool ampersand) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&' && ampersand)
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence that starts at text[at]
// (no overlong forms, no surrogates, nothing above U+10FFFF), or 0.
size_t Utf8Length(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // The caller keeps at below the size, so left is at least 1 and byte(0) is in range.
    const size_t left = text.size() - at;
    const unsigned char c = byte(0);
    if (c < 0x80) return 1;
    // C0 and C1 only start overlong two-byte forms, so they are rejected; lone continuation bytes
    // and F5 to FF fall through to 0.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && IsContinuation(byte(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !IsContinuation(byte(1)) || !IsContinuation(byte(2))) return 0;
        if (c == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
        if (c == 0xED && byte(1) > 0x9F) return 0;  // a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !IsContinuation(byte(1)) || !IsContinuation(byte(2)) || !IsContinuation(byte(3)))
            return 0;
        if (c == 0xF0 && byte(1) < 0x90) return 0;  // overlong
        if (c == 0xF4 && byte(1) > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

bool NeedsPercent(unsigned char c) {
    return c < 32 || c == 127 || c == '"' || c == '#' || c == '%' || c == '?' || c == ':' || c == '\\';
}

void AppendPercent(std::string& out, unsigned char c) {
    out += '%';
    out += HexDigitUpper(c >> 4);
    out += HexDigitUpper(c);
}

}  // namespace

std::string AnglesEscaped(const std::string& text) { return Escaped(text, false); }

std::string MarkupEscaped(const std::string& text) { return Escaped(text, true); }

std::string HrefOf(const std::string& fileName) {
    std::string out;
    out.reserve(fileName.size());
    size_t at = 0;
    while (at < fileName.size()) {
        const unsigned char c = static_cast<unsigned char>(fileName[at]);
        const size_t length = Utf8Length(fileName, at);
        // A bad lead or a cut sequence costs one byte: only that byte is encoded, and a valid
        // sequence after it still stays whole.
        if (length == 0) {
            AppendPercent(out, c);
            ++at;
        } else if (length > 1) {
            out.append(fileName, at, length);
            at += length;
        } else {
            // " a b " gives "%20a b%20"; a name of one blank gives "%20".
            const bool atEdge = at == 0 || at + 1 == fileName.size();
            if (NeedsPercent(c) || (c == ' ' && atEdge))
                AppendPercent(out, c);
            else if (c == '&')
                out += "&amp;";
            else
                out += static_cast<char>(c);
            ++at;
        }
    }
    return out;
}

}  // namespace quorvel
