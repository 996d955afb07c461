// The profile (INI) file functions, with the Windows rules: section and key
// names match whatever their letter case, only the first section of a name
// counts, a line beginning with ";" is a comment, blanks around names and
// values are dropped, one pair of enclosing quotes (double or single) is
// dropped when read, CR LF, CR and LF all end a line.
#pragma once

#include <string>

namespace quorvel {

// The value of key in section, cut to 1023 characters; defaultValue when
// the file, the section or the key is missing. A key present with an empty
// value gives the empty text.
std::string GetProfileString(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& defaultValue);

// Sets key in section to value: changes the one line in place and keeps
// every other byte of the file, adds a missing key at the end of its section
// and a missing section at the end of the file, creates a missing file, and
// replaces the file atomically. False when the file could not be read or
// written, and for a section, key or value that the file could not hold
// as given (a line end or NUL anywhere, "=" in the key, "]" in the
// section): such a write changes nothing.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace quorvel
