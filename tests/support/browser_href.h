// How a browser resolves the href of a link in the catalogue page, relative
// to the catalogue itself, reduced to what matters for a link to one file of
// the same folder: the attribute's character references are decoded, the
// page is read as UTF-8 (a byte that is not UTF-8 becomes U+FFFD), blanks
// and controls at either end are dropped and tabs and line ends inside,
// a scheme or an absolute or network path leads elsewhere, "\" counts as
// "/", the path ends at "?" or "#", and percent escapes are decoded.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

namespace quorvel::test {

namespace href_detail {

inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The references a catalogue could hold: the named ones of markup and the
// numeric ones. Others stay as they stand.
inline std::string DecodeReferences(const std::string& value) {
    static const struct {
        const char* name;
        char c;
    } kNamed[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < value.size();) {
        if (value[i] != '&') {
            out += value[i++];
            continue;
        }
        bool done = false;
        for (const auto& n : kNamed) {
            const std::string name = n.name;
            if (value.compare(i + 1, name.size(), name) == 0) {
                out += n.c;
                i += 1 + name.size();
                done = true;
                break;
            }
        }
        if (!done && i + 2 < value.size() && value[i + 1] == '#') {
            const bool hex = value[i + 2] == 'x' || value[i + 2] == 'X';
            size_t j = i + (hex ? 3 : 2);
            unsigned long cp = 0;
            const size_t first = j;
            const auto digit = [&](char c) { return hex ? HexValue(c) >= 0 : (c >= '0' && c <= '9'); };
            while (j < value.size() && digit(value[j])) {
                cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(HexValue(value[j]));
                if (cp > 0x10FFFF) cp = 0xFFFD;
                ++j;
            }
            if (j > first) {
                if (j < value.size() && value[j] == ';') ++j;
                AppendUtf8(out, cp);
                i = j;
                done = true;
            }
        }
        if (!done) out += value[i++];
    }
    return out;
}

// Well-formed UTF-8 kept; every other byte becomes U+FFFD.
inline std::string AsDecodedUtf8(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        unsigned long min = 0;
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, min = 0x10000;
        bool ok = length > 0 && i + length <= bytes.size();
        unsigned long cp = length == 1 ? c : (c & (0x7F >> length));
        for (size_t k = 1; ok && k < length; ++k) {
            const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (ok && length > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.append(bytes, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace href_detail

// The file name of the catalogue's own folder that the href value (as
// written between the double quotes) leads to, or a text in angle brackets
// saying where else it leads.
inline std::string ResolvedFileName(const std::string& hrefValue) {
    using namespace href_detail;
    std::string url = AsDecodedUtf8(DecodeReferences(hrefValue));
    size_t begin = 0;
    size_t end = url.size();
    while (begin < end && static_cast<unsigned char>(url[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(url[end - 1]) <= 0x20) --end;
    std::string cleaned;
    for (size_t i = begin; i < end; ++i) {
        if (url[i] != '\t' && url[i] != '\n' && url[i] != '\r') cleaned += url[i];
    }
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
    if (!cleaned.empty() && std::isalpha(static_cast<unsigned char>(cleaned[0]))) {
        size_t i = 1;
        while (i < cleaned.size() && (std::isalnum(static_cast<unsigned char>(cleaned[i])) ||
                                      cleaned[i] == '+' || cleaned[i] == '-' || cleaned[i] == '.'))
            ++i;
        if (i < cleaned.size() && cleaned[i] == ':') return "<scheme " + cleaned.substr(0, i) + ">";
    }
    for (char& c : cleaned) {
        if (c == '\\') c = '/';
    }
    const size_t stop = cleaned.find_first_of("?#");
    const std::string path = cleaned.substr(0, stop);
    if (path.empty()) return "<the catalogue itself>";
    if (path.find('/') != std::string::npos) return "<another folder or host>";
    std::string name;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && HexValue(path[i + 1]) >= 0 &&
            HexValue(path[i + 2]) >= 0) {
            name += static_cast<char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
            i += 2;
        } else {
            name += path[i];
        }
    }
    if (name == "." || name == "..") return "<a folder>";
    return name;
}

}  // namespace quorvel::test
