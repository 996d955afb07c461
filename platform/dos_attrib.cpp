#include "platform/dos_attrib.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>

#include "platform/ascii.h"
#include "platform/system_calls.h"

namespace quorvel {

namespace {

constexpr const char* kDosAttribName = "user.DOSATTRIB";

}  // namespace

std::optional<uint32_t> ParseDosAttribValue(const std::string& value) {
    if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
        return std::nullopt;
    }
    uint64_t bits = 0;
    size_t pos = 2;
    for (; pos < value.size() && value[pos] != '\0'; ++pos) {
        const int digit = HexDigitValue(value[pos]);
        if (digit < 0) return std::nullopt;
        bits = bits * 16 + static_cast<uint64_t>(digit);
        if (bits > 0xFFFFFFFFu) return std::nullopt;
    }
    if (pos == 2) return std::nullopt;  // "0x" without digits
    return static_cast<uint32_t>(bits);
}

namespace {

// Reads the value through get(buffer, size), which reads the attribute of
// one item by path or by open descriptor.
template <typename Get>
std::optional<uint32_t> ReadDosAttribWith(const Get& get) {
    // Samba's binary form carries times and sizes after the text; only the
    // text is needed, so a small buffer is enough and ERANGE still lets the
    // full value be fetched below.
    std::string buffer(64, '\0');
    ssize_t length = get(buffer.data(), buffer.size());
    if (length < 0 && errno == ERANGE) {
        const ssize_t needed = get(nullptr, 0);
        if (needed <= 0 || needed > 65536) return std::nullopt;
        buffer.assign(static_cast<size_t>(needed), '\0');
        length = get(buffer.data(), buffer.size());
    }
    if (length < 0) return std::nullopt;
    buffer.resize(static_cast<size_t>(length));
    return ParseDosAttribValue(buffer);
}

}  // namespace

std::optional<uint32_t> ReadDosAttrib(const std::string& path) {
    return ReadDosAttribWith([&](void* value, size_t size) {
        return SystemCalls().GetXattr(path.c_str(), kDosAttribName, value, size);
    });
}

std::optional<uint32_t> ReadDosAttrib(int fd) {
    return ReadDosAttribWith(
        [&](void* value, size_t size) { return SystemCalls().FGetXattr(fd, kDosAttribName, value, size); });
}

bool WriteDosAttrib(const std::string& path, uint32_t bits) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
    if (length <= 0) return false;
    return SystemCalls().SetXattr(path.c_str(), kDosAttribName, text, static_cast<size_t>(length), 0) == 0;
}

}  // namespace quorvel
