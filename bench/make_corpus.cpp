// Writes a folder of generated HTML pages for the benchmarks, together with a
// program folder that holds the header and footer fragments the builder reads.
//
// The output depends only on the arguments: the generator draws from its own
// seeded PRNG and integer arithmetic, so the same seed gives the same bytes
// on every machine and every run.
//
//   make_corpus OUTDIR [--pages N] [--seed S] [--min-bytes B] [--max-bytes B]
//               [--lf-only PERCENT] [--big-share PERCENT]
//
// OUTDIR/pages/    the pages (plus a few items the scan must pass over)
// OUTDIR/program/  header.hc and footer.hc

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// splitmix64: small, fast and fully defined, unlike the standard
// distributions whose results differ between library versions.
class TRandom {
public:
    explicit TRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [0, bound).
    uint64_t Below(uint64_t bound) { return bound == 0 ? 0 : Next() % bound; }
    // A number in [lo, hi].
    uint64_t Between(uint64_t lo, uint64_t hi) { return lo + Below(hi - lo + 1); }
    // True with the chance percent / 100.
    bool Percent(unsigned percent) { return Below(100) < percent; }

private:
    uint64_t state_;
};

constexpr std::string_view kWords[] = {
    "catalogue",
    "river",
    "summer",
    "lantern",
    "harbour",
    "engine",
    "meadow",
    "quartz",
    "signal",
    "window",
    "garden",
    "copper",
    "thunder",
    "violet",
    "archive",
    "bridge",
    "compass",
    "ember",
    "falcon",
    "glacier",
    "horizon",
    "island",
    "juniper",
    "kettle",
    "ledger",
    "marble",
    "nectar",
    "orchard",
    "pebble",
    "quiver",
    "ribbon",
    "saddle",
    "timber",
    "umbra",
    "velvet",
    "willow",
    "yonder",
    "zephyr",
    "anchor",
    "beacon",
    "cinder",
    "dune",
    "estuary",
    "fjord",
    "granite",
    "hollow",
    "inlet",
    "jasmine",
    "the",
    "of",
    "and",
    "a",
    "to",
    "in",
    "is",
    "for",
    "&amp;",
    "&lt;",
    "&quot;",
    "caf\xE9",
    "na\xEFve",
    "r\xE9sum\xE9",
    "\xFC"
    "ber",
    "on",
};

std::string Words(TRandom& rng, unsigned count) {
    std::string text;
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += kWords[rng.Below(std::size(kWords))];
    }
    return text;
}

enum class TTitleKind { Early, Late, Heading, None };

struct TPagePlan {
    uint64_t targetSize;
    TTitleKind title;
    int headingLevel;  // 1..4 for TTitleKind::Heading
    bool lfOnly;
    unsigned scriptBlocks;
};

// Sizes spread evenly over the doublings between min and max, so small pages
// are common and the largest few are still well represented. Integer maths
// only, so that the sizes are the same everywhere.
uint64_t PickSize(TRandom& rng, uint64_t minBytes, uint64_t maxBytes) {
    unsigned doublings = 0;
    while ((minBytes << (doublings + 1)) <= maxBytes) ++doublings;
    // A last, shorter stretch when max is not min times a power of two.
    unsigned stretches = doublings + ((minBytes << doublings) < maxBytes ? 1 : 0);
    uint64_t lo = minBytes << rng.Below(stretches);
    uint64_t hi = lo * 2 > maxBytes ? maxBytes : lo * 2;
    return rng.Between(lo, hi);
}

// The shape of a corpus beyond its page count and seed.
struct TCorpusShape {
    uint64_t minBytes = 512;
    uint64_t maxBytes = 128 * 1024;
    unsigned lfOnlyPercent = 20;  // pages whose lines end in LF alone
    unsigned bigPercent = 0;      // pages of kBigMin to kBigMax bytes instead
};

constexpr uint64_t kBigMin = 1024 * 1024;
constexpr uint64_t kBigMax = 8 * 1024 * 1024;

TPagePlan PlanPage(TRandom& rng, const TCorpusShape& shape) {
    TPagePlan plan{};
    // The share of big pages draws only when asked for, so that a corpus
    // without big pages keeps the bytes it always had for its seed.
    const bool big = shape.bigPercent > 0 && rng.Percent(shape.bigPercent);
    plan.targetSize = big ? PickSize(rng, kBigMin, kBigMax) : PickSize(rng, shape.minBytes, shape.maxBytes);
    uint64_t roll = rng.Below(100);
    if (roll < 50)
        plan.title = TTitleKind::Early;
    else if (roll < 70)
        plan.title = TTitleKind::Late;
    else if (roll < 88)
        plan.title = TTitleKind::Heading;
    else
        plan.title = TTitleKind::None;
    plan.headingLevel = static_cast<int>(rng.Between(1, 4));
    plan.lfOnly = rng.Percent(shape.lfOnlyPercent);
    plan.scriptBlocks = rng.Percent(30) ? static_cast<unsigned>(rng.Between(1, 3)) : 0;
    return plan;
}

class TPageText {
public:
    explicit TPageText(bool lfOnly) : eol_(lfOnly ? "\n" : "\r\n") {}
    void Line(std::string_view line) {
        text_ += line;
        text_ += eol_;
        ++lines_;
    }
    size_t Size() const { return text_.size(); }
    unsigned Lines() const { return lines_; }
    const std::string& Text() const { return text_; }

private:
    std::string eol_;
    std::string text_;
    unsigned lines_ = 0;
};

void ScriptBlock(TRandom& rng, TPageText& page) {
    // Now and then the opening tag shares its line with text, or is written
    // in capitals, as hand-made pages do.
    page.Line(rng.Percent(30) ? "<p>" + Words(rng, 3) + "</p><SCRIPT type=\"text/javascript\">"
                              : std::string("<script>"));
    unsigned body = static_cast<unsigned>(rng.Between(2, 12));
    for (unsigned i = 0; i < body; ++i)
        page.Line("  var " + std::string(kWords[rng.Below(16)]) + std::to_string(i) + " = \"" +
                  Words(rng, 4) + "\"; if (a < b) { c = d > e; }");
    page.Line(rng.Percent(50) ? std::string("</script>") : "</script> " + Words(rng, 4));
}

std::string BodyLine(TRandom& rng) {
    uint64_t roll = rng.Below(100);
    if (roll < 8) return "";         // blank lines between blocks
    if (roll < 12) return "   \t ";  // blank-only line
    if (roll < 14)                   // a line past the 1000-byte cut
        return "<p>" + Words(rng, static_cast<unsigned>(rng.Between(160, 400))) + "</p>";
    if (roll < 20)
        return "<a href=\"" + std::string(kWords[rng.Below(48)]) + ".htm\">" + Words(rng, 2) + "</a> &gt; " +
               Words(rng, 3);
    if (roll < 25)  // markup that runs onto the next line
        return Words(rng, 4) + " <img src=\"x.png\"";
    if (roll < 30) return "  alt=\"" + Words(rng, 2) + "\"> " + Words(rng, 5);
    return "<p>" + Words(rng, static_cast<unsigned>(rng.Between(4, 30))) + "</p>";
}

std::string MakePage(TRandom& rng, const TPagePlan& plan, unsigned index) {
    TPageText page(plan.lfOnly);
    page.Line("<html>");
    page.Line("<head>");
    std::string title = "Page " + std::to_string(index) + " " + Words(rng, 3);
    if (plan.title == TTitleKind::Early)
        page.Line(rng.Percent(20) ? "<title>" + title + "</title>" : "<TITLE>" + title + "</TITLE>");
    page.Line("<meta name=\"generator\" content=\"make_corpus\">");
    if (plan.scriptBlocks > 0) ScriptBlock(rng, page);
    page.Line("</head>");
    page.Line("<body>");

    unsigned headingAt =
        plan.title == TTitleKind::Heading ? page.Lines() + static_cast<unsigned>(rng.Between(1, 20)) : 0;
    unsigned lateAt = plan.title == TTitleKind::Late ? 60 + static_cast<unsigned>(rng.Between(1, 40)) : 0;
    unsigned scriptsLeft = plan.scriptBlocks > 0 ? plan.scriptBlocks - 1 : 0;
    const std::string tail = "</body>";

    // A page keeps going until its heading or late title is written, even
    // past its planned size: that line is the point of such a page.
    size_t mustKeep = 0;
    const bool hasMarker = headingAt != 0 || lateAt != 0;
    while (page.Size() + tail.size() + 16 < plan.targetSize || (hasMarker && mustKeep == 0)) {
        unsigned line = page.Lines();
        // A script block adds several lines at once, so the marker goes at
        // the first line at or after its planned place.
        if (headingAt != 0 && line >= headingAt) {
            std::string h = std::to_string(plan.headingLevel);
            page.Line("<h" + h + ">" + Words(rng, 4) + "</h" + h + ">");
            headingAt = 0;
            mustKeep = page.Size();
        } else if (lateAt != 0 && line >= lateAt) {
            page.Line("<title>" + title + "</title>");
            lateAt = 0;
            mustKeep = page.Size();
        } else if (scriptsLeft > 0 && rng.Percent(3)) {
            ScriptBlock(rng, page);
            --scriptsLeft;
        } else {
            page.Line(BodyLine(rng));
        }
    }
    page.Line(tail);
    std::string text = page.Text() + "</html>";
    // Pad or cut the last bytes so that the page has its planned size; a cut
    // lands in the closing markup, which is also what a truncated upload
    // looks like.
    if (text.size() < plan.targetSize)
        text.append(plan.targetSize - text.size(), ' ');
    else if (text.size() > plan.targetSize)
        text.resize(plan.targetSize > mustKeep ? plan.targetSize : mustKeep);
    return text;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "make_corpus: %s\n", what.c_str());
    std::exit(1);
}

void WriteWhole(const std::string& path, const std::string& content, time_t stamp) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create " + path + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            Fail("cannot write " + path + ": " + std::strerror(err));
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) Fail("cannot write " + path + ": " + std::strerror(errno));
    // Fixed date stamps, so that a catalogue sorted by date is the same from
    // one generated corpus to the next.
    struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        Fail("cannot set the date of " + path + ": " + std::strerror(errno));
}

void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        Fail("cannot create " + path + ": " + std::strerror(errno));
}

// A new corpus never mixes with an old one: the pages folder must not exist
// yet or be empty.
void RequireEmptyOrMissing(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) Fail(path + " exists and is not a folder");
    if (::rmdir(path.c_str()) != 0) Fail(path + " already holds files; remove it or choose another folder");
}

uint64_t ParseNumber(const char* text, const char* option) {
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-')
        Fail(std::string("bad number for ") + option + ": " + text);
    return value;
}

unsigned ParsePercent(const char* text, const char* option) {
    const uint64_t value = ParseNumber(text, option);
    if (value > 100) Fail(std::string(option) + " takes a percentage from 0 to 100");
    return static_cast<unsigned>(value);
}

void Usage() {
    std::fprintf(stderr,
                 "usage: make_corpus OUTDIR [--pages N] [--seed S] [--min-bytes B] [--max-bytes B]\n"
                 "                   [--lf-only PERCENT] [--big-share PERCENT]\n"
                 "  writes N pages (default 10000) of B bytes (default 512 to 131072) to OUTDIR/pages\n"
                 "  and header.hc, footer.hc to OUTDIR/program; PERCENT of the pages (default 20)\n"
                 "  end their lines in LF alone, and PERCENT (default 0) are 1 to 8 MiB instead\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    uint64_t pages = 10000;
    uint64_t seed = 20261215;
    TCorpusShape shape;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) Fail("missing value after " + arg);
            return argv[++i];
        };
        if (arg == "--pages")
            pages = ParseNumber(value(), "--pages");
        else if (arg == "--seed")
            seed = ParseNumber(value(), "--seed");
        else if (arg == "--min-bytes")
            shape.minBytes = ParseNumber(value(), "--min-bytes");
        else if (arg == "--max-bytes")
            shape.maxBytes = ParseNumber(value(), "--max-bytes");
        else if (arg == "--lf-only")
            shape.lfOnlyPercent = ParsePercent(value(), "--lf-only");
        else if (arg == "--big-share")
            shape.bigPercent = ParsePercent(value(), "--big-share");
        else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            Usage();
            Fail("unknown option " + arg);
        } else if (outDir.empty())
            outDir = arg;
        else
            Fail("more than one output folder given");
    }
    if (outDir.empty()) {
        Usage();
        return 2;
    }
    if (shape.minBytes < 64 || shape.maxBytes < shape.minBytes)
        Fail("sizes must satisfy 64 <= min-bytes <= max-bytes");
    if (pages > 999999) Fail("at most 999999 pages");

    while (outDir.size() > 1 && outDir.back() == '/') outDir.pop_back();
    const std::string pagesDir = outDir + "/pages";
    const std::string programDir = outDir + "/program";
    MakeFolder(outDir);
    RequireEmptyOrMissing(pagesDir);
    MakeFolder(pagesDir);
    MakeFolder(programDir);

    const time_t baseStamp = 1700000000;  // November 2023
    std::string header =
        "<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>Catalogue</title>\r\n</head>\r\n"
        "<body>\r\n<h1>Catalogue</h1>\r\n";
    std::string footer = "<hr>\r\n</body>\r\n</html>\r\n";
    ::unlink((programDir + "/header.hc").c_str());
    ::unlink((programDir + "/footer.hc").c_str());
    WriteWhole(programDir + "/header.hc", header, baseStamp);
    WriteWhole(programDir + "/footer.hc", footer, baseStamp);

    TRandom rng(seed);
    uint64_t totalBytes = 0;
    unsigned counts[4] = {};
    unsigned lfOnly = 0;
    unsigned withScript = 0;
    for (uint64_t i = 1; i <= pages; ++i) {
        TPagePlan plan = PlanPage(rng, shape);
        char name[32];
        uint64_t ext = rng.Below(100);
        // Mostly ".htm"; some ".html" and some upper-case names, which the
        // scan takes as well.
        std::snprintf(name, sizeof name,
                      ext < 85   ? "p%05llu.htm"
                      : ext < 95 ? "p%05llu.html"
                                 : "P%05llu.HTM",
                      static_cast<unsigned long long>(i));
        std::string text = MakePage(rng, plan, static_cast<unsigned>(i));
        WriteWhole(pagesDir + "/" + name, text, baseStamp + static_cast<time_t>(rng.Below(86400 * 365)));
        totalBytes += text.size();
        ++counts[static_cast<int>(plan.title)];
        lfOnly += plan.lfOnly;
        withScript += plan.scriptBlocks > 0;
    }

    // Items that the scan has to pass over: other types, a hidden page and a
    // folder whose name looks like a page.
    WriteWhole(pagesDir + "/style.css", "body { color: black; }\r\n", baseStamp);
    WriteWhole(pagesDir + "/notes.txt", "not a page\r\n", baseStamp);
    WriteWhole(pagesDir + "/.hidden.htm", "<title>hidden</title>\r\n", baseStamp);
    MakeFolder(pagesDir + "/images.htm");

    std::printf("make_corpus: %llu pages, %.1f MiB in %s\n", static_cast<unsigned long long>(pages),
                static_cast<double>(totalBytes) / (1024.0 * 1024.0), pagesDir.c_str());
    std::printf("  titles early %u, late %u, heading only %u, none %u; LF-only %u; with script %u\n",
                counts[0], counts[1], counts[2], counts[3], lfOnly, withScript);
    std::printf("  fragments in %s\n", programDir.c_str());
    return 0;
}
