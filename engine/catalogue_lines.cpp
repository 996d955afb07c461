// The lines that one entry contributes to the catalogue page.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/catalogue_builder.h"
#include "engine/markup_text.h"
#include "engine/title_markup.h"
#include "platform/datetime.h"

namespace quorvel {

namespace {

// A catalogue holds hundreds of thousands of these lines until it is
// written, so each is made in one string of exactly its size: chained
// additions would leave many with room for up to twice their length.
std::string Joined(std::initializer_list<std::string_view> pieces) {
    size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string line;
    line.reserve(size);
    for (std::string_view piece : pieces) line += piece;
    return line;
}

}  // namespace

std::string GroupThousands(const std::string& s) {
    std::string result = s;
    const size_t length = s.size();
    // Positions counted from 1, from the last down to the second; each
    // insertion lies right of every position still to come.
    for (size_t p = length; p >= 2; --p) {
        if ((length - p + 1) % 3 == 0) result.insert(p - 1, 1, ',');
    }
    return result;
}

std::string EntryLine(const TCatEntry& entry) {
    return Joined(
        {"<p><A href=\"", HrefOf(entry.FileName), "\"><b>", TitleMarkupContained(entry.Title), "</b></A>"});
}

std::string DetailsLine(const TCatEntry& entry) {
    return Joined({"<br><b>File : </b>", AnglesEscaped(entry.FileName), "  ", FormatShortDate(entry.FileDate),
                   "   ", GroupThousands(std::to_string(entry.FileSize)), " bytes"});
}

std::string SampleLine(const TCatEntry& entry) {
    return Joined({"<br><b>Sample :</b><i>", entry.Sample, "</i>"});
}

}  // namespace quorvel
