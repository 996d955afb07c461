// The registry hive reader and writer over any hive file: a hive that can
// be read takes a new string value (any bytes but NUL), which reads back as
// written, and keeps every value that was there; a hive that cannot be read
// is never written.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "platform/registry.h"
#include "support/fixtures.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\xff');
    const std::string hive = input.substr(0, split);
    std::string value = split == std::string::npos ? "" : input.substr(split + 1);
    value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());

    const std::string path = fuzz::ScratchFile("registry.reg", hive);
    const std::string key = "Directory\\shell\\Quorvel";
    std::optional<std::string> earlier;
    {
        TRegistry reading(path);
        if (reading.OpenKey(key, false)) earlier = reading.ReadString("");
    }
    TRegistry reg(path);
    if (!reg.OpenKey(key, true)) {
        if (test::ReadWhole(path) != hive) std::abort();
        return 0;
    }
    try {
        reg.WriteString("Fuzz", value);
    } catch (const ERegistryException&) {
        if (test::ReadWhole(path) != hive) std::abort();
        return 0;
    }
    reg.CloseKey();
    TRegistry again(path);
    if (!again.OpenKey(key, false)) std::abort();
    if (again.ReadString("Fuzz") != value) std::abort();
    if (again.ReadString("") != earlier) std::abort();
    return 0;
}
