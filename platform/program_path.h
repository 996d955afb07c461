// Where the running program lies: its settings file, header and footer
// fragments and help file sit in the same folder.
#pragma once

#include <string>

namespace quorvel {

// The program's full path, links resolved (/proc/self/exe).
std::string ProgramPath();

// The folder part of ProgramPath(), with its trailing "/".
std::string ProgramFolder();

// The folder part of a path: everything up to and including its last "/",
// or the empty text when it has none.
std::string ExtractFilePath(const std::string& path);

// The part after the last "/" (all of path when it has none).
std::string ExtractFileName(const std::string& path);

// Tests place the program's folder elsewhere; an empty text goes back to
// the real one.
void SetProgramFolderForTesting(const std::string& folder);

}  // namespace quorvel
