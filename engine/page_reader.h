// The line reader that every title and sample search of one page works
// through. Its rules, on which the searches rest:
//
// - The page's text is its bytes up to the end of the file or up to the
//   first byte 26 (Ctrl-Z), whichever comes first.
// - Restart goes back to the first byte of the text.
// - SeekEnd consumes every byte from 0 to 32 and answers whether the text
//   has ended; AtEnd answers the same and consumes nothing.
// - ReadLine copies bytes until a CR, the end of the text or 1000 bytes,
//   then skips up to and including the next CR and one LF directly after
//   it, and cuts the line at its first NUL. A lone LF is an ordinary byte.
//
// Every search restarts the reader, so a page is walked up to seven times.
// To keep that cheap the page is opened once, at the first Restart, and
// later restarts only move back to the first byte. The first 64 KiB are kept
// in memory as they are read, in reads that grow as the searches go deeper,
// so no byte of a page of up to 64 KiB is read from the file twice and a
// page whose searches end early is read only as far as they went. Past that,
// bytes come through one fixed buffer and only as far as the searches go,
// seeking back when a later search passes the kept part again. The text is
// looked through for its Ctrl-Z only as far as the searches have gone. The
// rest of a line cut at 1000 bytes is skipped only when the next line is
// asked for, so a search that ends on such a line (an LF-only page is one)
// never looks through it; long runs that a search had to skip (the rest of
// such a line up to its CR, a run of blanks) are remembered, so a later
// search jumps over them without reading them again; the end of the text is
// remembered once found. Memory stays the same whatever the size of the
// page. The lines a first search reads, in order from the start, are kept
// (a line in the first 64 KiB as its place there, others copied, up to
// 64 KiB for all) so that later searches get them without finding them
// again, and NextLine hands a line out without copying it. When a
// reader goes, its buffers are kept for the next reader made on the same
// thread, so the pages of a run do not each allocate them again. The
// results are exactly those of reopening the page for each search. The
// platform's ReadFileStats() counts the opens and the bytes read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace quorvel {

class TPageReader {
public:
    static constexpr size_t kMaxLine = 1000;          // bytes of one line kept
    static constexpr int64_t kCacheSize = 64 * 1024;  // bytes kept in memory
    static constexpr size_t kStreamBufferSize = 64 * 1024;

    // Made closed over path; nothing is opened before the first Restart.
    explicit TPageReader(std::string path);
    // The same over the page already open as file, which it takes over.
    TPageReader(std::string path, TReadFile&& file);
    ~TPageReader();
    TPageReader(const TPageReader&) = delete;
    TPageReader& operator=(const TPageReader&) = delete;

    // Back to the first byte of the text; opens the page the first time.
    // Raises EInOutError when the page cannot be opened.
    void Restart();
    // Skips the bytes 0 to 32; true when the text has ended.
    bool SeekEnd();
    // True when the text has ended; consumes nothing.
    bool AtEnd();
    // The next line by the rules above.
    std::string ReadLine();
    // The same, into line, reusing its storage.
    void ReadLine(std::string& line);
    // The same without a copy: the view holds until the reader is next used.
    std::string_view NextLine();
    // Closes the page if it is open; never raises.
    void Close();

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return file_.IsOpen(); }

private:
    // A run of bytes of the text starting at a position; empty at its end.
    struct Span {
        const unsigned char* data = nullptr;
        size_t size = 0;
    };
    // A stretch [from, to) known to hold no byte that a skip stops at; to
    // is the position of that byte or the end of the text.
    struct Skip {
        int64_t from;
        int64_t to;
    };

    // Bytes of the text from pos on, as many as are at hand and at least
    // one unless the text has ended; want says how far the caller means to
    // look, so that reads and the search for Ctrl-Z go that far.
    Span SpanAt(int64_t pos, size_t want) {
        // Most lines lie in the kept part, already looked through for Ctrl-Z.
        if (pos < cacheLen_ && pos < ctrlZFree_ && pos + static_cast<int64_t>(want) <= ctrlZFree_)
            return {cache_.get() + pos, static_cast<size_t>(std::min(cacheLen_, ctrlZFree_) - pos)};
        return SpanFromFile(pos, want);
    }
    Span SpanFromFile(int64_t pos, size_t want);
    Span RawSpanAt(int64_t pos, size_t want);
    void FillCache(size_t want);
    void Settle();
    bool SkipBlanks();
    void SkipRestOfLine();
    void FillStream(int64_t pos, size_t want);
    void SeekFileTo(int64_t pos);
    void NoteTextEnd(int64_t end);
    // A reader's buffers outlive it, for the next reader on the same thread.
    struct Buffers;
    static Buffers& Spare();
    void SwapBuffers(Buffers& other);

    static int64_t JumpFrom(const std::vector<Skip>& skips, int64_t pos);
    static void Remember(std::vector<Skip>& skips, int64_t from, int64_t to);

    std::string path_;
    TReadFile file_;
    bool opened_ = false;       // opened once; restarts never reopen
    int64_t pos_ = 0;           // read position in the text
    int64_t filePos_ = 0;       // where the next read from the file starts
    int64_t textEnd_ = -1;      // end of the text once known, else -1
    int64_t ctrlZFree_ = 0;     // the text before this holds no Ctrl-Z
    bool skipPending_ = false;  // the rest of a cut line is still to skip

    std::unique_ptr<unsigned char[]> cache_;  // the first kCacheSize bytes
    int64_t cacheLen_ = 0;
    std::unique_ptr<unsigned char[]> stream_;  // bytes past the cache
    int64_t streamStart_ = 0;
    size_t streamLen_ = 0;

    // A line read before: where it started, where the next one starts, and
    // its bytes in memoText_; once known, where the blanks after it end and
    // whether the text ends there.
    // A line that lies in the first kCacheSize bytes is not copied: its
    // bytes are those of the cache from its start on.
    struct Memo {
        int64_t start;
        int64_t next;
        uint32_t offset;  // in memoText_, unless inCache
        uint32_t length;
        bool inCache;
        bool skipPending;
        int64_t afterBlanks;
        bool endsAfterBlanks;
    };
    std::string_view MemoLine(const Memo& m) const;
    std::vector<Memo> memo_;
    std::string line_;  // a line read past the cache
    std::string memoText_;
    size_t memoBytes_ = 0;
    size_t memoAt_ = 0;  // where the next look-up starts

    std::vector<Skip> lineSkips_;   // no CR inside
    std::vector<Skip> blankSkips_;  // only bytes 0 to 32 inside
};

}  // namespace quorvel
