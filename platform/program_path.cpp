/*
 * Finds the running program's path by reading the /proc/self/exe link, unless a test has set
 * g_folderOverride. In that case ProgramFolder returns the override with a trailing "/", and
 * ProgramPath joins it to the real program's file name.
 */
#include "platform/program_path.h"

#include <unistd.h>

#include <string>

#include "platform/system_calls.h"

namespace quorvel {

namespace {

std::string g_folderOverride;

std::string RealProgramPath() {
    // The link's target has no length limit we can know beforehand, so the
    // buffer grows until the whole target fits.
    for (size_t size = 256; size <= 65536; size *= 2) {
        std::string buffer(size, '\0');
        const ssize_t length = SystemCalls().ReadLink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        // The link target carries no terminating zero and is cut silently at the buffer's size, so
        // only a shorter result proves it whole; a 300-byte target fills 256 bytes, then fits in
        // 512.
        if (static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
    }
    return {};
}

}  // namespace

std::string ProgramPath() {
    const std::string real = RealProgramPath();
    if (g_folderOverride.empty()) return real;
    // With override "/tmp/t" and real path "/usr/bin/q", this gives "/tmp/t/q".
    return ProgramFolder() + ExtractFileName(real);
}

std::string ProgramFolder() {
    if (!g_folderOverride.empty()) {
        if (g_folderOverride.back() == '/') return g_folderOverride;
        return g_folderOverride + "/";
    }
    return ExtractFilePath(RealProgramPath());
}

std::string ExtractFilePath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    return path.substr(slash + 1);
}

void SetProgramFolderForTesting(const std::string& folder) { g_folderOverride = folder; }

}  // namespace quorvel
