#include "platform/file_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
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
                   (pattern[p] == '?' || UpperAscii(static_cast<unsigned char>(pattern[p])) ==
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

uint32_t AttributesOf(const std::string& name, const struct stat& st, const std::optional<uint32_t>& dos) {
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

TSearchRec RecordOf(const std::string& name, const struct stat& st, const std::optional<uint32_t>& dos) {
    TSearchRec rec;
    rec.Name = name;
    rec.Attr = AttributesOf(name, st, dos);
    rec.Size = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
    rec.Time = FileStampToDateTime(st.st_mtim.tv_sec);
    return rec;
}

// The item name of the folder open as dirFd (folder: its path), looked at
// by its path, links followed; type is what the listing said of it.
// Nothing when it is no item: gone, or a link that leads nowhere.
std::optional<TSearchRec> DescribeByPath(int dirFd, const std::string& folder, const std::string& name,
                                         unsigned char type) {
    struct stat st {};
    if (SystemCalls().FstatAt(dirFd, name.c_str(), &st, 0) != 0) return std::nullopt;
    TSearchRec rec = RecordOf(name, st, ReadDosAttrib(folder + name));
    // A link that may not be followed is skipped as special files are.
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat link {};
        if (SystemCalls().FstatAt(dirFd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(link.st_mode) && !MayFollowLink(link.st_uid, st.st_uid))
            rec.Attr |= faSysFile;
    }
    return rec;
}

}  // namespace

bool MatchesFilePattern(const std::string& name, const std::string& pattern) {
    if (WildcardMatch(name.data(), name.size(), pattern)) return true;
    if (HasThreeLetterExtension(pattern) && !name.empty() &&
        UpperAscii(static_cast<unsigned char>(name.back())) == 'L') {
        return WildcardMatch(name.data(), name.size() - 1, pattern);
    }
    return false;
}

TFolderListing::TFolderListing(const std::string& pathPattern) {
    const size_t slash = pathPattern.rfind('/');
    folder_ = slash == std::string::npos ? std::string() : pathPattern.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? pathPattern : pathPattern.substr(slash + 1);

    // The folder must be listed whole: a folder that cannot be opened or
    // read fails, rather than pass for one without pages and have the
    // earlier catalogue replaced by an empty one.
    const std::string shown = folder_.empty() ? "./" : folder_;
    const int folderFd =
        SystemCalls().Open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folderFd < 0) RaiseFolderError(errno, shown);
    dir_ = SystemCalls().FdOpenDir(folderFd);
    if (!dir_) {
        const int error = errno;
        SystemCalls().Close(folderFd);
        RaiseFolderError(error, shown);
    }
    try {
        for (;;) {
            errno = 0;
            const dirent* entry = SystemCalls().ReadDir(dir_);
            if (entry == nullptr) {
                if (errno != 0) RaiseFolderError(errno, shown);
                break;
            }
            if (MatchesFilePattern(entry->d_name, pattern)) items_.push_back({entry->d_name, entry->d_type});
        }
    } catch (...) {
        SystemCalls().CloseDir(dir_);
        throw;
    }
    std::sort(items_.begin(), items_.end(),
              [](const TListedItem& a, const TListedItem& b) { return NameLess(a.Name, b.Name); });
}

TFolderListing::~TFolderListing() { SystemCalls().CloseDir(dir_); }

int TFolderListing::Fd() const { return dirfd(dir_); }

std::optional<TSearchRec> TFolderListing::Describe(const TListedItem& item) const {
    return DescribeByPath(Fd(), folder_, item.Name, item.Type);
}

bool TFolderListing::MayBeFile(const TListedItem& item) const {
    // A name that begins with "." is hidden whatever else is known of it.
    if (item.Name.empty() || item.Name[0] == '.') return false;
    if (item.Type == DT_REG) return true;
    if (item.Type != DT_LNK && item.Type != DT_UNKNOWN) return false;
    // The listing does not tell what the name leads to: looking costs a
    // call, but a special file is never opened.
    const std::optional<TSearchRec> rec = Describe(item);
    return rec && (rec->Attr & (faDirectory | faSysFile)) == 0;
}

TOpenedRec TFolderListing::Open(const TListedItem& item, TReadFile& file) const {
    TOpenedRec opened;
    try {
        const TOpenedItem found = file.OpenAnyIn(Fd(), item.Name, folder_ + item.Name);
        const bool regular = S_ISREG(found.Stat.st_mode);
        opened.Exists = true;
        opened.Rec =
            RecordOf(item.Name, found.Stat, regular ? ReadDosAttrib(file.Fd()) : std::optional<uint32_t>());
        if (found.RefusedLink) opened.Rec.Attr |= faSysFile;
        // Not what the listing said: it changed since, and is not read.
        if (!regular || found.RefusedLink) file.Close();
    } catch (const EInOutError&) {
        // Whether the item is one at all decides whether its error counts:
        // one gone since the listing is no item, as if listed a moment later.
        const std::optional<TSearchRec> rec = Describe(item);
        if (!rec) return {};
        opened.Exists = true;
        opened.Rec = *rec;
        opened.Error = std::current_exception();
    }
    return opened;
}

std::vector<TSearchRec> FindFiles(const std::string& pathPattern) {
    const TFolderListing listing(pathPattern);
    std::vector<TSearchRec> found;
    for (const TListedItem& item : listing.Items()) {
        if (std::optional<TSearchRec> rec = listing.Describe(item)) found.push_back(std::move(*rec));
    }
    return found;
}

}  // namespace quorvel
