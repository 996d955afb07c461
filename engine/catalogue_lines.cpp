// The lines that one entry contributes to the catalogue page.
#include <cstdio>
#include <string>

#include "engine/catalogue_builder.h"
#include "engine/markup_text.h"
#include "platform/datetime.h"

namespace quorvel {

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
    return "<p><A href=\"" + HrefOf(entry.FileName) + "\"><b>" + entry.Title + "</b></A>";
}

std::string DetailsLine(const TCatEntry& entry) {
    return "<br><b>File : </b>" + AnglesEscaped(entry.FileName) + "  " +
           FormatShortDate(entry.FileDate) + "   " +
           GroupThousands(std::to_string(entry.FileSize)) + " bytes";
}

std::string SampleLine(const TCatEntry& entry) {
    return "<br><b>Sample :</b><i>" + entry.Sample + "</i>";
}

}  // namespace quorvel
