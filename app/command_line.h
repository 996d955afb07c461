// The words of the command line that end the program before any window or
// job exists: --help, --version, and a first word that names no mode.
#pragma once

#include <string>

namespace quorvel {

// The program's exit statuses, the same with windows and in a terminal.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailure = 1;
// Wrong usage: a first word that is no mode, an option misused.
inline constexpr int kExitUsage = 2;
// The user cancelled the run: nothing was written.
inline constexpr int kExitCancelled = 130;

// "cat" and "pause", compared exactly, letter case included.
bool IsModeWord(const std::string& word);

// "--help" and "--version".
bool IsInformationOption(const std::string& word);

// Writes the text of such an option to out. Returns 0, or 1 after writing
// the error to err when out cannot take the whole text (a full disk, a
// closed descriptor), so that a lost text never passes for a success.
int RunInformationOption(const std::string& word, int out, int err);

// The one line written to err for a first word that names no mode: the
// modes and where to read more. Nothing else happens; returns kExitUsage.
int ReportUsageError(const std::string& word, int err);

// The usage text of --help; folder is where the program keeps its files.
std::string HelpText(const std::string& folder);

}  // namespace quorvel
