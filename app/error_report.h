// The application's title and the one form in which an error reaches the
// user: the title, then the message with a period.
#pragma once

#include <string>

namespace quorvel {

inline constexpr const char* kApplicationTitle = "Quorvel Beta v 1c";

// The period is added in every case, even to a message that has one.
inline std::string ErrorReportText(const std::string& message) {
    return std::string(kApplicationTitle) + ": " + message + ".";
}

}  // namespace quorvel
