// Our own registry file. No library reads and writes the REGEDIT4 text form
// with the guarantees the verbs need (untouched sections kept byte for byte,
// a file that does not parse left alone), so the code is ours.
//
// The form, as read here:
// - the first line is "REGEDIT4"; an empty file is an empty hive;
// - a section line "[ROOT\key\...]" names a key; every key has its own
//   section, as the registry editor exports them, and a key appears once;
// - a value line is @=DATA (the default value) or "name"=DATA, where DATA
//   is "text" (a string; \\ and \" stand for \ and "), dword:8 hex digits,
//   hex:bytes (binary) or hex(T):bytes (type T), bytes being two-digit
//   hexadecimal numbers separated by commas, continued on the next line
//   after a trailing "\";
// - blank lines and lines starting with ";" are kept where they stand;
// - line ends are CR LF or LF; what we add ends with CR LF.
// Anything else (deletion lines, a value outside a section, a NUL byte)
// makes the file one that we do not write.
#include "platform/registry.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/program_path.h"
#include "platform/xdg_dirs.h"

namespace quorvel {

namespace {

constexpr std::string_view kRootName = "HKEY_CLASSES_ROOT";
constexpr std::string_view kSignature = "REGEDIT4";
constexpr std::string_view kLineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

struct TValue {
    bool IsDefault = false;
    std::string Name;
    uint32_t Type = rdString;
    std::string Data;
    std::string Raw;  // the value's lines as read; empty once changed
};

// A line (or a value's lines) of a section: a value, or a blank or comment
// line kept as it was.
struct TItem {
    bool IsValue = false;
    TValue Value;
    std::string Raw;
};

struct TSection {
    std::string Key;  // the full key, root included, as written
    std::string HeaderRaw;
    std::vector<TItem> Items;

    // The value of the same name (the default value, or a named one
    // matched without regard to the case of a to z).
    TValue* Find(const TValue& wanted) {
        for (TItem& item : Items) {
            if (!item.IsValue || item.Value.IsDefault != wanted.IsDefault) continue;
            if (wanted.IsDefault || SameTextIgnoringCase(item.Value.Name, wanted.Name)) return &item.Value;
        }
        return nullptr;
    }
};

// ------------------------------------------------------------- writing

std::string QuoteText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Hexadecimal bytes as the registry editor writes them: comma-separated,
// lines continued with "\" so that none runs past 80 columns.
std::string HexBytes(std::string_view prefix, std::string_view data) {
    std::string out;
    size_t column = prefix.size();
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        if (i > 0) {
            out += ',';
            ++column;
            if (column + 3 > 78) {
                out += "\\";
                out += kLineEnd;
                out += "  ";
                column = 2;
            }
        }
        out += byte;
        column += 2;
    }
    return out;
}

// A string whose bytes the quoted form can carry: one terminating zero and
// no other, no line end.
bool FitsQuotedForm(const std::string& data) {
    if (data.empty() || data.back() != '\0') return false;
    return data.find_first_of(std::string_view("\0\r\n", 3)) == data.size() - 1;
}

std::string ValueText(const TValue& value) {
    std::string line = value.IsDefault ? "@" : QuoteText(value.Name);
    line += '=';
    if (value.Type == rdString && FitsQuotedForm(value.Data)) {
        line += QuoteText(std::string_view(value.Data).substr(0, value.Data.size() - 1));
    } else if (value.Type == rdInteger && value.Data.size() == 4) {
        uint32_t number = 0;
        for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(value.Data[i]);
        char text[20];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        line += text;
    } else {
        char kind[20];
        if (value.Type == rdBinary) {
            std::snprintf(kind, sizeof kind, "hex:");
        } else {
            std::snprintf(kind, sizeof kind, "hex(%x):", value.Type);
        }
        line += kind;
        line += HexBytes(line, value.Data);
    }
    line += kLineEnd;
    return line;
}

// ------------------------------------------------------------- reading

// One physical line and its line end.
struct TLine {
    std::string_view Text;
    std::string_view Raw;
};

std::vector<TLine> SplitLines(std::string_view text) {
    std::vector<TLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        size_t textEnd = end;
        if (textEnd > start && text[textEnd - 1] == '\r') --textEnd;
        lines.push_back({text.substr(start, textEnd - start), text.substr(start, next - start)});
        start = next;
    }
    return lines;
}

// Reads a quoted text at the start of s; moves s past it.
std::optional<std::string> ReadQuoted(std::string_view& s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string out;
    size_t i = 1;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') break;
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return std::nullopt;
            c = s[++i];
        }
        out += c;
    }
    if (i >= s.size()) return std::nullopt;
    s.remove_prefix(i + 1);
    return out;
}

std::optional<std::string> ReadHexBytes(std::string_view s) {
    std::string bytes;
    s = TrimLeft(TrimRight(s));
    if (s.empty()) return bytes;
    for (;;) {
        s = TrimLeft(s);
        size_t digits = 0;
        int value = 0;
        while (digits < s.size() && digits < 2 && HexDigitValue(s[digits]) >= 0) {
            value = value * 16 + HexDigitValue(s[digits]);
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        bytes += static_cast<char>(value);
        s = TrimLeft(s.substr(digits));
        if (s.empty()) return bytes;
        if (s.front() != ',') return std::nullopt;
        s.remove_prefix(1);
    }
}

std::optional<TValue> ParseValue(std::string_view line) {
    TValue value;
    if (!line.empty() && line.front() == '@') {
        value.IsDefault = true;
        line.remove_prefix(1);
    } else {
        std::optional<std::string> name = ReadQuoted(line);
        if (!name) return std::nullopt;
        value.Name = std::move(*name);
    }
    if (line.empty() || line.front() != '=') return std::nullopt;
    line.remove_prefix(1);

    if (!line.empty() && line.front() == '"') {
        std::optional<std::string> text = ReadQuoted(line);
        if (!text || !TrimRight(line).empty()) return std::nullopt;
        value.Type = rdString;
        value.Data = std::move(*text) + '\0';
        return value;
    }
    if (line.substr(0, 6) == "dword:") {
        const std::string_view digits = TrimRight(line.substr(6));
        if (digits.size() != 8) return std::nullopt;
        uint32_t number = 0;
        for (const char c : digits) {
            if (HexDigitValue(c) < 0) return std::nullopt;
            number = number * 16 + static_cast<uint32_t>(HexDigitValue(c));
        }
        value.Type = rdInteger;
        for (int i = 0; i < 4; ++i) value.Data += static_cast<char>((number >> (8 * i)) & 0xFF);
        return value;
    }
    if (line.substr(0, 3) != "hex") return std::nullopt;
    line.remove_prefix(3);
    value.Type = rdBinary;
    if (!line.empty() && line.front() == '(') {
        const size_t close = line.find(')');
        if (close == std::string_view::npos || close == 1 || close > 9) return std::nullopt;
        uint32_t type = 0;
        for (const char c : line.substr(1, close - 1)) {
            if (HexDigitValue(c) < 0) return std::nullopt;
            type = type * 16 + static_cast<uint32_t>(HexDigitValue(c));
        }
        value.Type = type;
        line.remove_prefix(close + 1);
    }
    if (line.empty() || line.front() != ':') return std::nullopt;
    std::optional<std::string> bytes = ReadHexBytes(line.substr(1));
    if (!bytes) return std::nullopt;
    value.Data = std::move(*bytes);
    return value;
}

// A key's parts must be non-empty; the root part is any root's name.
bool IsWellFormedKey(std::string_view key) {
    if (key.empty() || key.front() == '-') return false;
    size_t start = 0;
    for (;;) {
        const size_t end = key.find('\\', start);
        const std::string_view part = key.substr(start, end - start);
        if (part.empty()) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

bool IsUnder(std::string_view key, std::string_view parent) {
    return key.size() > parent.size() && key[parent.size()] == '\\' &&
           SameTextIgnoringCase(key.substr(0, parent.size()), parent);
}

class THive {
public:
    // The hive that text holds; nothing when it does not parse.
    static std::optional<THive> Parse(std::string_view text) {
        THive hive;
        if (text.find('\0') != std::string_view::npos) return std::nullopt;
        const std::vector<TLine> lines = SplitLines(text);
        if (lines.empty()) return hive;
        if (lines[0].Text != kSignature) return std::nullopt;
        hive.preamble_ = lines[0].Raw;
        TSection* section = nullptr;
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::string_view trimmed = TrimLeft(TrimRight(lines[i].Text));
            if (trimmed.empty() || trimmed.front() == ';') {
                if (section == nullptr) {
                    hive.preamble_ += lines[i].Raw;
                } else {
                    section->Items.push_back({false, {}, std::string(lines[i].Raw)});
                }
                continue;
            }
            if (trimmed.front() == '[') {
                if (trimmed.back() != ']') return std::nullopt;
                const std::string_view key = trimmed.substr(1, trimmed.size() - 2);
                if (!IsWellFormedKey(key) || hive.Find(key) >= 0) return std::nullopt;
                hive.sections_.push_back({std::string(key), std::string(lines[i].Raw), {}});
                section = &hive.sections_.back();
                continue;
            }
            if (section == nullptr) return std::nullopt;
            // A value may run on over lines that end with "\".
            std::string logical(TrimRight(lines[i].Text));
            std::string raw(lines[i].Raw);
            while (!logical.empty() && logical.back() == '\\' && i + 1 < lines.size()) {
                logical.pop_back();
                ++i;
                logical += TrimLeft(TrimRight(lines[i].Text));
                raw += lines[i].Raw;
            }
            std::optional<TValue> value = ParseValue(TrimLeft(logical));
            if (!value || section->Find(*value) != nullptr) return std::nullopt;
            value->Raw = std::move(raw);
            section->Items.push_back({true, std::move(*value), {}});
        }
        return hive;
    }

    std::string Text() const {
        std::string out = preamble_.empty()
                              ? std::string(kSignature) + std::string(kLineEnd) + std::string(kLineEnd)
                              : preamble_;
        auto append = [&out](std::string_view piece) {
            // A last line that ends in a lone CR gets the LF that makes it
            // CR LF: a second CR would leave a line holding a CR, which
            // does not parse, and the hive could never be changed again.
            if (!out.empty() && out.back() == '\r')
                out += '\n';
            else if (!out.empty() && out.back() != '\n')
                out += kLineEnd;
            out += piece;
        };
        for (const TSection& section : sections_) {
            append(section.HeaderRaw);
            for (const TItem& item : section.Items) {
                if (!item.IsValue) {
                    append(item.Raw);
                } else if (!item.Value.Raw.empty()) {
                    append(item.Value.Raw);
                } else {
                    append(ValueText(item.Value));
                }
            }
        }
        return out;
    }

    int Find(std::string_view key) const {
        for (size_t i = 0; i < sections_.size(); ++i) {
            if (SameTextIgnoringCase(sections_[i].Key, key)) return static_cast<int>(i);
        }
        return -1;
    }

    // Makes key and every missing key above it below the root; returns the
    // key's section. A new key goes after the last key below its parent.
    int Create(const std::string& key) {
        if (const int found = Find(key); found >= 0) return found;
        const size_t slash = key.rfind('\\');
        const std::string parent = key.substr(0, slash);
        if (parent != kRootName) Create(parent);
        size_t position = sections_.size();
        for (size_t i = sections_.size(); i-- > 0;) {
            if (SameTextIgnoringCase(sections_[i].Key, parent) || IsUnder(sections_[i].Key, parent)) {
                position = i + 1;
                break;
            }
        }
        TSection section{key, "[" + key + "]" + std::string(kLineEnd), {}};
        section.Items.push_back({false, {}, std::string(kLineEnd)});
        sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(position), std::move(section));
        return static_cast<int>(position);
    }

    void SetValue(int sectionIndex, TValue value) {
        TSection& section = sections_[static_cast<size_t>(sectionIndex)];
        if (TValue* existing = section.Find(value)) {
            existing->Type = value.Type;
            existing->Data = std::move(value.Data);
            existing->Raw.clear();
            return;
        }
        // A new value goes after the key's last value, before the blank
        // and comment lines that end the section.
        size_t position = 0;
        for (size_t i = 0; i < section.Items.size(); ++i) {
            if (section.Items[i].IsValue) position = i + 1;
        }
        value.Raw.clear();
        section.Items.insert(section.Items.begin() + static_cast<std::ptrdiff_t>(position),
                             {true, std::move(value), {}});
    }

    const TValue* GetValue(int sectionIndex, const TValue& wanted) const {
        return const_cast<THive*>(this)->sections_[static_cast<size_t>(sectionIndex)].Find(wanted);
    }

    // Removes key and everything below it; false when it does not exist.
    bool Delete(const std::string& key) {
        const size_t before = sections_.size();
        std::erase_if(sections_, [&](const TSection& s) {
            return SameTextIgnoringCase(s.Key, key) || IsUnder(s.Key, key);
        });
        return sections_.size() != before;
    }

private:
    std::string preamble_;
    std::vector<TSection> sections_;
};

std::string FullKey(const std::string& key) { return std::string(kRootName) + "\\" + key; }

std::string SetDataError(const std::string& name) { return "Failed to set data for '" + name + "'"; }

// The hive in the file: an empty one when the file does not exist,
// nothing when it cannot be read or does not parse.
std::optional<THive> LoadHive(const std::string& path) {
    std::string text;
    try {
        text = LoadWholeFile(path);
    } catch (const EInOutError& e) {
        // No file, or not even its folder: nothing registered yet.
        if (e.ErrorCode() == kErrorFileNotFound || e.ErrorCode() == kErrorPathNotFound) return THive();
        return std::nullopt;
    }
    return THive::Parse(text);
}

// Writes the hive; false when the folder or the file could not be written.
bool SaveHive(const std::string& path, const THive& hive) {
    try {
        ForceDirectories(ExtractFilePath(path));
        WriteFileAtomically(path, hive.Text());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::string DefaultHivePath() { return UserDataHome() + "/quorvel/registry.reg"; }

TRegistry::TRegistry(std::string hivePath) : hivePath_(std::move(hivePath)) {}

TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    CloseKey();
    if (!IsWellFormedKey(key)) return false;
    std::optional<THive> hive = LoadHive(hivePath_);
    if (!hive) return false;
    if (hive->Find(FullKey(key)) < 0) {
        if (!canCreate) return false;
        createPending_ = true;
    }
    currentKey_ = key;
    keyOpen_ = true;
    return true;
}

void TRegistry::CloseKey() {
    if (keyOpen_ && createPending_) {
        std::optional<THive> hive = LoadHive(hivePath_);
        if (hive && hive->Find(FullKey(currentKey_)) < 0) {
            hive->Create(FullKey(currentKey_));
            SaveHive(hivePath_, *hive);
        }
    }
    keyOpen_ = false;
    createPending_ = false;
    currentKey_.clear();
}

void TRegistry::WriteValue(const std::string& name, uint32_t type, std::string data) {
    if (!keyOpen_) throw ERegistryException(SetDataError(name));
    // Each write starts from the file as it is now, so that a change made
    // meanwhile by another program is kept.
    std::optional<THive> hive = LoadHive(hivePath_);
    if (!hive) throw ERegistryException(SetDataError(name));
    const int section = hive->Create(FullKey(currentKey_));
    TValue value;
    value.IsDefault = name.empty();
    value.Name = name;
    value.Type = type;
    value.Data = std::move(data);
    hive->SetValue(section, std::move(value));
    if (!SaveHive(hivePath_, *hive)) throw ERegistryException(SetDataError(name));
    createPending_ = false;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    WriteValue(name, rdString, value + '\0');
}

void TRegistry::WriteBinaryData(const std::string& name, const void* data, size_t size) {
    WriteValue(name, rdBinary, std::string(static_cast<const char*>(data), size));
}

bool TRegistry::FindValue(const std::string& name, std::string& data, uint32_t& type) const {
    if (!keyOpen_) return false;
    std::optional<THive> hive = LoadHive(hivePath_);
    if (!hive) return false;
    const int section = hive->Find(FullKey(currentKey_));
    if (section < 0) return false;
    TValue wanted;
    wanted.IsDefault = name.empty();
    wanted.Name = name;
    const TValue* value = hive->GetValue(section, wanted);
    if (value == nullptr) return false;
    data = value->Data;
    type = value->Type;
    return true;
}

std::optional<std::string> TRegistry::ReadString(const std::string& name) const {
    std::string data;
    uint32_t type = 0;
    if (!FindValue(name, data, type) || (type != rdString && type != rdExpandString)) return std::nullopt;
    // The text ends at its terminating zero.
    return data.substr(0, data.find('\0'));
}

int TRegistry::GetDataSize(const std::string& name) const {
    std::string data;
    uint32_t type = 0;
    if (!FindValue(name, data, type)) return -1;
    return static_cast<int>(data.size());
}

bool TRegistry::DeleteKey(const std::string& key) {
    const std::string failure = "Failed to delete key '" + key + "'";
    if (!IsWellFormedKey(key)) return false;
    std::optional<THive> hive = LoadHive(hivePath_);
    if (!hive) throw Exception(failure);
    if (!hive->Delete(FullKey(key))) return false;
    if (!SaveHive(hivePath_, *hive)) throw Exception(failure);
    return true;
}

}  // namespace quorvel
