// The folder search: the items of one folder that match a pattern, with
// the attributes, size and last-write stamp that the catalogue needs.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <exception>
#include <optional>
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

class TReadFile;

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

// One name of a folder's listing and the kind the listing gives it
// (DT_REG, DT_DIR, DT_LNK, ..., or DT_UNKNOWN when the file system does not
// say).
struct TListedItem {
    std::string Name;
    unsigned char Type = DT_UNKNOWN;
};

// What opening one listed item found.
struct TOpenedRec {
    bool Exists = false;  // false: gone since the listing, or a link to nothing
    TSearchRec Rec;       // the item's attributes, size and stamp, when it exists
    // Set when the item exists but could not be opened or looked at through
    // its descriptor: the EInOutError naming its path, for the caller to
    // raise when it comes to read the item. Rec is then what its path shows.
    std::exception_ptr Error;
};

// The names of the folder of PathPattern that match the pattern after it,
// in FindFiles's order, listed once with their kinds and nothing else; the
// folder stays open while the listing lives, so that each item can be
// opened or looked at relative to it. Raises as FindFiles does.
class TFolderListing {
public:
    explicit TFolderListing(const std::string& pathPattern);
    ~TFolderListing();
    TFolderListing(const TFolderListing&) = delete;
    TFolderListing& operator=(const TFolderListing&) = delete;

    const std::vector<TListedItem>& Items() const { return items_; }
    // The item as FindFiles gives it, looked at by its path (a stat and an
    // attribute read); nothing when it is no item.
    std::optional<TSearchRec> Describe(const TListedItem& item) const;
    // Whether the item may be a file to read, as far as can be told without
    // opening it: its name is not hidden and it is a regular file, or a link
    // that MayFollowLink allows to one (links and items of an unknown kind
    // cost a stat here; nothing else does).
    bool MayBeFile(const TListedItem& item) const;
    // Opens the item relative to the folder into file and gives its record
    // as FindFiles would, read from the open file (its stat and its DOS
    // attributes), with no walk of its path. An item that turns out to be no
    // regular file, or a link MayFollowLink refuses, is closed again before
    // anything is read. An item that cannot be opened comes back closed,
    // with its record from its path and the error, or as not existing when
    // its path shows nothing either.
    TOpenedRec Open(const TListedItem& item, TReadFile& file) const;

private:
    int Fd() const;
    std::string folder_;
    DIR* dir_ = nullptr;
    std::vector<TListedItem> items_;
};

// True when Name matches Pattern by the rules above.
bool MatchesFilePattern(const std::string& name, const std::string& pattern);

}  // namespace quorvel
