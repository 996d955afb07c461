#include "app/settings.h"

#include <string_view>

#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/program_path.h"

namespace quorvel {

namespace {

// The profile functions fill a buffer of 1024 characters, terminator
// included, so no text read from the settings is ever longer than this.
constexpr size_t kMaxTextLength = 1023;

void WriteOrRaise(const std::string& section, const std::string& key, const std::string& value) {
    const std::string path = SettingsFile();
    if (!WriteProfileString(path, section, key, value)) {
        throw Exception("Unable to write to " + path);
    }
}

}  // namespace

std::string SettingsFile() {
    // Built afresh on every use: nothing about the file is remembered.
    return ProgramFolder() + "quorvel.ini";
}

std::string ReadText(const std::string& section, const std::string& key, const std::string& defaultValue) {
    std::string text = GetProfileString(SettingsFile(), section, key, defaultValue);
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    return text;
}

int32_t ReadNumber(const std::string& section, const std::string& key, int32_t defaultValue) {
    return StrToIntDef(ReadText(section, key, ""), defaultValue);
}

bool ReadFlag(const std::string& section, const std::string& key, bool defaultValue) {
    return ReadNumber(section, key, defaultValue ? 1 : 0) != 0;
}

void WriteText(const std::string& section, const std::string& key, const std::string& value) {
    WriteOrRaise(section, key, value);
}

void WriteNumber(const std::string& section, const std::string& key, int32_t value) {
    WriteText(section, key, std::to_string(value));
}

void WriteFlag(const std::string& section, const std::string& key, bool value) {
    WriteText(section, key, value ? "1" : "0");
}

// Only spaces count as leading blanks (tabs do not): the run-time library's
// conversion that this follows skips spaces alone. Tabs around a value in
// the file never get this far, as the profile reader drops them; only a
// quoted value can carry one.
int32_t StrToIntDef(const std::string& text, int32_t defaultValue) {
    std::string s = text;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.replace(0, 2, "$");

    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return defaultValue;

    if (s[i] == '$') {
        ++i;
        if (i == s.size()) return defaultValue;
        uint32_t value = 0;
        int significant = 0;
        for (; i < s.size(); ++i) {
            int digit = HexDigitValue(s[i]);
            if (digit < 0) return defaultValue;
            if (significant > 0 || digit != 0) ++significant;
            if (significant > 8) return defaultValue;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        // The digits are a 32-bit pattern: "$FFFFFFFF" is -1.
        return static_cast<int32_t>(value);
    }

    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size()) return defaultValue;
    constexpr int64_t kLimit = 2147483648LL;  // the magnitude of the smallest value
    int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return defaultValue;
        magnitude = magnitude * 10 + (s[i] - '0');
        if (magnitude > kLimit) return defaultValue;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) return defaultValue;
    return static_cast<int32_t>(value);
}

}  // namespace quorvel
