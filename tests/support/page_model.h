// A plain model of the page reading rules, over the page's bytes in memory:
// written for clarity, with folded copies of every line and no care for
// speed, so that the tests and the fuzzer can hold the real reader to it.
#pragma once

#include <string>

namespace quorvel::test {

// The reader's rules, one byte at a time over the whole page in memory.
class TReaderModel {
public:
    // Keeps only the bytes before the first 0x1a byte; when there is none, find yields npos and
    // substr keeps the whole page.
    explicit TReaderModel(const std::string& bytes) : text_(bytes.substr(0, bytes.find('\x1a'))) {}
    void Restart() { pos_ = 0; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Steps over every byte with code 0 to 32, compared unsigned so that bytes above 127 stay;
    // true when nothing else remains.
    bool SeekEnd() {
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= 32) ++pos_;
        return AtEnd();
    }
    // Only '\r' ends a line, so a lone '\n' stays inside it. At most 1000 bytes are kept and the
    // rest of a longer line is skipped, then one '\n' after the '\r' is eaten: "ab\r\ncd" gives
    // "ab" and then "cd".
    std::string ReadLine() {
        std::string line;
        while (pos_ < text_.size() && text_[pos_] != '\r' && line.size() < 1000) line += text_[pos_++];
        while (pos_ < text_.size() && text_[pos_] != '\r') ++pos_;
        if (pos_ < text_.size()) {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        }
        // Cuts the line at its first NUL byte; without one, npos keeps it whole.
        return line.substr(0, line.find('\0'));
    }

private:
    std::string text_;
    size_t pos_ = 0;
};

// The title and sample searches over the reader model.
class TPageModel {
public:
    TPageModel(const std::string& bytes, int probe) : reader_(bytes), probe_(probe) {}

    // Title and sample as the page reading gives them for a page at path.
    void Read(const std::string& escapedPath, bool sampleText, std::string& title, std::string& sample) {
        // The sample changes only when sampleText is set and the text found is not empty; it then
        // drops every copy of the title. Otherwise the caller's value stays.
        title = Trim(FindTitle());
        if (title.empty()) title = "No title :" + escapedPath;
        if (sampleText) {
            const std::string s = Trim(ReadPlainText(255));
            if (!s.empty()) sample = RemoveAll(title, s);
        }
    }

private:
    TReaderModel reader_;
    int probe_;

    static bool Blank(char c) { return static_cast<unsigned char>(c) <= 32; }

    static std::string Trim(const std::string& s) {
        size_t a = 0;
        size_t b = s.size();
        while (a < b && Blank(s[a])) ++a;
        while (b > a && Blank(s[b - 1])) --b;
        return s.substr(a, b - a);
    }

    static std::string Upper(std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return s;
    }

    static std::string Lower(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return s;
    }

    static size_t FirstOf(const std::string& s, const std::string& a, const std::string& b, size_t from) {
        const size_t x = s.find(a, from);
        const size_t y = s.find(b, from);
        return x < y ? x : y;
    }

    // Guarded because find of an empty string matches at 0 forever. Each search starts again from
    // the beginning, so pieces joined by an erase are removed too: removing "ab" from "aabb" gives
    // "ab", then "".
    static std::string RemoveAll(const std::string& sub, std::string s) {
        if (sub.empty()) return s;
        for (size_t p; (p = s.find(sub)) != std::string::npos;) s.erase(p, sub.size());
        return s;
    }

    void Restart() { reader_.Restart(); }
    bool AtEnd() const { return reader_.AtEnd(); }
    bool SeekEnd() { return reader_.SeekEnd(); }
    std::string ReadLine() { return reader_.ReadLine(); }

    // Counts only when probe_ is 1, and answers true from the 51st counted line on; any other
    // probe never stops a search.
    bool Counted(int& count) const { return probe_ == 1 && ++count > 50; }

    // Each tag is a fresh scan from the start of the page; the first non-empty text wins, and only
    // then does the plain text, cut near 60 bytes, serve as title.
    std::string FindTitle() {
        for (const char* tag : {"<TITLE>", "<H1>", "<H2>", "<H3>", "<H4>"}) {
            const std::string t = FindTagText(tag);
            if (!t.empty()) return t;
        }
        return ReadPlainText(60);
    }

    // Matches the tag in any letter case and builds the closing tag from it ("<TITLE>" gives
    // "</TITLE>"). Only the first line holding the tag is used: text after it is joined, with no
    // separator, to following lines up to the closing tag, and lines without the tag count toward
    // the probe limit.
    std::string FindTagText(const std::string& tag) {
        const std::string closing = "</" + tag.substr(1);
        std::string text;
        int count = 0;
        Restart();
        while (!SeekEnd()) {
            const std::string line = ReadLine();
            const size_t p = Upper(line).find(tag);
            if (p == std::string::npos) {
                if (Counted(count)) break;
                continue;
            }
            const size_t from = p + tag.size();
            const size_t q = Upper(line).find(closing, from);
            if (q != std::string::npos) return Trim(line.substr(from, q - from));
            text = line.substr(from);
            while (!SeekEnd()) {
                const std::string next = ReadLine();
                const size_t q2 = Upper(next).find(closing);
                if (q2 != std::string::npos) return Trim(text + next.substr(0, q2));
                text += next;
                if (Counted(count)) return Trim(text);
            }
            return Trim(text);
        }
        return Trim(text);
    }

    // A line with a script or applet block that closes on the same line
    // loses the block and keeps the rest; true when a block stays open.
    static bool OpensBlock(std::string& line) {
        size_t from = 0;
        for (;;) {
            const std::string lower = Lower(line);
            const size_t open = FirstOf(lower, "<script", "<applet", from);
            if (open == std::string::npos) return false;
            // Both opening names are 7 bytes long, so the closing search starts just past the
            // name.
            const size_t close = FirstOf(lower, "</script", "</applet", open + 7);
            if (close == std::string::npos) return true;
            // Erases up to but not including the closing tag, which stays for the tag stripping:
            // "a<script>x</script>b" becomes "a</script>b".
            line.erase(open, close - open);
            from = open;
        }
    }

    // Keeps the bytes outside angle brackets, joining lines with no separator; the depth carries
    // across lines. Reading stops once the text is longer than limit, so up to limit+1 bytes are
    // kept before the trim.
    std::string ReadPlainText(int limit) {
        std::string text;
        int depth = 0;
        int count = 0;
        const auto full = [&] { return static_cast<long long>(text.size()) > limit; };
        Restart();
        while (!SeekEnd()) {
            std::string line = ReadLine();
            // The block's first line is replaced, losing any text before the block, and lines are
            // skipped, blank ones included, until one holds a closing tag; that line is then read
            // as text.
            if (OpensBlock(line)) {
                while (!AtEnd()) {
                    line = ReadLine();
                    if (FirstOf(Lower(line), "</script", "</applet", 0) != std::string::npos) break;
                }
            }
            for (char c : line) {
                if (depth == 0) {
                    // A '>' at depth 0 is kept as text. Nested tags need as many '>': "a<b<c>d>e"
                    // gives "ae".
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
            if (Counted(count)) break;
            if (full()) break;
        }
        return Trim(text);
    }
};

}  // namespace quorvel::test
