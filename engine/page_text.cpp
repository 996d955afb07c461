// The title and sample of a page: a line-based scan, not an HTML parser. It
// knows only the opening tags it looks for, the angle brackets of markup and
// script and applet blocks, which it skips.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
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

// The tags whose elements give a page's title, in the order they are tried,
// with their closing tags.
struct TTitleTag {
    std::string_view open;
    std::string_view close;
};
constexpr TTitleTag kTitleTags[] = {
    {"<TITLE>", "</TITLE>"}, {"<H1>", "</H1>"}, {"<H2>", "</H2>"}, {"<H3>", "</H3>"}, {"<H4>", "</H4>"}};

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The same in place, so that a text that is kept costs no copy.
void TrimInPlace(std::string& s) {
    size_t last = s.size();
    while (last > 0 && IsBlank(s[last - 1])) --last;
    s.resize(last);
    size_t first = 0;
    while (first < last && IsBlank(s[first])) ++first;
    s.erase(0, first);
}

std::string_view TrimmedView(std::string_view s) {
    size_t first = 0;
    size_t last = s.size();
    while (first < last && IsBlank(s[first])) ++first;
    while (last > first && IsBlank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

std::string Trim(std::string_view s) { return std::string(TrimmedView(s)); }

constexpr char Upper(char c) { return UpperAscii(c); }
constexpr char Lower(char c) { return LowerAscii(c); }

using Fold = char (*)(char);

// The fold is a template argument, so that it is compiled into the loops.
template <Fold fold>
bool StandsAt(std::string_view line, size_t at, std::string_view what) {
    if (what.empty() || line.size() - at < what.size()) return false;
    for (size_t k = 0; k < what.size(); ++k) {
        if (fold(line[at + k]) != what[k]) return false;
    }
    return true;
}

// The first position at or after from where a or b (b may be empty) stands
// in the line with its letters folded by fold, found without making a folded
// copy: every line a search reads goes through here. Only
// a to z or A to Z fold, so positions are those of a folded copy, and a text
// holding a letter of the other case is never found, as in such a copy. An
// empty text is never found.
template <Fold fold>
size_t FindFolded(std::string_view line, std::string_view a, std::string_view b = {}, size_t from = 0) {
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
        if (StandsAt<fold>(line, at, a) || StandsAt<fold>(line, at, b)) return at;
    }
    return std::string_view::npos;
}

size_t FindUpper(std::string_view line, std::string_view upper, size_t from = 0) {
    return FindFolded<Upper>(line, upper, {}, from);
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
        size_t open = FindFolded<Lower>(line, kOpenScript, kOpenApplet, from);
        if (open == std::string::npos) return false;
        size_t close = FindFolded<Lower>(line, kCloseScript, kCloseApplet, open + kOpenScript.size());
        if (close == std::string::npos) return true;
        line.erase(open, close - open);
        from = open;
    }
}

bool ClosesBlock(std::string_view line) {
    return FindFolded<Lower>(line, kCloseScript, kCloseApplet) != std::string::npos;
}

// One search for the text of the first element a tag opens, fed the lines
// of the page in the order the reader gives them after skipping blanks. The
// closing tag is looked for only after the opening one: a line such as
// "</TITLE><TITLE>Home</TITLE>" gives "Home", where looking from the start
// of the line would find the closing tag in front and give nothing. With
// the probe on, the search ends past kProbeLines counted lines: every line
// read counts, except the one where the tag is found.
class TTagSearch {
public:
    TTagSearch(std::string_view tag, std::string_view closing, bool probe)
        : tag_(tag), closing_(closing), probe_(probe) {}

    // True while the opening tag is still looked for: the caller says where
    // it stands in each line it gives.
    bool Looking() const { return !done_ && !inside_; }
    bool Done() const { return done_; }
    std::string_view Tag() const { return tag_; }

    // The next line; tagAt is where the opening tag first stands in it, or
    // npos, and matters only while Looking().
    void Take(std::string_view line, size_t tagAt) {
        if (!inside_ && tagAt == std::string_view::npos) {
            if (Counted()) Finish();
            return;
        }
        TakeFurther(line, tagAt);
    }

    // The text has ended.
    void End() {
        if (!done_) Finish();
    }

    // The element's text, trimmed, once Done().
    const std::string& Text() const { return text_; }
    std::string TakeText() { return std::move(text_); }

private:
    void TakeFurther(std::string_view line, size_t tagAt) {
        if (!inside_) {
            const size_t from = tagAt + tag_.size();
            const size_t close = FindUpper(line, closing_, from);
            if (close != std::string_view::npos) {
                // A new string, made at its exact size: it stays in the entry.
                text_ = std::string(line.substr(from, close - from));
                Finish();
                return;
            }
            text_.assign(line.substr(from));
            inside_ = true;
            return;
        }
        const size_t close = FindUpper(line, closing_);
        if (close != std::string_view::npos) {
            text_.append(line.substr(0, close));
            Finish();
            return;
        }
        text_.append(line);
        if (Counted()) Finish();
    }

    bool Counted() { return probe_ && ++count_ > kProbeLines; }
    void Finish() {
        done_ = true;
        TrimInPlace(text_);
    }

    std::string_view tag_;
    std::string_view closing_;
    bool probe_;
    bool inside_ = false;  // the opening tag is found, the closing one not yet
    bool done_ = false;
    int count_ = 0;
    std::string text_;
};

constexpr bool AllOpenWithBracket() {
    for (const TTitleTag& t : kTitleTags) {
        if (t.open.size() < 2 || t.open[0] != '<') return false;
    }
    return true;
}
static_assert(AllOpenWithBracket(), "FindOpeningTags looks for tags only where a '<' stands");
static_assert(std::size(kTitleTags) <= 8);

// For each byte, the title tags (a bit for each, in their order) whose
// second letter that byte is, in either case.
constexpr std::array<uint8_t, 256> TagsBySecondLetter() {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        for (size_t k = 0; k < std::size(kTitleTags); ++k) {
            if (UpperAscii(static_cast<char>(c)) == kTitleTags[k].open[1])
                table[static_cast<size_t>(c)] |= static_cast<uint8_t>(1u << k);
        }
    }
    return table;
}
constexpr std::array<uint8_t, 256> kTagsBySecondLetter = TagsBySecondLetter();

// Where each of the title tag searches (one for each of kTitleTags, in their
// order) that is still looking first finds its tag in the line
// (npos where it does not), in one walk over the line's '<' bytes: the
// first position where a tag stands is at one of them, and only the tags
// whose second letter follows that '<' need a closer look.
template <size_t N>
void FindOpeningTags(std::string_view line, const TTagSearch (&searches)[N], size_t (&at)[N]) {
    static_assert(N == std::size(kTitleTags));
    uint32_t looking = 0;
    for (size_t k = 0; k < N; ++k) {
        at[k] = std::string_view::npos;
        if (searches[k].Looking()) looking |= 1u << k;
    }
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    for (const char* p = begin; looking != 0 && end - p >= 2; ++p) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p - 1)));
        if (!p) break;
        const size_t pos = static_cast<size_t>(p - begin);
        for (uint32_t rest = looking & kTagsBySecondLetter[static_cast<unsigned char>(p[1])]; rest != 0;
             rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            if (StandsAt<Upper>(line, pos, searches[k].Tag())) {
                at[k] = pos;
                looking &= ~(1u << k);
            }
        }
    }
}

// The first '<' or '>' at or after from, or the line's end. Markup is most
// often short, so a few bytes are looked at one by one before the rest of
// the line is searched for each bracket.
size_t NextBracket(std::string_view line, size_t from) {
    const size_t near = std::min(line.size(), from + 16);
    for (size_t i = from; i < near; ++i) {
        if (line[i] == '<' || line[i] == '>') return i;
    }
    if (near == line.size()) return near;
    const size_t lt = line.find('<', near);
    const size_t gt = line.find('>', near);
    return std::min({lt, gt, line.size()});
}

// The text outside markup, script and applet blocks, up to limit + 1
// bytes, untrimmed.
std::string PlainText(int limit, bool probe, TPageReader& reader) {
    std::string text;
    std::string own;  // a line that loses a block closed on it
    int depth = 0;
    int count = 0;
    const auto full = [&] { return static_cast<long long>(text.size()) > limit; };
    text.reserve(static_cast<size_t>(std::max(limit, 0)) + 1);

    reader.Restart();
    while (!reader.SeekEnd()) {
        std::string_view line = reader.NextLine();
        if (FindFolded<Lower>(line, kOpenScript, kOpenApplet) != std::string_view::npos) {
            own.assign(line);
            line = own;
            if (OpensBlock(own)) {
                line = own;
                // The block's lines are read without skipping blanks; the
                // line that closes it (or the last line, when none does) is
                // kept whole.
                while (!reader.AtEnd()) {
                    const std::string_view next = reader.NextLine();
                    if (ClosesBlock(next)) {
                        line = next;
                        break;
                    }
                    // AtEnd uses the reader again, so the last line is kept.
                    own.assign(next);
                    line = own;
                }
            } else {
                line = own;
            }
        }
        // Runs of text go in whole, up to the limit; inside markup only the
        // angle brackets matter.
        for (size_t i = 0; i < line.size();) {
            if (depth == 0) {
                const size_t lt = std::min(line.find('<', i), line.size());
                if (lt == i) {
                    depth = 1;
                    ++i;
                } else {
                    const long long room = limit + 1LL - static_cast<long long>(text.size());
                    const size_t take = std::min(lt - i, static_cast<size_t>(std::max(room, 1LL)));
                    text.append(line.substr(i, take));
                    i += take;
                }
            } else {
                i = NextBracket(line, i);
                if (i == line.size()) break;
                depth += line[i] == '<' ? 1 : -1;
                ++i;
            }
            if (full()) break;
        }
        if (probe && ++count > kProbeLines) break;
        if (full()) break;
    }
    return text;
}

// The searches for the title's tags, in their order, over one walk of the
// page: each line read answers every search still going, each with its own
// count of lines, so a page is read once however many of them run. The
// first search in order whose text is not blank wins, and the walk ends as
// soon as that is settled, which is where the last of the searches run one
// after another would have ended.
std::string TitleTagText(bool probe, TPageReader& reader) {
    constexpr size_t kTags = std::size(kTitleTags);
    TTagSearch searches[kTags] = {
        TTagSearch(kTitleTags[0].open, kTitleTags[0].close, probe),
        TTagSearch(kTitleTags[1].open, kTitleTags[1].close, probe),
        TTagSearch(kTitleTags[2].open, kTitleTags[2].close, probe),
        TTagSearch(kTitleTags[3].open, kTitleTags[3].close, probe),
        TTagSearch(kTitleTags[4].open, kTitleTags[4].close, probe),
    };
    reader.Restart();
    for (;;) {
        size_t first = 0;  // the first search in order still going
        while (first < kTags && searches[first].Done()) {
            if (!searches[first].Text().empty()) return searches[first].TakeText();
            ++first;
        }
        if (first == kTags) return {};
        if (reader.SeekEnd()) {
            for (TTagSearch& s : searches) s.End();
            continue;
        }
        const std::string_view line = reader.NextLine();
        size_t at[kTags];
        FindOpeningTags(line, searches, at);
        for (size_t k = first; k < kTags; ++k) {
            if (!searches[k].Done()) searches[k].Take(line, at[k]);
        }
    }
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
    std::string title = TitleTagText(Probe == 1, reader);
    // A page without a title element falls back on its plain text; with
    // samples on, one walk gives both, the title being the first 61 bytes.
    std::string plain;
    const bool plainRead = title.empty();
    if (plainRead) {
        plain = PlainText(SampleText ? kSampleLimit : kTitleLimit, Probe == 1, reader);
        title = Trim(std::string_view(plain).substr(0, kTitleLimit + 1));
    }
    // The path is no markup of the page's: a name such as "<base href=...>.htm"
    // shows as text instead of becoming an element of the catalogue.
    if (title.empty()) title = "No title :" + MarkupEscaped(path);
    entry.Title = std::move(title);
    entry.FileName = ExtractFileName(path);
    if (SampleText) {
        if (!plainRead) plain = PlainText(kSampleLimit, Probe == 1, reader);
        // Made at its exact size: it stays in the entry.
        const std::string_view sample = TrimmedView(plain);
        if (!sample.empty()) entry.Sample = RemoveAll(entry.Title, std::string(sample));
    }
}

std::string TCatalogueBuilder::FindTitle(TPageReader& reader) {
    std::string text = TitleTagText(Probe == 1, reader);
    if (!text.empty()) return text;
    return ReadPlainText(kTitleLimit, reader);
}

std::string TCatalogueBuilder::FindTagText(const std::string& tag, TPageReader& reader) {
    const std::string closing = tag.empty() ? std::string("</") : "</" + tag.substr(1);
    TTagSearch search(tag, closing, Probe == 1);
    reader.Restart();
    while (!search.Done()) {
        if (reader.SeekEnd()) {
            search.End();
            break;
        }
        const std::string_view line = reader.NextLine();
        search.Take(line, search.Looking() ? FindUpper(line, tag) : std::string_view::npos);
    }
    return search.TakeText();
}

std::string TCatalogueBuilder::ReadPlainText(int limit, TPageReader& reader) {
    std::string text = PlainText(limit, Probe == 1, reader);
    TrimInPlace(text);
    return text;
}

}  // namespace quorvel
