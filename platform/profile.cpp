// Our own reader and writer for profile (INI) files, following the rules of
// the Windows private-profile functions, so that a file edited by hand or
// carried over from Windows reads the same here. No library follows these
// rules (first section of a name wins, quotes dropped on read, in-place
// rewrite of one line), so the code is ours.
//
// Decisions where the rules leave room:
// - blanks are spaces and tabs; the caller's section and key names are
//   taken without surrounding blanks, as the names in the file are;
// - one pair of enclosing quotes, double or single (the same mark at both
//   ends), is dropped on read, as the Windows documentation describes;
//   doubled marks therefore leave one pair in the value;
// - a section line is one whose first non-blank character is "["; its name
//   runs to the first "]" (or to the end of the line when there is none);
// - a line without "=" is never a key, and key lines before the first
//   section belong to no section;
// - a leading UTF-8 byte order mark is skipped when reading and kept when
//   writing, so a file saved by an editor that adds one still works;
// - a rewritten key line takes the caller's spelling of the key, as
//   "key=value" with no blanks, the form Windows writes;
// - a missing key goes right after the last key line of its section (before
//   any trailing comments and blank lines), or right after the section line
//   when the section has no keys;
// - lines we add end with CR LF; a last line lacking a line end gets one
//   before anything is added after it;
// - a write that would damage the file or put the key where it cannot be
//   found again (a line end or NUL anywhere, "=" in the key, "]" in the
//   section, an empty key, a key starting with ";" or "[") is refused and
//   reports failure, leaving the file as it was;
// - any other value is written exactly as given, as the Windows function
//   writes it, and so reads back by the reading rules above: blanks around
//   it are dropped, one pair of enclosing quotes is dropped, and it is cut
//   to 1023 characters. This is what the settings want: an output name
//   typed with blanks around it names the file without them, as it always
//   has, and a file written here reads the same on Windows;
// - a file that this process may not write is left as it is and the write
//   fails, although the folder would let a new copy be renamed over it.
#include "platform/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/system_calls.h"

namespace quorvel {

namespace {

constexpr size_t kMaxValueLength = 1023;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// One line of the file: its text is [begin, end), its line end [end, next).
struct Line {
    size_t begin;
    size_t end;
    size_t next;
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t pos = text.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0 ? kUtf8Bom.size() : 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back({pos, text.size(), text.size()});
            break;
        }
        size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

ParsedLine ParseLine(std::string_view content) {
    ParsedLine parsed;
    std::string_view s = Trim(content);
    if (s.empty() || s.front() == ';') return parsed;
    if (s.front() == '[') {
        s.remove_prefix(1);
        size_t close = s.find(']');
        parsed.kind = LineKind::Section;
        parsed.name = Trim(close == std::string_view::npos ? s : s.substr(0, close));
        return parsed;
    }
    size_t eq = s.find('=');
    if (eq == std::string_view::npos) return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = Trim(s.substr(0, eq));
    parsed.value = Trim(s.substr(eq + 1));
    return parsed;
}

// Where a section and a key stand in the file; indexes into the lines.
struct Location {
    bool sectionFound = false;
    size_t sectionLine = 0;
    bool keyFound = false;
    size_t keyLine = 0;
    bool anyKey = false;
    size_t lastKeyLine = 0;
    std::string_view value;
};

Location Locate(const std::string& text, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
    Location loc;
    std::string_view all(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        ParsedLine parsed = ParseLine(all.substr(lines[i].begin, lines[i].end - lines[i].begin));
        if (parsed.kind == LineKind::Section) {
            // Only the first section of a name counts: the next section line
            // of any name ends it, and a later one of the same name is
            // never entered.
            if (loc.sectionFound) break;
            if (SameTextIgnoringCase(parsed.name, section)) {
                loc.sectionFound = true;
                loc.sectionLine = i;
            }
        } else if (parsed.kind == LineKind::Key && loc.sectionFound) {
            loc.anyKey = true;
            loc.lastKeyLine = i;
            if (!loc.keyFound && SameTextIgnoringCase(parsed.name, key)) {
                loc.keyFound = true;
                loc.keyLine = i;
                loc.value = parsed.value;
            }
        }
    }
    return loc;
}

enum class LoadResult { Loaded, Missing, Failed };

// A file that does not exist (or whose folder does not) reads as missing;
// anything else that stops the read (no permission, a directory, a FIFO)
// is a failure, so a writer never replaces a file it could not read.
LoadResult LoadFile(const std::string& path, std::string& text) {
    text.clear();
    try {
        TReadFile file;
        file.Open(path);
        char buffer[16384];
        for (;;) {
            size_t n = file.Read(buffer, sizeof buffer);
            if (n == 0) break;
            text.append(buffer, n);
        }
        return LoadResult::Loaded;
    } catch (const EInOutError& e) {
        if (e.ErrorCode() == kErrorFileNotFound || e.ErrorCode() == kErrorPathNotFound) {
            text.clear();
            return LoadResult::Missing;
        }
        return LoadResult::Failed;
    } catch (const std::exception&) {
        return LoadResult::Failed;
    }
}

std::string_view DropQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool CanWrite(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) return false;
    if (section.find(']') != std::string_view::npos) return false;
    if (key.empty() || key.find('=') != std::string_view::npos) return false;
    return key.front() != ';' && key.front() != '[';
}

}  // namespace

std::string GetProfileString(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& defaultValue) {
    std::string text;
    if (LoadFile(path, text) != LoadResult::Loaded) return defaultValue;
    std::vector<Line> lines = SplitLines(text);
    Location loc = Locate(text, lines, Trim(section), Trim(key));
    if (!loc.keyFound) return defaultValue;
    std::string_view value = DropQuotes(loc.value);
    return std::string(value.substr(0, kMaxValueLength));
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    std::string_view sectionName = Trim(section);
    std::string_view keyName = Trim(key);
    if (!CanWrite(sectionName, keyName, value)) return false;

    std::string text;
    const LoadResult loaded = LoadFile(path, text);
    if (loaded == LoadResult::Failed) return false;
    // The copy renamed over the file would get past a file that may not be
    // written (the user protected it), as a write in place never does.
    if (loaded == LoadResult::Loaded &&
        SystemCalls().FaccessAt(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    std::vector<Line> lines = SplitLines(text);
    Location loc = Locate(text, lines, sectionName, keyName);

    std::string keyLine;
    keyLine.append(keyName).append("=").append(value);

    if (loc.keyFound) {
        const Line& line = lines[loc.keyLine];
        text.replace(line.begin, line.end - line.begin, keyLine);
    } else if (loc.sectionFound) {
        const Line& anchor = lines[loc.anyKey ? loc.lastKeyLine : loc.sectionLine];
        std::string added;
        if (anchor.end == anchor.next) added.append(kLineEnd);
        added.append(keyLine).append(kLineEnd);
        text.insert(anchor.next, added);
    } else {
        if (!lines.empty() && lines.back().end == lines.back().next &&
            lines.back().end > lines.back().begin) {
            text.append(kLineEnd);
        }
        text.append("[").append(sectionName).append("]").append(kLineEnd);
        text.append(keyLine).append(kLineEnd);
    }

    try {
        // A settings file kept elsewhere behind a link stays there.
        WriteFileAtomically(path, text, TLinkRule::FollowLink);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace quorvel
