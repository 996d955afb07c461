// The settings access: one value at a time in "quorvel.ini" beside the
// program, section "Options". Nothing is cached; every read asks the file.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

inline constexpr const char* kSettingsSection = "Options";

// The settings file's full path: the program's folder and "quorvel.ini".
std::string SettingsFile();

std::string ReadText(const std::string& section, const std::string& key, const std::string& defaultValue);
int32_t ReadNumber(const std::string& section, const std::string& key, int32_t defaultValue);
bool ReadFlag(const std::string& section, const std::string& key, bool defaultValue);

// Each raises Exception("Unable to write to " + SettingsFile()) when the
// file cannot be written.
void WriteText(const std::string& section, const std::string& key, const std::string& value);
void WriteNumber(const std::string& section, const std::string& key, int32_t value);
void WriteFlag(const std::string& section, const std::string& key, bool value);

// The number rules: "0x"/"0X" in front becomes "$"; leading blanks; a sign
// and decimal digits, or "$" and up to eight significant hexadecimal digits
// as a 32-bit pattern; anything else gives defaultValue.
int32_t StrToIntDef(const std::string& text, int32_t defaultValue);

}  // namespace quorvel
