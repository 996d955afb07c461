// The entry and details lines for any file name (any bytes but "/" and NUL):
// the href, resolved as a browser resolves it relative to the catalogue,
// leads to that very file; nothing of the name ends the attribute or opens
// markup in the details line or in the fallback title.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/catalogue_builder.h"
#include "engine/markup_text.h"
#include "support/browser_href.h"

using namespace quorvel;

namespace {

std::string Unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 5, "&amp;") == 0) {
            out += '&';
            i += 5;
        } else if (s.compare(i, 4, "&lt;") == 0) {
            out += '<';
            i += 4;
        } else if (s.compare(i, 4, "&gt;") == 0) {
            out += '>';
            i += 4;
        } else {
            out += s[i++];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name;
    for (size_t i = 0; i < size; ++i)
        if (data[i] != '/' && data[i] != 0) name += static_cast<char>(data[i]);
    if (name.empty() || name == "." || name == "..") return 0;

    const std::string line = EntryLine(TCatEntry(name, "T", "", 0, 0));
    const std::string prefix = "<p><A href=\"";
    const std::string suffix = "\"><b>T</b></A>";
    if (line.compare(0, prefix.size(), prefix) != 0) std::abort();
    if (line.size() < prefix.size() + suffix.size()) std::abort();
    if (line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) std::abort();
    const std::string href = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    if (href.find('"') != std::string::npos) std::abort();
    if (test::ResolvedFileName(href) != name) std::abort();

    const std::string details = DetailsLine(TCatEntry(name, "", "", 0, 0));
    const std::string shown = details.substr(18, details.find("  ", 18 + AnglesEscaped(name).size()) - 18);
    if (shown != AnglesEscaped(name) || shown.find_first_of("<>") != std::string::npos) std::abort();

    const std::string title = MarkupEscaped(name);
    if (title.find_first_of("<>") != std::string::npos || Unescaped(title) != name) std::abort();
    return 0;
}
