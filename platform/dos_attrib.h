// The DOS attribute bits that Samba and Wine keep in the user.DOSATTRIB
// extended attribute, so that a file marked hidden or system from Windows
// (or by this program) shows the same way here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// The bits of a value that this program reads or sets.
inline constexpr uint32_t kDosHidden = 0x02;
inline constexpr uint32_t kDosSystem = 0x04;
inline constexpr uint32_t kDosArchive = 0x20;

// The attribute bits of a user.DOSATTRIB value: "0x" and hexadecimal digits,
// optionally ended by a NUL (Samba's versioned binary form starts with the
// same NUL-terminated text). Nothing for a value of any other form.
std::optional<uint32_t> ParseDosAttribValue(const std::string& value);

// The attribute bits stored on the item at path (links followed); nothing
// when it has none, the file system keeps no user attributes, or the value
// cannot be read.
std::optional<uint32_t> ReadDosAttrib(const std::string& path);
// The same for the item open as fd, with no walk of its path.
std::optional<uint32_t> ReadDosAttrib(int fd);

// Stores bits as "0x%x", the text form that Samba and Wine both read.
// False when the file system refuses it.
bool WriteDosAttrib(const std::string& path, uint32_t bits);

}  // namespace quorvel
