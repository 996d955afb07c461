#include "platform/file_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/ascii.h"
#include "platform/datetime.h"
#include "platform/dos_attrib.h"
#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/system_calls.h"

namespace quorvel {

namespace {

// "*" and "?" over bytes, letters a to z folded. The single remembered star
// makes this linear in practice and never recursive, whatever the name.
bool WildcardMatch(const char* name, size_t nameLength, const std::string& pattern) {
    size_t n = 0;
    size_t p = 0;
    size_t starPattern = std::string::npos;
    size_t starName = 0;
    while (n < nameLength) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' ||
                    UpperAscii(static_cast<unsigned char>(pattern[p])) ==
                        UpperAscii(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (starPattern != std::string::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// A pattern whose extension is exactly three characters with no "*" stands
// also for the four-letter form whose 8.3 alias it would have matched on
// Windows: "*.htm" for "page.html".
bool HasThreeLetterExtension(const std::string& pattern) {
    const size_t dot = pattern.rfind('.');
    if (dot == std::string::npos || pattern.size() - dot - 1 != 3) return false;
    return pattern.find('*', dot) == std::string::npos;
}

bool NameLess(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char ca = UpperAscii(static_cast<unsigned char>(a[i]));
        const unsigned char cb = UpperAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // char_traits<char> compares as unsigned bytes
}

uint32_t AttributesOf(const std::string& name, const struct stat& st,
                      const std::optional<uint32_t>& dos) {
    uint32_t attr = 0;
    const bool isDirectory = S_ISDIR(st.st_mode);
    const bool isRegular = S_ISREG(st.st_mode);
    if (isDirectory) attr |= faDirectory;
    if (!name.empty() && name[0] == '.') attr |= faHidden;
    if (dos && (*dos & kDosHidden)) attr |= faHidden;
    if (dos && (*dos & kDosSystem)) attr |= faSysFile;
    // Anything that is neither a file nor a folder (FIFO, socket, device)
    // would block or never end when read, so it is shown as a system item
    // and the catalogue never opens it.
    if (!isDirectory && !isRegular) attr |= faSysFile;
    if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    if (dos) {
        if (*dos & kDosArchive) attr |= faArchive;
    } else if (isRegular) {
        attr |= faArchive;  // a file Windows has not backed up yet
    }
    return attr;
}

// A folder that is missing is a bad path, as the system's own codes say.
[[noreturn]] void RaiseFolderError(int error, const std::string& folder) {
    if (error == ENOENT) throw EInOutError(kErrorPathNotFound, folder);
    RaiseInOutError(error, folder);
}

struct DirCloser {
    void operator()(DIR* dir) const { SystemCalls().CloseDir(dir); }
};

}  // namespace

bool MatchesFilePattern(const std::string& name, const std::string& pattern) {
    if (WildcardMatch(name.data(), name.size(), pattern)) return true;
    if (HasThreeLetterExtension(pattern) && !name.empty() &&
        UpperAscii(static_cast<unsigned char>(name.back())) == 'L') {
        return WildcardMatch(name.data(), name.size() - 1, pattern);
    }
    return false;
}

std::vector<TSearchRec> FindFiles(const std::string& pathPattern) {
    const size_t slash = pathPattern.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : pathPattern.substr(0, slash + 1);
    const std::string pattern =
        slash == std::string::npos ? pathPattern : pathPattern.substr(slash + 1);

    // The folder must be listed whole: a folder that cannot be opened or
    // read fails, rather than pass for one without pages and have the
    // earlier catalogue replaced by an empty one.
    const std::string shown = folder.empty() ? "./" : folder;
    const int folderFd = SystemCalls().Open(folder.empty() ? "." : folder.c_str(),
                                            O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folderFd < 0) RaiseFolderError(errno, shown);
    std::unique_ptr<DIR, DirCloser> dir(SystemCalls().FdOpenDir(folderFd));
    if (!dir) {
        const int error = errno;
        SystemCalls().Close(folderFd);
        RaiseFolderError(error, shown);
    }
    const int dirFd = dirfd(dir.get());

    std::vector<TSearchRec> found;
    for (;;) {
        errno = 0;
        const dirent* entry = SystemCalls().ReadDir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) RaiseFolderError(errno, shown);
            break;
        }
        const std::string name = entry->d_name;
        if (!MatchesFilePattern(name, pattern)) continue;
        struct stat st {};
        // Links are followed; one that leads nowhere is not an item at all.
        if (SystemCalls().FstatAt(dirFd, entry->d_name, &st, 0) != 0) continue;

        TSearchRec rec;
        rec.Name = name;
        rec.Attr = AttributesOf(name, st, ReadDosAttrib(folder + name));
        // A link that may not be followed is skipped as special files are.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat link {};
            if (SystemCalls().FstatAt(dirFd, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(link.st_mode) && !MayFollowLink(link.st_uid, st.st_uid))
                rec.Attr |= faSysFile;
        }
        rec.Size = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
        rec.Time = FileStampToDateTime(st.st_mtim.tv_sec);
        found.push_back(std::move(rec));
    }

    std::sort(found.begin(), found.end(),
              [](const TSearchRec& a, const TSearchRec& b) { return NameLess(a.Name, b.Name); });
    return found;
}

}  // namespace quorvel
