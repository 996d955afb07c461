#include "engine/title_markup.h"

#include <algorithm>
#include <vector>

#include "platform/ascii.h"

namespace quorvel {

namespace {

constexpr size_t kNone = std::string_view::npos;

// The blanks that separate a tag's name and attributes.
bool IsTagBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

template <size_t N>
bool IsOneOf(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Elements that never have content, so they leave nothing open ("<hr>",
// a block, is shown as text before this is asked).
constexpr std::string_view kVoid[] = {"area",  "basefont", "bgsound", "br",    "col",
                                      "embed", "image",    "img",     "input", "keygen",
                                      "link",  "param",    "source",  "track", "wbr"};

// A link inside the entry's link ends the entry's; the others act on the
// whole page wherever they stand; "<plaintext>" makes the rest of the page
// text for good.
constexpr std::string_view kShownAsText[] = {"a", "base", "body", "html", "meta", "plaintext"};

// Blocks, which end the entry's paragraph where they start: the entry would
// be split in two, its details left outside it.
constexpr std::string_view kEndsTheParagraph[] = {
    "address", "article", "aside",    "blockquote", "center", "dd",      "details", "dialog",  "dir",  "div",
    "dl",      "dt",      "fieldset", "figcaption", "figure", "footer",  "form",    "h1",      "h2",   "h3",
    "h4",      "h5",      "h6",       "header",     "hgroup", "hr",      "li",      "listing", "main", "menu",
    "nav",     "ol",      "p",        "pre",        "search", "section", "summary", "table",   "ul",   "xmp"};

// Elements whose content is text up to their own end tag ("<xmp>", a
// block, is shown as text before this is asked).
constexpr std::string_view kTextUpToEndTag[] = {"iframe", "noembed", "noframes", "noscript",
                                                "script", "style",   "textarea", "title"};

enum class TKind {
    Text,         // a "<" that starts no markup
    NotEnded,     // markup that would run past the title
    ShownAsText,  // markup the title may not carry
    Complete,     // markup that ends inside the title and leaves nothing open
    Opens,        // a start tag of an element the title may leave open
    Closes,       // an end tag
};

struct TMarkup {
    TKind kind = TKind::Text;
    size_t end = 0;  // one past the markup
    std::string name;
    bool selfClosing = false;  // a start tag written "<…/>"
};

// Where the tag whose name ends at `at` ends: one past its ">", with quoted
// attribute values read as a browser reads them, or kNone.
size_t TagEnd(std::string_view s, size_t at) {
    const size_t n = s.size();
    for (;;) {
        while (at < n && (IsTagBlank(s[at]) || s[at] == '/')) ++at;
        if (at >= n) return kNone;
        if (s[at] == '>') return at + 1;
        ++at;  // the name's first byte, which may even be "="
        while (at < n && !IsTagBlank(s[at]) && s[at] != '/' && s[at] != '>' && s[at] != '=') ++at;
        while (at < n && IsTagBlank(s[at])) ++at;
        if (at >= n) return kNone;
        if (s[at] != '=') continue;
        ++at;
        while (at < n && IsTagBlank(s[at])) ++at;
        if (at >= n) return kNone;
        if (s[at] == '"' || s[at] == '\'') {
            const size_t close = s.find(s[at], at + 1);
            if (close == kNone) return kNone;
            at = close + 1;
        } else if (s[at] == '>') {
            return at + 1;
        } else {
            while (at < n && !IsTagBlank(s[at]) && s[at] != '>') ++at;
        }
    }
}

bool IsForeign(const std::string& name) { return name == "svg" || name == "math"; }

// The tag name that starts at `at`, in small letters; `at` moves past it.
std::string TagName(std::string_view s, size_t& at) {
    std::string name;
    while (at < s.size() && !IsTagBlank(s[at]) && s[at] != '/' && s[at] != '>') {
        name += LowerAscii(s[at]);
        ++at;
    }
    return name;
}

// One past the end tag of `name` at or after `from` (letter case ignored), or
// kNone: the end of an element whose content is text.
size_t EndTagEnd(std::string_view s, std::string_view name, size_t from) {
    for (size_t at = s.find("</", from); at != kNone; at = s.find("</", at + 2)) {
        const size_t after = at + 2 + name.size();
        if (after > s.size() || !SameTextIgnoringCase(s.substr(at + 2, name.size()), name)) continue;
        if (after < s.size() && !IsTagBlank(s[after]) && s[after] != '/' && s[after] != '>') continue;
        return TagEnd(s, after);
    }
    return kNone;
}

TMarkup Comment(std::string_view s, size_t lt) {
    const size_t body = lt + 4;
    if (s.compare(body, 1, ">") == 0) return {TKind::Complete, body + 1, {}};
    if (s.compare(body, 2, "->") == 0) return {TKind::Complete, body + 2, {}};
    const size_t dashes = s.find("-->", body);
    const size_t bang = s.find("--!>", body);
    if (dashes == kNone && bang == kNone) return {TKind::NotEnded, 0, {}};
    if (bang < dashes) return {TKind::Complete, bang + 4, {}};
    return {TKind::Complete, dashes + 3, {}};
}

// Markup that a browser reads up to the next ">": "<!…>", "<?…>", "</…>"
// that is not an end tag; or a character data section up to "]]>".
TMarkup Declaration(std::string_view s, size_t lt) {
    if (s.compare(lt, 9, "<![CDATA[") == 0) {
        const size_t close = s.find("]]>", lt + 9);
        return close == kNone ? TMarkup{TKind::NotEnded, 0, {}} : TMarkup{TKind::Complete, close + 3, {}};
    }
    const size_t close = s.find('>', lt + 2);
    return close == kNone ? TMarkup{TKind::NotEnded, 0, {}} : TMarkup{TKind::Complete, close + 1, {}};
}

TMarkup StartTag(std::string_view s, size_t lt) {
    size_t at = lt + 1;
    std::string name = TagName(s, at);
    const size_t end = TagEnd(s, at);
    if (end == kNone) return {TKind::NotEnded, 0, {}};
    if (IsOneOf(name, kShownAsText) || IsOneOf(name, kEndsTheParagraph)) return {TKind::ShownAsText, 0, {}};
    if (IsOneOf(name, kTextUpToEndTag)) {
        const size_t close = EndTagEnd(s, name, end);
        if (close == kNone) return {TKind::NotEnded, 0, {}};
        // "<!--" inside a script can make its first end tag part of the
        // script, so that the script runs on past the title.
        if (name == "script" && s.substr(end, close - end).find("<!--") != kNone)
            return {TKind::ShownAsText, 0, {}};
        return {TKind::Complete, close, {}};
    }
    if (IsOneOf(name, kVoid)) return {TKind::Complete, end, {}};
    return {TKind::Opens, end, std::move(name), s[end - 2] == '/'};
}

TMarkup EndTag(std::string_view s, size_t lt) {
    size_t at = lt + 2;
    std::string name = TagName(s, at);
    const size_t end = TagEnd(s, at);
    if (end == kNone) return {TKind::NotEnded, 0, {}};
    return {TKind::Closes, end, std::move(name)};
}

// What the "<" at `lt` starts, as a browser's tokenizer sees it.
TMarkup MarkupAt(std::string_view s, size_t lt) {
    const size_t next = lt + 1;
    if (next >= s.size()) return {TKind::Text, 0, {}};
    if (IsAsciiLetter(s[next])) return StartTag(s, lt);
    if (s[next] == '/') {
        if (next + 1 < s.size() && IsAsciiLetter(s[next + 1])) return EndTag(s, lt);
        if (s.compare(next + 1, 1, ">") == 0) return {TKind::Complete, next + 2, {}};
        return Declaration(s, lt);
    }
    if (s[next] == '!') {
        if (s.compare(next + 1, 2, "--") == 0) return Comment(s, lt);
        return Declaration(s, lt);
    }
    if (s[next] == '?') return Declaration(s, lt);
    return {TKind::Text, 0, {}};
}

}  // namespace

std::string TitleMarkupContained(std::string_view title) {
    std::string out;
    out.reserve(title.size());
    std::vector<std::string> open;
    size_t at = 0;
    while (at < title.size()) {
        const size_t lt = title.find('<', at);
        if (lt == kNone) {
            out.append(title.substr(at));
            break;
        }
        out.append(title.substr(at, lt - at));
        TMarkup markup = MarkupAt(title, lt);
        switch (markup.kind) {
            case TKind::Text:
                out += '<';
                at = lt + 1;
                continue;
            case TKind::NotEnded:
            case TKind::ShownAsText:
                out += "&lt;";
                at = lt + 1;
                continue;
            case TKind::Opens:
                // "<…/>" ends the element only in a drawing or a formula.
                if (!(markup.selfClosing &&
                      (IsForeign(markup.name) || std::any_of(open.begin(), open.end(), IsForeign))))
                    open.push_back(std::move(markup.name));
                break;
            case TKind::Closes: {
                // A title ends only what it began: any other end tag could
                // end the entry's link or the header's own elements.
                const auto last = std::find(open.rbegin(), open.rend(), markup.name);
                if (last == open.rend()) {
                    out += "&lt;";
                    at = lt + 1;
                    continue;
                }
                open.erase(std::next(last).base());
                break;
            }
            case TKind::Complete:
                break;
        }
        out.append(title.substr(lt, markup.end - lt));
        at = markup.end;
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) out += "</" + *it + ">";
    return out;
}

}  // namespace quorvel
