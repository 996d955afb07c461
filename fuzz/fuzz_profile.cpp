// The profile reader and writer. The input is split at 0xFF bytes into the
// file's content, a key, a value and a section (default "Options"). A value
// that the writer accepts reads back as the reading rules promise (blanks
// around it dropped, one pair of enclosing quotes dropped, cut to 1023
// characters); the write changes bytes within one line of the file at most,
// so every other key keeps its bytes; a refused write changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "platform/profile.h"
#include "support/fixtures.h"

using namespace quorvel;

namespace {

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

std::string AsRead(const std::string& value) {
    std::string s = Trimmed(value);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s.substr(0, 1023);
}

bool SameName(const std::string& a, const std::string& b) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && parts.size() < 4)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    parts.resize(4);
    const std::string& before = parts[0];
    const std::string& key = parts[1];
    const std::string& value = parts[2];
    const std::string section = parts[3].empty() ? "Options" : parts[3];

    const std::string path = fuzz::ScratchFile("quorvel.ini", before);
    const std::string otherBefore = GetProfileString(path, section, "Other", "<none>");
    const bool written = WriteProfileString(path, section, key, value);
    const std::string after = test::ReadWhole(path);

    if (!written) {
        if (after != before) std::abort();
        return 0;
    }
    if (GetProfileString(path, section, key, "<none>") != AsRead(value)) std::abort();
    if (!SameName(Trimmed(key), "Other") && GetProfileString(path, section, "Other", "<none>") != otherBefore)
        std::abort();
    // The bytes of the earlier file that changed lie within one line.
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string changed = before.substr(prefix, before.size() - prefix - suffix);
    if (changed.find_first_of("\r\n") != std::string::npos) std::abort();
    return 0;
}
