// Reading and writing files with the system's error codes. Every failure
// raises EInOutError with the Windows code that matches the errno and the
// path of the file concerned.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Whether a symbolic link may be followed to a file to read: only when the
// link belongs to the user running the program or to the owner of the file
// it leads to. In a folder that others can write, a link planted by someone
// else to a file of the user's (a private key) would otherwise carry that
// file's content into the catalogue. The user's own links always work.
bool MayFollowLink(uid_t linkOwner, uid_t targetOwner);

// What opening an item found, read from the open file.
struct TOpenedItem {
    struct stat Stat {};       // the item itself, or the file its link leads to
    bool RefusedLink = false;  // the name is a link that MayFollowLink refuses
};

// A file opened for reading only. Open admits only a regular file: any
// other kind of item (a FIFO, a device, a directory) raises "File access
// denied" without blocking, so a page can never hang or never end a run; so
// does a link that MayFollowLink refuses.
class TReadFile {
public:
    TReadFile() = default;
    ~TReadFile();
    TReadFile(TReadFile&& other) noexcept;
    TReadFile& operator=(TReadFile&& other) noexcept;

    void Open(const std::string& path);  // raises EInOutError
    // Opens the item name of the folder open as folderFd whatever its kind,
    // without blocking, and tells what it is; the caller decides whether it
    // may be read and closes it when not. Opening relative to the folder
    // spares the system a walk of the folder's path for each item; path,
    // the item's full path, names it in errors. Raises EInOutError when the
    // item cannot be opened or its kind read.
    TOpenedItem OpenAnyIn(int folderFd, const std::string& name, const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // The file's size when it was opened.
    int64_t Size() const { return size_; }
    // Reads up to count bytes at the current position; 0 at the end.
    size_t Read(void* buffer, size_t count);  // raises EInOutError
    // Moves the read position to offset bytes from the start.
    void Seek(int64_t offset);  // raises EInOutError
    void Close();               // never raises

private:
    int fd_ = -1;
    std::string path_;  // named by the errors of reads
    int64_t size_ = 0;
};

// Splits a text into lines by the fragment rules: a line ends at CR LF, at a
// lone CR or at a lone LF (so LF CR makes two line ends); a NUL ends the
// text; a last line without a line end counts; a line end at the very end
// adds no empty line; an empty text gives no lines.
std::vector<std::string> SplitTextLines(const std::string& text);

// The lines of a text file by the rules of SplitTextLines. A file that cannot
// be opened raises EFOpenError ("Cannot open file " + path); a read that
// fails raises EInOutError.
std::vector<std::string> LoadTextLines(const std::string& path);

// The whole content of a file. Raises EInOutError when it cannot be opened
// or read.
std::string LoadWholeFile(const std::string& path);

// What a replacement does with a symbolic link that stands at the path.
enum class TLinkRule {
    ReplaceLink,  // the link itself is replaced by a regular file; its
                  // target, which may lie anywhere, is never written
    FollowLink,   // the link stays, and the file it leads to is replaced
};

// Replaces the file at path with content, atomically: the bytes go to a new
// file beside it, which is flushed and renamed over the target, so a failed
// or interrupted write leaves the earlier file whole. The new file has no
// name until it is complete where the file system allows it, and is removed
// on an error and on SIGHUP, SIGINT, SIGQUIT and SIGTERM (when they would
// end the process), so nothing is left beside the target. Raises
// EInOutError with the code of the failed creation or write. The new file
// gets mode 0666 less the umask, or the mode of the regular file it
// replaces.
void WriteFileAtomically(const std::string& path, const std::string& content,
                         TLinkRule links = TLinkRule::ReplaceLink);

// The same for content handed over in pieces: source calls write for each
// piece in order. The pieces are gathered into blocks of 64 KiB, so a large
// text made of many short lines is written in few calls and never has to be
// held whole. An error raised by source removes the file beside and passes
// on.
using TPieceWriter = std::function<void(const char* data, size_t size)>;
void WriteFileAtomically(const std::string& path,
                         const std::function<void(const TPieceWriter& write)>& source,
                         TLinkRule links = TLinkRule::ReplaceLink);

// Marks the file hidden through the user.DOSATTRIB extended attribute (the
// form Samba and Wine use). False when the file system refuses it.
bool SetHiddenAttribute(const std::string& path);

// Removes the file; false when it could not be removed.
bool DeleteFileAt(const std::string& path);

// True when path names a folder (a link to one included).
bool DirectoryExists(const std::string& path);

// Writes all of text to fd, going on after interruptions and short writes.
// Returns 0, or the errno of the write that failed.
int WriteWhole(int fd, std::string_view text);

}  // namespace quorvel

namespace quorvel {

// Counts of every TReadFile open of a file to read and every byte read, for
// the benchmarks.
struct TReadFileStats {
    uint64_t Opens = 0;
    uint64_t BytesRead = 0;
};
TReadFileStats& ReadFileStats();

// Creates a new empty file in folder (empty: the current directory) named
// prefix, up to four upper-case hexadecimal digits and ".tmp", with
// O_CREAT|O_EXCL, starting from a number taken from the clock and stepping
// past names that exist. Returns the bare name. Raises EInOutError when no
// name can be created.
std::string CreateTempFileName(const std::string& folder, const std::string& prefix);

}  // namespace quorvel
