// The title and sample of a page: a line-based scan, not an HTML parser. It
// knows only the opening tags it looks for, the angle brackets of markup and
// script and applet blocks, which it skips.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/catalogue_builder.h"
#include "engine/markup_text.h"
#include "engine/page_reader.h"
#include "platform/ascii.h"
#include "platform/program_path.h"

namespace quorvel {

namespace {

constexpr int kProbeLines = 50;  // with Probe 1 a search ends past this many lines
constexpr int kTitleLimit = 60;
constexpr int kSampleLimit = 255;

constexpr std::string_view kTitleTags[] = {"<TITLE>", "<H1>", "<H2>", "<H3>", "<H4>"};

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Trim(const std::string& s) {
    size_t first = 0;
    size_t last = s.size();
    while (first < last && IsBlank(s[first])) ++first;
    while (last > first && IsBlank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

constexpr char Upper(char c) { return UpperAscii(c); }
constexpr char Lower(char c) { return LowerAscii(c); }

using Fold = char (*)(char);

bool StandsAt(std::string_view line, size_t at, std::string_view what, Fold fold) {
    if (what.empty() || line.size() - at < what.size()) return false;
    for (size_t k = 0; k < what.size(); ++k) {
        if (fold(line[at + k]) != what[k]) return false;
    }
    return true;
}

// The first position at or after from where a or b (b may be empty) stands
// in the line with its letters folded by fold, found without making a folded
// copy: the searches run over the same lines up to seven times a page. Only
// a to z or A to Z fold, so positions are those of a folded copy, and a text
// holding a letter of the other case is never found, as in such a copy. An
// empty text is never found.
size_t FindFolded(std::string_view line, Fold fold, std::string_view a, std::string_view b = {},
                  size_t from = 0) {
    if (a.empty()) return std::string_view::npos;
    // Texts that begin with the same byte, one that folding leaves alone,
    // are found by looking for that byte alone.
    const char first = a[0];
    const bool quick = fold(first) == first && Upper(first) == first && Lower(first) == first &&
                       (b.empty() || b[0] == first);
    for (size_t at = from; at < line.size(); ++at) {
        if (quick) {
            const void* hit = std::memchr(line.data() + at, first, line.size() - at);
            if (!hit) break;
            at = static_cast<size_t>(static_cast<const char*>(hit) - line.data());
        }
        if (StandsAt(line, at, a, fold) || StandsAt(line, at, b, fold)) return at;
    }
    return std::string_view::npos;
}

size_t FindUpper(std::string_view line, std::string_view upper, size_t from = 0) {
    return FindFolded(line, Upper, upper, {}, from);
}

constexpr std::string_view kOpenScript = "<script";
constexpr std::string_view kOpenApplet = "<applet";
constexpr std::string_view kCloseScript = "</script";
constexpr std::string_view kCloseApplet = "</applet";

// Whether the line opens a script or applet block that goes on in later
// lines. A block that also closes on the same line, as in
// <script src="x.js"></script>, is a block of its own: the part from its
// opening tag up to its closing tag is taken out of the line (the closing
// tag stays and is dropped as markup) and the rest of the line stays
// ordinary text. Skipping on to a closing tag on some later line instead
// would lose the page's text up to there. An opening tag with no closing
// tag after it on the line starts a block over the following lines.
bool OpensBlock(std::string& line) {
    size_t from = 0;
    for (;;) {
        size_t open = FindFolded(line, Lower, kOpenScript, kOpenApplet, from);
        if (open == std::string::npos) return false;
        size_t close = FindFolded(line, Lower, kCloseScript, kCloseApplet, open + kOpenScript.size());
        if (close == std::string::npos) return true;
        line.erase(open, close - open);
        from = open;
    }
}

bool ClosesBlock(const std::string& line) {
    return FindFolded(line, Lower, kCloseScript, kCloseApplet) != std::string::npos;
}

}  // namespace

std::string RemoveAll(const std::string& sub, std::string s) {
    if (sub.empty()) return s;
    // After a removal at p, an occurrence can only begin where the two sides
    // meet: nothing before p - |sub| + 1 has changed, so the search goes on
    // from there, which gives what searching from the start again gives.
    size_t p = s.find(sub);
    while (p != std::string::npos) {
        s.erase(p, sub.size());
        size_t back = p >= sub.size() - 1 ? p - (sub.size() - 1) : 0;
        p = s.find(sub, back);
    }
    return s;
}

void TCatalogueBuilder::ReadPageInfo(const std::string& path, TCatEntry& entry) {
    TPageReader reader(path);  // closed however this ends
    ReadPageInfo(reader, path, entry);
}

void TCatalogueBuilder::ReadPageInfo(const std::string& path, TCatEntry& entry, TReadFile&& page) {
    TPageReader reader(path, std::move(page));
    ReadPageInfo(reader, path, entry);
}

void TCatalogueBuilder::ReadPageInfo(TPageReader& reader, const std::string& path, TCatEntry& entry) {
    std::string title = Trim(FindTitle(reader));
    // The path is no markup of the page's: a name such as "<base href=...>.htm"
    // shows as text instead of becoming an element of the catalogue.
    if (title.empty()) title = "No title :" + MarkupEscaped(path);
    entry.Title = title;
    entry.FileName = ExtractFileName(path);
    if (SampleText) {
        std::string sample = Trim(ReadPlainText(kSampleLimit, reader));
        if (!sample.empty()) entry.Sample = RemoveAll(entry.Title, sample);
    }
}

std::string TCatalogueBuilder::FindTitle(TPageReader& reader) {
    for (std::string_view tag : kTitleTags) {
        std::string text = FindTagText(std::string(tag), reader);
        if (!text.empty()) return text;
    }
    return ReadPlainText(kTitleLimit, reader);
}

// The closing tag is looked for only after the opening one: a line such as
// "</TITLE><TITLE>Home</TITLE>" gives "Home", where looking from the start
// of the line would find the closing tag in front and give nothing.
std::string TCatalogueBuilder::FindTagText(const std::string& tag, TPageReader& reader) {
    const std::string closing = tag.empty() ? std::string("</") : "</" + tag.substr(1);
    std::string text;
    std::string line;
    int count = 0;
    auto counted = [&] { return Probe == 1 && ++count > kProbeLines; };

    reader.Restart();
    while (!reader.SeekEnd()) {
        reader.ReadLine(line);
        size_t p = FindUpper(line, tag);
        if (p != std::string::npos) {
            size_t from = p + tag.size();
            size_t q = FindUpper(line, closing, from);
            if (q != std::string::npos) {
                text.assign(line, from, q - from);
                return Trim(text);
            }
            text.assign(line, from);
            while (!reader.SeekEnd()) {
                reader.ReadLine(line);
                size_t q2 = FindUpper(line, closing);
                if (q2 != std::string::npos) {
                    text.append(line, 0, q2);
                    return Trim(text);
                }
                text += line;
                if (counted()) return Trim(text);
            }
            return Trim(text);
        }
        if (counted()) break;
    }
    return Trim(text);
}

std::string TCatalogueBuilder::ReadPlainText(int limit, TPageReader& reader) {
    std::string text;
    std::string line;
    int depth = 0;
    int count = 0;
    const auto full = [&] { return static_cast<long long>(text.size()) > limit; };
    text.reserve(static_cast<size_t>(std::max(limit, 0)) + 1);

    reader.Restart();
    while (!reader.SeekEnd()) {
        reader.ReadLine(line);
        if (OpensBlock(line)) {
            // The block's lines are read without skipping blanks; the line
            // that closes it (or the last line, when none does) is kept whole.
            while (!reader.AtEnd()) {
                reader.ReadLine(line);
                if (ClosesBlock(line)) break;
            }
        }
        for (char c : line) {
            if (depth == 0) {
                if (c == '<')
                    depth = 1;
                else
                    text += c;
            } else if (c == '<') {
                ++depth;
            } else if (c == '>') {
                --depth;
            }
            if (full()) break;
        }
        if (Probe == 1 && ++count > kProbeLines) break;
        if (full()) break;
    }
    return Trim(text);
}

}  // namespace quorvel
