// The folder search: the items of one folder that match a pattern, with
// the attributes, size and last-write stamp that the catalogue needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// File attribute bits, with the values of the Windows file system.
enum FileAttribute : uint32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
};

struct TSearchRec {
    std::string Name;   // the item's name, without its folder
    uint32_t Attr = 0;  // FileAttribute bits
    int64_t Size = 0;   // the full size in bytes (0 for a directory)
    double Time = 0;    // last write, local time, two-second stamp, as a date-time
};

// Every item of the folder of PathPattern (the text up to and including its
// last "/", the current directory when there is none) whose name matches the
// pattern after it, in the fixed order of the file system's listing: names
// compared with the letters a to z folded to A to Z and bytes unsigned, then
// by the raw name. Links are followed; a link that MayFollowLink refuses
// comes with the system attribute, as an item that is no file. A folder that
// does not exist ("Invalid filename"), cannot be opened or cannot be read
// raises EInOutError with the folder's path ("./" for the current one).
//
// Patterns: "*" matches any run of bytes, "?" any one byte, letter case of
// a to z ignored; a pattern ending in a three-letter extension such as
// "*.htm" also matches the same name with an "l" after the extension
// (".html"), as a long name matches through its 8.3 alias on Windows.
std::vector<TSearchRec> FindFiles(const std::string& pathPattern);

// True when Name matches Pattern by the rules above.
bool MatchesFilePattern(const std::string& name, const std::string& pattern);

}  // namespace quorvel
