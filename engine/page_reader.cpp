#include "engine/page_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorvel {

namespace {

constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;

// The smallest read past the cache; scans double it up to the buffer size,
// so a short step reads little and a long skip few times.
constexpr size_t kMinStreamRead = 4096;

// Remembered skips are bounded, so memory stays fixed however many long
// lines a page holds; past the bound a skip is simply read again.
constexpr size_t kMaxSkips = 256;

// The first read of a page, and the least any later read of the kept part
// asks for: most searches end within the first few KiB, so the rest of the
// first 64 KiB is read only when a search gets there.
constexpr size_t kFirstRead = 8 * 1024;

// The least stretch looked through for Ctrl-Z at a time: the text is only
// searched for its end as far as the searches go.
constexpr size_t kMinCtrlZScan = 4096;

// What the lines kept for later searches may cost, their bytes and their
// bookkeeping together.
constexpr size_t kMemoBytes = 64 * 1024;

}  // namespace

TPageReader::TPageReader(std::string path) : path_(std::move(path)) {}

TPageReader::TPageReader(std::string path, TReadFile&& file)
    : path_(std::move(path)), file_(std::move(file)) {}

// The buffers of a reader that has gone, for the next reader made on the
// same thread: a run reads its pages one after another, and each page would
// otherwise allocate and free the same 64 KiB and the same kept lines again.
struct TPageReader::Buffers {
    std::unique_ptr<unsigned char[]> cache;
    std::unique_ptr<unsigned char[]> stream;
    std::vector<Memo> memo;
    std::string memoText;
    std::string line;
    std::vector<Skip> lineSkips;
    std::vector<Skip> blankSkips;
};

TPageReader::Buffers& TPageReader::Spare() {
    thread_local Buffers spare;
    return spare;
}

void TPageReader::SwapBuffers(Buffers& other) {
    cache_.swap(other.cache);
    stream_.swap(other.stream);
    memo_.swap(other.memo);
    memoText_.swap(other.memoText);
    line_.swap(other.line);
    lineSkips_.swap(other.lineSkips);
    blankSkips_.swap(other.blankSkips);
}

TPageReader::~TPageReader() {
    Close();  // empties the buffers, keeping their room
    Buffers& spare = Spare();
    if (cache_ && !spare.cache) SwapBuffers(spare);
}

void TPageReader::Restart() {
    if (!opened_) {
        if (!cache_) {
            Buffers& spare = Spare();
            if (spare.cache) SwapBuffers(spare);
        }
        if (!cache_) cache_ = std::make_unique_for_overwrite<unsigned char[]>(kCacheSize);
        if (!file_.IsOpen()) file_.Open(path_);
        opened_ = true;
        filePos_ = 0;
        // The size from the open file ends the text, so no read is made
        // only to find the end. A file that reports no size (some virtual
        // file systems do) is read until a read returns nothing.
        if (file_.Size() > 0) NoteTextEnd(file_.Size());
    }
    pos_ = 0;
    skipPending_ = false;
    memoAt_ = 0;
}

void TPageReader::Close() {
    file_.Close();
    opened_ = false;
    pos_ = 0;
    filePos_ = 0;
    textEnd_ = -1;
    ctrlZFree_ = 0;
    skipPending_ = false;
    cacheLen_ = 0;
    streamStart_ = 0;
    streamLen_ = 0;
    lineSkips_.clear();
    blankSkips_.clear();
    memo_.clear();
    memoText_.clear();
    memoBytes_ = 0;
    memoAt_ = 0;
}

void TPageReader::NoteTextEnd(int64_t end) {
    if (textEnd_ < 0 || end < textEnd_) textEnd_ = end;
}

void TPageReader::SeekFileTo(int64_t pos) {
    if (filePos_ != pos) {
        file_.Seek(pos);
        filePos_ = pos;
    }
}

// Each read of the kept part asks for at least what is already kept, so a
// search that walks the whole of it costs a few reads, and one that ends
// early has read little.
void TPageReader::FillCache(size_t want) {
    SeekFileTo(cacheLen_);
    const size_t room = static_cast<size_t>(kCacheSize - cacheLen_);
    const size_t count = std::min(room, std::max({want, kFirstRead, static_cast<size_t>(cacheLen_)}));
    size_t got = file_.Read(cache_.get() + cacheLen_, count);
    filePos_ += static_cast<int64_t>(got);
    if (got == 0) {
        NoteTextEnd(cacheLen_);
        return;
    }
    cacheLen_ += static_cast<int64_t>(got);
}

void TPageReader::FillStream(int64_t pos, size_t want) {
    if (!stream_) stream_ = std::make_unique_for_overwrite<unsigned char[]>(kStreamBufferSize);
    SeekFileTo(pos);
    size_t count = std::clamp(want, kMinStreamRead, kStreamBufferSize);
    // A read that finds the end leaves the buffer as it was, so the bytes
    // in front of the end stay at hand for the next search.
    const int64_t keptStart = streamStart_;
    const size_t keptLen = streamLen_;
    streamLen_ = 0;  // a failing read may have overwritten the buffer
    const size_t got = file_.Read(stream_.get(), count);
    filePos_ += static_cast<int64_t>(got);
    if (got == 0) {
        streamStart_ = keptStart;
        streamLen_ = keptLen;
        NoteTextEnd(pos);
        return;
    }
    streamStart_ = pos;
    streamLen_ = got;
}

TPageReader::Span TPageReader::RawSpanAt(int64_t pos, size_t want) {
    auto ended = [&] { return textEnd_ >= 0 && pos >= textEnd_; };
    if (ended()) return {};
    if (pos < kCacheSize) {
        while (pos >= cacheLen_) {
            FillCache(static_cast<size_t>(pos - cacheLen_) + want);
            if (ended()) return {};
        }
        int64_t end = textEnd_ >= 0 ? std::min(textEnd_, cacheLen_) : cacheLen_;
        return {cache_.get() + pos, static_cast<size_t>(end - pos)};
    }
    while (cacheLen_ < kCacheSize) {
        FillCache(static_cast<size_t>(kCacheSize - cacheLen_));
        if (ended()) return {};
    }
    int64_t streamEnd = streamStart_ + static_cast<int64_t>(streamLen_);
    if (pos < streamStart_ || pos >= streamEnd) {
        FillStream(pos, want);
        if (ended()) return {};
        streamEnd = streamStart_ + static_cast<int64_t>(streamLen_);
    }
    int64_t end = textEnd_ >= 0 ? std::min(textEnd_, streamEnd) : streamEnd;
    return {stream_.get() + (pos - streamStart_), static_cast<size_t>(end - pos)};
}

// Positions only ever move over bytes that a span handed out, or to the end
// of a remembered skip, so every byte in front of the position has been
// looked at for Ctrl-Z: the search for it goes on from there, as far as the
// caller wants to go.
TPageReader::Span TPageReader::SpanFromFile(int64_t pos, size_t want) {
    Span s = RawSpanAt(pos, want);
    const int64_t end = pos + static_cast<int64_t>(s.size);
    if (end <= ctrlZFree_) return s;
    if (pos + static_cast<int64_t>(want) <= ctrlZFree_)
        return {s.data, static_cast<size_t>(ctrlZFree_ - pos)};
    const int64_t from = std::max(pos, ctrlZFree_);
    const int64_t to = std::min(end, from + static_cast<int64_t>(std::max(want, kMinCtrlZScan)));
    const unsigned char* data = s.data + (from - pos);
    const void* z = std::memchr(data, kCtrlZ, static_cast<size_t>(to - from));
    if (z) {
        const int64_t at = from + (static_cast<const unsigned char*>(z) - data);
        NoteTextEnd(at);
        ctrlZFree_ = at;
        return {s.data, static_cast<size_t>(at - pos)};
    }
    ctrlZFree_ = to;
    return {s.data, static_cast<size_t>(to - pos)};
}

// Skips are disjoint: each ends at the first byte after its start where a
// skip of its kind stops, so two that overlap share their end. They are kept
// in order of position.
int64_t TPageReader::JumpFrom(const std::vector<Skip>& skips, int64_t pos) {
    auto it =
        std::upper_bound(skips.begin(), skips.end(), pos, [](int64_t p, const Skip& s) { return p < s.to; });
    if (it != skips.end() && it->from <= pos) return it->to;
    return pos;
}

// Only long skips are worth remembering: the rest of a line cut at 1000
// bytes, or a long run of blanks. An LF-only page is one such line, which
// every search would otherwise look through again.
void TPageReader::Remember(std::vector<Skip>& skips, int64_t from, int64_t to) {
    if (to - from < static_cast<int64_t>(kMaxLine)) return;
    auto it =
        std::lower_bound(skips.begin(), skips.end(), to, [](const Skip& s, int64_t t) { return s.to < t; });
    if (it != skips.end() && it->to == to) {
        it->from = std::min(it->from, from);
        return;
    }
    if (skips.size() >= kMaxSkips) return;
    skips.insert(it, Skip{from, to});
}

void TPageReader::Settle() {
    if (skipPending_) {
        skipPending_ = false;
        SkipRestOfLine();
    }
}

bool TPageReader::SeekEnd() {
    // Right after a kept line, where the blanks that follow it end is kept
    // with it.
    Memo* kept =
        memoAt_ > 0 && memo_[memoAt_ - 1].next == pos_ && memo_[memoAt_ - 1].skipPending == skipPending_
            ? &memo_[memoAt_ - 1]
            : nullptr;
    if (kept && kept->afterBlanks >= 0) {
        pos_ = kept->afterBlanks;
        skipPending_ = false;
        return kept->endsAfterBlanks;
    }
    const bool ended = SkipBlanks();
    if (kept) {
        kept->afterBlanks = pos_;
        kept->endsAfterBlanks = ended;
    }
    return ended;
}

bool TPageReader::SkipBlanks() {
    Settle();
    const int64_t start = pos_;
    // Most lines start right away, so the first look asks for one byte,
    // which the kept part usually has at hand; a run of blanks asks for more.
    size_t want = 1;
    for (;;) {
        pos_ = JumpFrom(blankSkips_, pos_);
        Span s = SpanAt(pos_, want);
        if (s.size == 0) {
            Remember(blankSkips_, start, pos_);
            return true;
        }
        size_t k = 0;
        while (k < s.size && s.data[k] <= 32) ++k;
        pos_ += static_cast<int64_t>(k);
        if (k < s.size) {
            Remember(blankSkips_, start, pos_);
            return false;
        }
        want = std::min(std::max(want * 2, kMinStreamRead), kStreamBufferSize);
    }
}

bool TPageReader::AtEnd() {
    Settle();
    return SpanAt(pos_, 1).size == 0;
}

std::string TPageReader::ReadLine() {
    std::string line;
    ReadLine(line);
    return line;
}

void TPageReader::ReadLine(std::string& line) { line.assign(NextLine()); }

std::string_view TPageReader::MemoLine(const Memo& m) const {
    if (m.inCache) return {reinterpret_cast<const char*>(cache_.get()) + m.offset, m.length};
    return std::string_view(memoText_).substr(m.offset, m.length);
}

std::string_view TPageReader::NextLine() {
    Settle();
    const int64_t start = pos_;
    while (memoAt_ < memo_.size() && memo_[memoAt_].start < start) ++memoAt_;
    if (memoAt_ < memo_.size() && memo_[memoAt_].start == start) {
        const Memo& m = memo_[memoAt_++];
        pos_ = m.next;
        skipPending_ = m.skipPending;
        return MemoLine(m);
    }

    // The bytes of a line are the text's from its start on, so a line
    // within the cache is handed out where it lies there, and so is a line
    // past it that one read of the buffer holds whole, as long as the buffer
    // is not read again; any other line is gathered in line_.
    enum class Where { Cache, Buffer, Copy };
    Where where = start < kCacheSize ? Where::Cache : Where::Buffer;
    const char* first = nullptr;  // where the line starts in the buffer
    size_t n = 0;
    bool ended = false;  // at the end of the text
    bool atCr = false;   // past the CR that ends the line
    // Before the buffer may be read again.
    const auto gather = [&] {
        if (where == Where::Buffer && n > 0) {
            line_.assign(first, n);
            where = Where::Copy;
        }
    };
    while (n < kMaxLine) {
        gather();
        Span s = SpanAt(pos_, kMaxLine - n + 2);
        if (s.size == 0) {
            ended = true;
            break;
        }
        if (where == Where::Cache && pos_ >= kCacheSize) {
            line_.assign(reinterpret_cast<const char*>(cache_.get()) + start, n);
            where = Where::Copy;
        }
        if (where == Where::Buffer && n == 0) first = reinterpret_cast<const char*>(s.data);
        size_t take = std::min(s.size, kMaxLine - n);
        const void* cr = std::memchr(s.data, kCr, take);
        size_t k = cr ? static_cast<size_t>(static_cast<const unsigned char*>(cr) - s.data) : take;
        if (where == Where::Copy) line_.append(reinterpret_cast<const char*>(s.data), k);
        n += k;
        pos_ += static_cast<int64_t>(k);
        if (cr) {
            // The line ends at its CR: step over it and one LF after it.
            ++pos_;
            bool lf;
            if (k + 1 < s.size) {
                lf = s.data[k + 1] == kLf;
            } else {
                gather();
                const Span next = SpanAt(pos_, 1);
                lf = next.size > 0 && next.data[0] == kLf;
            }
            if (lf) ++pos_;
            atCr = true;
            break;
        }
    }
    // The rest of a line cut at 1000 bytes is skipped only when the next
    // line is asked for: a search that stops here, as one that found its
    // tag on an LF-only page does, never looks through it.
    if (!atCr) {
        if (ended)
            SkipRestOfLine();
        else
            skipPending_ = true;
    }

    const bool inCache = where == Where::Cache && n > 0;
    std::string_view line;
    if (where == Where::Copy)
        line = line_;
    else if (inCache)
        line = std::string_view(reinterpret_cast<const char*>(cache_.get()) + start, n);
    else if (n > 0)
        line = std::string_view(first, n);
    line = line.substr(0, line.find('\0'));

    // Lines read in order from the start are kept, up to a bound, for the
    // searches that follow: every search walks the same lines from the
    // first, so only the first pays for finding them. A line in the cache
    // costs only its place in the list.
    const size_t cost = sizeof(Memo) + (inCache ? 0 : line.size());
    if ((memo_.empty() || start > memo_.back().start) && memoBytes_ + cost <= kMemoBytes) {
        const size_t offset = inCache ? static_cast<size_t>(start) : memoText_.size();
        if (!inCache) memoText_.append(line);
        memo_.push_back(Memo{start, pos_, static_cast<uint32_t>(offset), static_cast<uint32_t>(line.size()),
                             inCache, skipPending_, -1, false});
        memoBytes_ += cost;
        memoAt_ = memo_.size();
        return MemoLine(memo_.back());
    }
    return line;
}

// The rest of the line, up to and including its CR, and one LF after that
// CR. A page whose lines end in LF alone is one line, so this may run to the
// end of the text: such runs are remembered.
void TPageReader::SkipRestOfLine() {
    const int64_t start = pos_;
    size_t want = kMinStreamRead;
    for (;;) {
        pos_ = JumpFrom(lineSkips_, pos_);
        Span s = SpanAt(pos_, want);
        if (s.size == 0) break;
        const void* cr = std::memchr(s.data, kCr, s.size);
        if (cr) {
            pos_ += static_cast<const unsigned char*>(cr) - s.data;
            Remember(lineSkips_, start, pos_);
            ++pos_;
            Span next = SpanAt(pos_, 1);
            if (next.size > 0 && next.data[0] == kLf) ++pos_;
            return;
        }
        pos_ += static_cast<int64_t>(s.size);
        want = std::min(want * 2, kStreamBufferSize);
    }
    Remember(lineSkips_, start, pos_);
}

}  // namespace quorvel
