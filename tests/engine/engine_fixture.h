// Small real folders for the engine's tests: a page folder and a program
// folder holding the header and footer fragments, both temporary.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/datetime.h"
#include "platform/program_path.h"

namespace quorvel::test {

// A temporary folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvel-engine-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern + "/";
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in "/".
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Sets the file's last-write time to a local date and time.
inline void SetFileTime(const std::string& path, int year, int month, int day, int hour,
                        int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    const timeval times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    if (utimes(path.c_str(), times) != 0) throw std::runtime_error("utimes failed");
}

// The program folder with its fragments, the clock and the formats fixed,
// so that every catalogue line is exact. Undone when the test ends.
class ProgramFolderScope {
public:
    ProgramFolderScope(const std::string& header, const std::string& footer) {
        WriteFile(dir_ / "header.hc", header);
        WriteFile(dir_ / "footer.hc", footer);
        SetProgramFolderForTesting(dir_.Path());
        SetClockForTesting(EncodeDateTime(2024, 3, 5, 14, 7, 9));
        SetDateTimeFormatsForTesting("%d/%m/%Y", "%H:%M:%S");
    }
    ~ProgramFolderScope() {
        SetProgramFolderForTesting("");
        SetClockForTesting(0);
        SetDateTimeFormatsForTesting("", "");
    }
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
};

}  // namespace quorvel::test
