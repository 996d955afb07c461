// Small real folders for the engine's tests: a page folder and a program
// folder holding the header and footer fragments, both temporary.
#pragma once

#include <string>

#include "platform/datetime.h"
#include "platform/program_path.h"
#include "support/fixtures.h"

namespace quorvel::test {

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
    const ScratchFolder& Dir() const { return dir_; }

private:
    ScratchFolder dir_;
};

}  // namespace quorvel::test
