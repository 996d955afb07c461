// The fragment line splitter, against the line rules written plainly (CR LF,
// a lone CR and a lone LF end a line; a NUL ends the text; a last line
// without an end counts; an end at the very end adds no line), and the
// fragment file reader on the same bytes read in pieces of a size chosen by
// the first input byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "platform/file_io.h"
#include "support/fail_call.h"

using namespace quorvel;

namespace {

std::vector<std::string> ModelLines(std::string text) {
    text = text.substr(0, text.find('\0'));
    std::string unified;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            unified += '\n';
            ++i;
        } else {
            unified += text[i] == '\r' ? '\n' : text[i];
        }
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = unified.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(unified.substr(start, end - start));
    if (start < unified.size()) lines.push_back(unified.substr(start));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = 1 + data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string> expected = ModelLines(text);
    if (SplitTextLines(text) != expected) std::abort();

    const std::string path = fuzz::ScratchFile("header.hc", text);
    test::ShortCall pieces("read", 1, piece, 0);
    if (LoadTextLines(path) != expected) std::abort();
    return 0;
}
