// A title's markup kept inside its entry, for any title: what is written is
// the title with some "<" written "&lt;" and end tags added after it, and
// writing it again changes nothing, so it leaves nothing open.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/title_markup.h"

using namespace quorvel;

namespace {

std::string WithAnglesBack(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 4, "&lt;") == 0) {
            out += '<';
            i += 4;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Only "</name>" tags, one after another.
bool AreEndTags(std::string_view s) {
    while (!s.empty()) {
        if (s.compare(0, 2, "</") != 0) return false;
        const size_t close = s.find('>');
        if (close == std::string_view::npos || close == 2) return false;
        s.remove_prefix(close + 1);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string title(reinterpret_cast<const char*>(data), size);
    const std::string written = TitleMarkupContained(title);
    if (title.find('<') == std::string::npos && written != title) std::abort();

    const std::string original = WithAnglesBack(title);
    const std::string restored = WithAnglesBack(written);
    if (restored.compare(0, original.size(), original) != 0) std::abort();
    if (!AreEndTags(std::string_view(restored).substr(original.size()))) std::abort();

    if (TitleMarkupContained(written) != written) std::abort();
    return 0;
}
