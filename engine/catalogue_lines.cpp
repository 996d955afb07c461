// The lines that one entry contributes to the catalogue page.
#include <cstdio>
#include <string>

#include "engine/catalogue_builder.h"
#include "platform/datetime.h"

namespace quorvel {

namespace {

// Only the bytes that would end the attribute, start a fragment or query,
// or begin an escape of their own are encoded, so every name without them
// (blanks and "&" included) keeps its exact form in the link.
bool NeedsPercent(unsigned char c) {
    return c < 32 || c == 127 || c == '"' || c == '#' || c == '%' || c == '?';
}

std::string HrefOf(const std::string& fileName) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(fileName.size());
    for (char ch : fileName) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (NeedsPercent(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// A file name shown as text may not open or close markup.
std::string AnglesEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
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
