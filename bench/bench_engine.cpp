// Measures the catalogue engine against its performance goals and prints one
// row per goal with the measured figure and whether the goal is met.
//
//   bench_engine --corpus DIR [--rounds N] [--big-mib M] [--work DIR] [--strict]
//                [--reference DIR] [--python CMD] [--sort-titles N]
//
// DIR is a folder made by make_corpus (DIR/pages, DIR/program). --strict
// makes the exit status 1 when a goal on opens, bytes, memory or the
// catalogue's bytes is not met; the timing goals depend on the load of the
// machine and never change it. --reference names a folder of catalogues
// from an earlier run to compare byte for byte (a missing one is written
// there). --python names the interpreter of the Python peer.
//
// The timing goals set the builder beside an honest floor (names listed,
// each page opened relative to the folder, read once up to 64 KiB, closed)
// and two peers run as programs of their own: a C title scanner that reads
// at most 8 KiB a page and a Python script with os.scandir and a regular
// expression.
//
// The memory figures come from child processes (this program started again
// with the internal sub-command "page-child"), so each page's peak is its
// own and not the high-water mark of everything measured before it.

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <stdexcept>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/crafted_titles.h"
#include "bench/job_runner.h"
#include "bench/timing.h"
#include "engine/catalogue_builder.h"
#include "platform/file_io.h"
#include "platform/file_search.h"
#include "platform/program_path.h"

extern char** environ;

namespace quorvel::bench {
namespace {

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;
// Up to this size a page's bytes must come from the file at most once.
constexpr uint64_t kWholeReadLimit = 64 * kKiB;
// A page's own memory must stay below this, whatever its size.
constexpr uint64_t kMemoryBound = 4 * kMiB;
// The builder against the honest floor, with the job's defaults (Probe 1, no
// samples) on ordinary pages and on pages of several MiB, and with samples
// and Probe 0.
constexpr double kDefaultsOverFloor = 1.3;
constexpr double kDefaultsOverFloorBigPages = 2.0;
constexpr double kWorstOverFloor = 1.6;
constexpr double kJobOverBuilder = 1.05;

// A failure of the benchmark itself (bad arguments, a full disk). Raised,
// not exited on, so that the scratch pages are removed on the way out.
class EBenchFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what) { throw EBenchFailure(what); }

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The peak resident memory of this process's own address space, in KiB.
// Unlike ru_maxrss it does not carry over the parent's peak across fork and
// exec.
long OwnPeakKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// ---------------------------------------------------------------- results

enum class TVerdict { Met, NotMet, NotMeasured, Info };

struct TGoalRow {
    std::string goal;
    std::string figure;
    std::string target;
    TVerdict verdict;
    bool structural;  // opens, bytes, memory: the same on any machine
};

std::vector<TGoalRow> gRows;
// This program's own path, taken before the program folder is pointed at
// the corpus.
std::string gSelf;

void AddRow(std::string goal, std::string figure, std::string target, TVerdict verdict, bool structural) {
    gRows.push_back({std::move(goal), std::move(figure), std::move(target), verdict, structural});
}

TVerdict VerdictOf(bool met) { return met ? TVerdict::Met : TVerdict::NotMet; }

const char* VerdictText(TVerdict verdict) {
    switch (verdict) {
        case TVerdict::Met:
            return "MET";
        case TVerdict::NotMet:
            return "NOT MET";
        case TVerdict::NotMeasured:
            return "not measured";
        case TVerdict::Info:
            return "-";
    }
    return "?";
}

void PrintTable() {
    // Measured in the order that keeps the memory figures clean; shown in
    // the order of the goals.
    std::stable_sort(gRows.begin(), gRows.end(),
                     [](const TGoalRow& a, const TGoalRow& b) { return a.goal[0] < b.goal[0]; });
    size_t w0 = 4, w1 = 6, w2 = 6;
    for (const auto& row : gRows) {
        w0 = std::max(w0, row.goal.size());
        w1 = std::max(w1, row.figure.size());
        w2 = std::max(w2, row.target.size());
    }
    std::printf("\n%-*s  %-*s  %-*s  %s\n", int(w0), "goal", int(w1), "figure", int(w2), "target", "result");
    std::printf("%s\n", std::string(w0 + w1 + w2 + 6 + 12, '-').c_str());
    for (const auto& row : gRows)
        std::printf("%-*s  %-*s  %-*s  %s\n", int(w0), row.goal.c_str(), int(w1), row.figure.c_str(), int(w2),
                    row.target.c_str(), VerdictText(row.verdict));
}

// ---------------------------------------------------------------- the corpus

struct TPage {
    std::string name;
    uint64_t size;
};

// The pages exactly as the builder's scan takes them.
std::vector<TPage> ListPages(const std::string& folder) {
    std::vector<TPage> pages;
    for (const TSearchRec& item : FindFiles(folder + "*.htm")) {
        if (item.Name == "." || item.Name == "..") continue;
        if (item.Attr & (faDirectory | faVolumeID | faHidden | faSysFile)) continue;
        pages.push_back({item.Name, static_cast<uint64_t>(item.Size)});
    }
    return pages;
}

// ---------------------------------------------------------------- opens and bytes

struct TReadFigures {
    size_t pages = 0;
    uint64_t opens = 0;
    size_t pagesNotOneOpen = 0;
    size_t smallPages = 0;          // up to kWholeReadLimit
    size_t smallPagesOverRead = 0;  // more bytes read than the page holds
    double smallWorstRatio = 0;
    std::string smallWorstPage;
    size_t largePages = 0;
    double largeWorstRatio = 0;
    double largeRatioSum = 0;
    std::string largeWorstPage;
    size_t failures = 0;
    std::string firstFailure;
};

TReadFigures MeasureReads(const std::string& folder, const std::vector<TPage>& pages, int probe) {
    TReadFigures figures;
    TCatalogueBuilder builder;
    builder.Probe = probe;
    builder.SampleText = true;
    builder.Folder = folder;
    for (const TPage& page : pages) {
        TCatEntry entry(page.name, "", "", 0, static_cast<int64_t>(page.size));
        TReadFileStats before = ReadFileStats();
        try {
            builder.ReadPageInfo(folder + page.name, entry);
        } catch (const std::exception& e) {
            if (figures.failures++ == 0) figures.firstFailure = page.name + ": " + e.what();
            continue;
        }
        TReadFileStats after = ReadFileStats();
        uint64_t opens = after.Opens - before.Opens;
        uint64_t bytes = after.BytesRead - before.BytesRead;
        ++figures.pages;
        figures.opens += opens;
        if (opens != 1) ++figures.pagesNotOneOpen;
        double ratio = page.size ? double(bytes) / double(page.size) : (bytes ? 1e9 : 0);
        if (page.size <= kWholeReadLimit) {
            ++figures.smallPages;
            if (bytes > page.size) ++figures.smallPagesOverRead;
            if (ratio > figures.smallWorstRatio || figures.smallWorstPage.empty()) {
                figures.smallWorstRatio = ratio;
                figures.smallWorstPage = page.name;
            }
        } else {
            ++figures.largePages;
            figures.largeRatioSum += ratio;
            if (ratio > figures.largeWorstRatio || figures.largeWorstPage.empty()) {
                figures.largeWorstRatio = ratio;
                figures.largeWorstPage = page.name;
            }
        }
    }
    return figures;
}

void ReportReads(const TReadFigures& f, int probe) {
    std::string tag = Format(" (Probe %d, SampleText on)", probe);
    if (f.failures)
        std::printf("  %zu pages failed to read; first: %s\n", f.failures, f.firstFailure.c_str());
    AddRow("1 one open per page" + tag,
           Format("%llu opens / %zu pages = %.3f; %zu pages != 1", (unsigned long long)f.opens, f.pages,
                  f.pages ? double(f.opens) / double(f.pages) : 0.0, f.pagesNotOneOpen),
           "1 open each", VerdictOf(f.pages > 0 && f.pagesNotOneOpen == 0 && f.failures == 0), true);
    AddRow("2 bytes read, pages <= 64 KiB" + tag,
           Format("worst %.3f x size (%s); %zu of %zu over", f.smallWorstRatio, f.smallWorstPage.c_str(),
                  f.smallPagesOverRead, f.smallPages),
           "<= 1.000 x size", VerdictOf(f.smallPages > 0 && f.smallPagesOverRead == 0 && f.failures == 0),
           true);
    if (f.largePages)
        AddRow("2 bytes read, pages > 64 KiB" + tag,
               Format("worst %.3f x size (%s), mean %.3f, %zu pages", f.largeWorstRatio,
                      f.largeWorstPage.c_str(), f.largeRatioSum / double(f.largePages), f.largePages),
               "reported", TVerdict::Info, true);
}

// ---------------------------------------------------------------- memory

struct TChildFigures {
    bool ok = false;
    long ownPeakKiB = -1;  // VmHWM of the child's own address space
    long maxRssKiB = -1;   // ru_maxrss as wait4 reports it
    unsigned long long opens = 0;
    unsigned long long bytes = 0;
    double seconds = 0;
    std::string error;
};

// The child: reads one page as the builder does and reports its own peak.
int PageChild(const std::string& path, int probe, bool sampleText) {
    TCatalogueBuilder builder;
    builder.Probe = probe;
    builder.SampleText = sampleText;
    TCatEntry entry(ExtractFileName(path), "", "", 0, 0);
    double seconds = 0;
    try {
        seconds = SecondsOf([&] { builder.ReadPageInfo(path, entry); });
    } catch (const std::exception& e) {
        std::printf("error %s\n", e.what());
        return 1;
    }
    TReadFileStats stats = ReadFileStats();
    std::printf("peak %ld opens %llu bytes %llu seconds %.6f\n", OwnPeakKiB(),
                (unsigned long long)stats.Opens, (unsigned long long)stats.BytesRead, seconds);
    return 0;
}

// One run of another program: what it wrote on standard output, how it
// ended, and its own wall and processor time and peak as wait4 reports them.
struct TChildRun {
    bool started = false;
    bool succeeded = false;
    std::string output;
    double wall = 0;
    double cpu = 0;
    long maxRssKiB = -1;
    std::string error;
};

TChildRun RunChild(std::vector<std::string> args) {
    TChildRun run;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) Fail(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        run.error = "cannot start " + args[0] + ": " + std::strerror(rc);
        return run;
    }
    run.started = true;
    char buffer[512];
    for (;;) {
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        run.output.append(buffer, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.maxRssKiB = usage.ru_maxrss;
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.succeeded) run.error = args[0] + " failed: " + run.output;
    return run;
}

TChildFigures RunPageChild(const std::string& path, int probe, bool sampleText) {
    TChildFigures figures;
    TChildRun run = RunChild({gSelf, "page-child", path, std::to_string(probe), sampleText ? "1" : "0"});
    figures.maxRssKiB = run.maxRssKiB;
    if (!run.succeeded) {
        figures.error = run.error;
        return figures;
    }
    if (std::sscanf(run.output.c_str(), "peak %ld opens %llu bytes %llu seconds %lf", &figures.ownPeakKiB,
                    &figures.opens, &figures.bytes, &figures.seconds) != 4) {
        figures.error = "unexpected child output: " + run.output;
        return figures;
    }
    figures.ok = true;
    return figures;
}

// The scratch files and their folder, for the interrupt handler: a
// benchmark stopped with Ctrl-C must not leave 256 MiB behind. Plain arrays,
// since the handler may use nothing that allocates.
char gScratchPaths[4][4096];
char gScratchFolder[4096];

void RemoveScratchOnSignal(int signal) {
    for (auto& path : gScratchPaths)
        if (path[0] != '\0') ::unlink(path);
    if (gScratchFolder[0] != '\0') ::rmdir(gScratchFolder);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CopyForSignal(char (&slot)[4096], const std::string& path) {
    if (path.size() < sizeof slot) std::memcpy(slot, path.c_str(), path.size() + 1);
}

// A file that is removed when the benchmark is done with it, however it ends.
class TScratchFile {
public:
    explicit TScratchFile(std::string path) : path_(std::move(path)) {
        for (auto& slot : gScratchPaths)
            if (slot[0] == '\0') {
                CopyForSignal(slot, path_);
                slot_ = slot;
                break;
            }
    }
    ~TScratchFile() {
        if (slot_) slot_[0] = '\0';
        ::unlink(path_.c_str());
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    char* slot_ = nullptr;
};

// Closes a descriptor that a failed write leaves open.
class TFdGuard {
public:
    explicit TFdGuard(int fd) : fd_(fd) {}
    ~TFdGuard() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFdGuard(const TFdGuard&) = delete;
    TFdGuard& operator=(const TFdGuard&) = delete;
    // Closes now and answers whether the close succeeded.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

void WriteExact(int fd, const char* data, size_t size, const std::string& path) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write " + path + ": " + std::strerror(errno));
        }
        data += n;
        size -= size_t(n);
    }
}

// Writes text as the whole of a new file at path; exclusive: fail rather
// than replace a file that is there.
void WriteWholeFile(const std::string& path, const std::string& text, bool exclusive = false) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC), 0644);
    if (fd < 0) Fail("cannot create " + path + ": " + std::strerror(errno));
    TFdGuard guard(fd);
    WriteExact(fd, text.data(), text.size(), path);
    if (!guard.Close()) Fail("cannot write " + path + ": " + std::strerror(errno));
}

// Real bytes, not a sparse file: a hole reads as NUL bytes, which would end
// the line early and spare the reader the very work being measured.
void WriteOneLinePage(const std::string& path, uint64_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create " + path + ": " + std::strerror(errno));
    TFdGuard guard(fd);
    static const char kText[] = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod ";
    std::string block;
    while (block.size() < 64 * kKiB) block += kText;
    block.resize(64 * kKiB);
    uint64_t left = size;
    while (left > 0) {
        size_t n = size_t(std::min<uint64_t>(left, block.size()));
        WriteExact(fd, block.data(), n, path);
        left -= n;
    }
    if (!guard.Close()) Fail("cannot write " + path + ": " + std::strerror(errno));
}

void WriteSmallPage(const std::string& path) {
    std::string text = "<html>\r\n<head>\r\n<title>A small page</title>\r\n</head>\r\n<body>\r\n";
    while (text.size() < kKiB - 20) text += "<p>some words of text</p>\r\n";
    text += "</body></html>";
    text.resize(kKiB, ' ');
    WriteWholeFile(path, text);
}

// The difference of two children's peaks; both measures must stay below the
// bound, since ru_maxrss can hide a child's growth under the parent's peak.
void ReportMemory(const std::string& goal, const TChildFigures& big, const TChildFigures& base,
                  const std::string& what) {
    if (!big.ok || !base.ok) {
        std::printf("  %s: %s\n", goal.c_str(), (!big.ok ? big.error : base.error).c_str());
        AddRow(goal, "child failed", "< 4 MiB", TVerdict::NotMet, true);
        return;
    }
    long own = big.ownPeakKiB - base.ownPeakKiB;
    long rss = big.maxRssKiB - base.maxRssKiB;
    std::printf(
        "  %s: %s read in %.3f s, %llu opens, %llu bytes read; peaks %ld / %ld KiB (own), "
        "%ld / %ld KiB (ru_maxrss)\n",
        goal.c_str(), what.c_str(), big.seconds, big.opens, big.bytes, big.ownPeakKiB, base.ownPeakKiB,
        big.maxRssKiB, base.maxRssKiB);
    bool met = own < long(kMemoryBound / kKiB) && rss < long(kMemoryBound / kKiB);
    AddRow(goal, Format("%+ld KiB own peak, %+ld KiB ru_maxrss", own, rss), "< 4096 KiB", VerdictOf(met),
           true);
}

// ---------------------------------------------------------------- timing

struct TDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The honest floor, the least any catalogue of the folder can cost: the
// folder's names are listed (no stat, no attribute read), and each page is
// opened relative to the folder, read once as far as a title search may
// need (the whole page up to 64 KiB, in one read) and closed. With
// neededCalls, each open page also gets the two calls that any correct run
// must make on it: the stat that gives its kind, size and date, and the
// read of its DOS attributes, which may hide it.
uint64_t FloorRun(const std::string& folder, bool neededCalls = false) {
    static std::vector<char> block(kWholeReadLimit);
    std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str()));
    if (!dir) Fail("cannot list " + folder + ": " + std::strerror(errno));
    const int dirFd = ::dirfd(dir.get());
    uint64_t total = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        // Hidden items ("." and ".." among them) and what the listing
        // already names a folder are passed over.
        if (entry->d_name[0] == '.' || entry->d_type == DT_DIR) continue;
        if (!MatchesFilePattern(entry->d_name, "*.htm")) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        if (neededCalls) {
            struct stat st {};
            char attribute[64];
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
                total += ::fgetxattr(fd, "user.DOSATTRIB", attribute, sizeof attribute) > 0 ? 1 : 0;
        }
        const ssize_t got = ::read(fd, block.data(), block.size());
        ::close(fd);
        if (got > 0) total += uint64_t(got);
    }
    return total;
}

// The builder as the job sets it up when no settings file exists, with the
// plain-text and title searches made as costly as the settings allow when
// asked: every search may run to the end of the page (Probe 0) and each page
// gets a sample.
size_t BuilderRun(const std::string& folder, bool worstCase) {
    TCatalogueBuilder builder;
    builder.Probe = worstCase ? 0 : 1;
    builder.Details = true;
    builder.SampleText = worstCase;
    builder.SortMode = 0;
    builder.SortDirection = "D";
    builder.Folder = folder;
    TStringList lines;
    builder.Run(lines);
    return lines.size();
}

// ---------------------------------------------------------------- catalogue bytes

// A catalogue whose bytes must not change from one version of the engine to
// the next: the builder's lines as the job writes them, each with CR LF, the
// time of the run taken out of the "Created : " line.
struct TCatalogueCase {
    const char* name;
    int probe;
    bool details;
    bool sampleText;
    int sortMode;
    const char* sortDirection;
};

constexpr TCatalogueCase kCatalogueCases[] = {
    {"defaults", 1, true, false, 0, "D"},
    {"samples-probe0-by-title", 0, true, true, 2, ""},
    {"samples-by-date-descending", 1, false, true, 3, "D"},
    {"by-name", 1, true, false, 1, ""},
};

std::string CatalogueText(const std::string& folder, const TCatalogueCase& c) {
    TCatalogueBuilder builder;
    builder.Probe = c.probe;
    builder.Details = c.details;
    builder.SampleText = c.sampleText;
    builder.SortMode = c.sortMode;
    builder.SortDirection = c.sortDirection;
    builder.Folder = folder;
    TStringList lines;
    builder.Run(lines);
    std::string text;
    bool stampDone = false;
    for (const std::string& line : lines) {
        if (!stampDone && line.rfind("Created : ", 0) == 0) {
            text += "Created : (the time of the run)<hr>";
            stampDone = true;
        } else {
            text += line;
        }
        text += "\r\n";
    }
    return text;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

size_t LineOfOffset(const std::string& text, size_t offset) {
    return size_t(
               std::count(text.begin(), text.begin() + std::ptrdiff_t(std::min(offset, text.size())), '\n')) +
           1;
}

// Each case's catalogue against the one kept in referenceFolder from an
// earlier run; a case with nothing kept yet is written there instead.
void CheckCatalogues(const std::string& folder, const std::string& referenceFolder) {
    if (referenceFolder.empty()) {
        AddRow("7 catalogue byte for byte", "no --reference folder given", "same bytes",
               TVerdict::NotMeasured, false);
        return;
    }
    if (::mkdir(referenceFolder.c_str(), 0755) != 0 && errno != EEXIST)
        Fail("cannot create " + referenceFolder + ": " + std::strerror(errno));
    for (const TCatalogueCase& c : kCatalogueCases) {
        const std::string text = CatalogueText(folder, c);
        const std::string path = referenceFolder + "/" + c.name + ".htm";
        std::string kept;
        const std::string goal = std::string("7 catalogue byte for byte, ") + c.name;
        if (!ReadWholeFile(path, kept)) {
            WriteWholeFile(path, text, true);
            AddRow(goal, Format("%zu bytes recorded in %s", text.size(), path.c_str()), "same bytes",
                   TVerdict::Info, true);
            continue;
        }
        if (kept == text) {
            AddRow(goal, Format("%zu bytes, the same as %s", text.size(), path.c_str()), "same bytes",
                   TVerdict::Met, true);
            continue;
        }
        const auto diff = std::mismatch(text.begin(), text.end(), kept.begin(), kept.end());
        const size_t at = size_t(diff.first - text.begin());
        AddRow(goal,
               Format("%zu bytes against %zu kept; first difference on line %zu", text.size(), kept.size(),
                      LineOfOffset(text, at)),
               "same bytes", TVerdict::NotMet, true);
    }
}

// ---------------------------------------------------------------- catalogue memory

// The child: the whole job with samples and Probe 0 over the folder, its
// settings and fragments in programFolder; reports its own peak and the
// size of the catalogue it wrote, which it then removes.
int CatalogueChild(const std::string& folder, const std::string& programFolder) {
    SetProgramFolderForTesting(programFolder);
    try {
        const std::string catalogue = RunJobOnce(folder);
        struct stat st {};
        const bool found = ::stat(catalogue.c_str(), &st) == 0;
        ::unlink(catalogue.c_str());
        if (!found) {
            std::printf("error the catalogue %s was not written\n", catalogue.c_str());
            return 1;
        }
        std::printf("peak %ld size %lld\n", OwnPeakKiB(), (long long)st.st_size);
    } catch (const std::exception& e) {
        std::printf("error %s\n", e.what());
        return 1;
    }
    return 0;
}

void CopyFile(const std::string& from, const std::string& to) {
    std::string text;
    if (!ReadWholeFile(from, text)) Fail("cannot read " + from);
    WriteWholeFile(to, text);
}

// Peak memory of a whole job with samples against the size of what it
// writes: the catalogue may be held about once, not once per stage.
void MeasureCatalogueMemory(const std::string& folder, const std::string& corpusProgram,
                            const std::string& work) {
    const std::string goal = "6 memory, whole job with samples and Probe 0";
    if (!JobAvailable()) {
        AddRow(goal, "job not in this build", "<= 1.5 x catalogue + 16 MiB", TVerdict::NotMeasured, true);
        return;
    }
    const std::string program = work + "/program";
    if (::mkdir(program.c_str(), 0755) != 0 && errno != EEXIST)
        Fail("cannot create " + program + ": " + std::strerror(errno));
    struct TProgramFolder {
        std::string path;
        ~TProgramFolder() {
            for (const char* name : {"/header.hc", "/footer.hc", "/quorvel.ini"})
                ::unlink((path + name).c_str());
            ::rmdir(path.c_str());
        }
    } guard{program};
    CopyFile(corpusProgram + "header.hc", program + "/header.hc");
    CopyFile(corpusProgram + "footer.hc", program + "/footer.hc");
    const std::string settings = "[Options]\r\nSampleText=1\r\nprobe=0\r\n";
    WriteWholeFile(program + "/quorvel.ini", settings);

    TChildRun run = RunChild({gSelf, "catalogue-child", folder, program + "/"});
    long peakKiB = -1;
    long long size = -1;
    if (!run.succeeded || std::sscanf(run.output.c_str(), "peak %ld size %lld", &peakKiB, &size) != 2) {
        std::printf("  %s: %s\n", goal.c_str(), run.error.empty() ? run.output.c_str() : run.error.c_str());
        AddRow(goal, "child failed", "<= 1.5 x catalogue + 16 MiB", TVerdict::NotMet, true);
        return;
    }
    const double boundKiB = 1.5 * double(size) / double(kKiB) + 16.0 * 1024;
    std::printf("  %s: catalogue %.1f MiB, own peak %.1f MiB, ru_maxrss %.1f MiB, %.2f s\n", goal.c_str(),
                double(size) / double(kMiB), double(peakKiB) / 1024, double(run.maxRssKiB) / 1024, run.wall);
    AddRow(goal,
           Format("own peak %.1f MiB for a %.1f MiB catalogue; bound %.1f MiB", double(peakKiB) / 1024,
                  double(size) / double(kMiB), boundKiB / 1024),
           "<= 1.5 x catalogue + 16 MiB", VerdictOf(double(peakKiB) <= boundKiB), true);
}

// ---------------------------------------------------------------- the sort

// The sort by title over titles crafted against the quicksort, against the
// same titles shuffled: the first must not cost more than a few times the
// second.
void MeasureSort(size_t count) {
    std::vector<std::string> titles = TitlesAgainstTheQuickSort(count, true);
    auto sortSeconds = [&](const std::vector<std::string>& order) {
        std::vector<std::unique_ptr<TCatEntry>> entries;
        std::vector<TCatEntry*> list;
        for (const std::string& title : order) {
            entries.push_back(std::make_unique<TCatEntry>("p.htm", title, "", 0, 0));
            list.push_back(entries.back().get());
        }
        SetSortKey(2);
        const double seconds = SecondsOf([&] { QuickSort(list, 0, int(list.size()) - 1); });
        SetSortKey(0);
        return seconds;
    };
    const double crafted = sortSeconds(titles);
    std::vector<std::string> shuffled = titles;
    std::mt19937 random(20261216);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const double plain = sortSeconds(shuffled);
    AddRow(Format("8 sort by title, %zu titles crafted against it / shuffled", count),
           Format("%.3f s / %.3f s = %.1f", crafted, plain, crafted / plain), "<= 10",
           VerdictOf(crafted <= 10 * plain), false);
}

// ---------------------------------------------------------------- side by side

// One of the runs timed side by side. Its figures per round are kept with
// the floor's of the same round, so that each ratio pairs two runs made a
// moment apart under the same load.
struct TContestant {
    std::string name;
    std::function<TTiming()> run;
    std::vector<TTiming> rounds;
    std::string error;  // the first failure; the contestant then stops

    double WallRatio(const TContestant& floor) const { return MedianRatio(floor, &TTiming::wall); }
    double CpuRatio(const TContestant& floor) const { return MedianRatio(floor, &TTiming::cpu); }
    double MedianRatio(const TContestant& other, double TTiming::*field) const {
        std::vector<double> ratios;
        for (size_t i = 0; i < rounds.size() && i < other.rounds.size(); ++i)
            if (other.rounds[i].*field > 0) ratios.push_back(rounds[i].*field / (other.rounds[i].*field));
        return Median(ratios);
    }
    double MedianOf(double TTiming::*field) const {
        std::vector<double> values;
        for (const TTiming& t : rounds) values.push_back(t.*field);
        return Median(values);
    }
    bool Measured() const { return error.empty() && !rounds.empty(); }
};

TTiming TimePeer(const std::vector<std::string>& args, const std::string& output) {
    TChildRun run = RunChild(args);
    ::unlink(output.c_str());
    if (!run.succeeded) throw EBenchFailure(run.error);
    return {run.wall, run.cpu};
}

// ---------------------------------------------------------------- main run

struct TOptions {
    std::string corpus;
    std::string work;
    int rounds = 5;
    uint64_t bigMiB = 256;
    bool strict = false;
    std::string reference;  // catalogues of an earlier run, to compare
    std::string python = "python3";
    size_t sortTitles = 100000;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: bench_engine --corpus DIR [--rounds N] [--big-mib M] [--work DIR] [--strict]\n"
                 "                    [--reference DIR] [--python CMD] [--sort-titles N]\n"
                 "  DIR is a folder made by make_corpus; M (default 256) is the size of the one-line\n"
                 "  page, written to a scratch folder (default: a new one under $TMPDIR or /tmp) and\n"
                 "  removed afterwards; --reference keeps catalogues to compare byte for byte with\n"
                 "  a later run; CMD (default python3) runs the Python peer; N (default 100000)\n"
                 "  titles crafted against the quicksort are sorted beside the same shuffled\n");
}

TOptions ParseOptions(int argc, char** argv) {
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail("missing value after " + arg);
            return argv[++i];
        };
        auto number = [&](long lo) -> long {
            std::string text = value();
            char* end = nullptr;
            long n = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || n < lo) Fail("bad value for " + arg + ": " + text);
            return n;
        };
        if (arg == "--corpus")
            options.corpus = value();
        else if (arg == "--work")
            options.work = value();
        else if (arg == "--rounds")
            options.rounds = int(number(1));
        else if (arg == "--big-mib")
            options.bigMiB = uint64_t(number(1));
        else if (arg == "--strict")
            options.strict = true;
        else if (arg == "--reference")
            options.reference = value();
        else if (arg == "--python")
            options.python = value();
        else if (arg == "--sort-titles")
            options.sortTitles = size_t(number(2));
        else if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else {
            Usage();
            Fail("unknown argument " + arg);
        }
    }
    if (options.corpus.empty()) {
        Usage();
        std::exit(2);
    }
    while (options.corpus.size() > 1 && options.corpus.back() == '/') options.corpus.pop_back();
    return options;
}

std::string MakeWorkFolder(const std::string& requested) {
    if (!requested.empty()) {
        if (::mkdir(requested.c_str(), 0755) != 0 && errno != EEXIST)
            Fail("cannot create " + requested + ": " + std::strerror(errno));
        return requested;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-bench-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        Fail("cannot create a scratch folder: " + std::string(std::strerror(errno)));
    return pattern;
}

int Main(int argc, char** argv) {
    // Progress lines show as they happen, also when the output goes to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TOptions options = ParseOptions(argc, argv);
    const std::string folder = options.corpus + "/pages/";
    const std::string programFolder = options.corpus + "/program/";
    struct stat st {};
    if (::stat((programFolder + "header.hc").c_str(), &st) != 0 || ::stat(folder.c_str(), &st) != 0)
        Fail(options.corpus + " is not a corpus made by make_corpus (no pages/ or program/header.hc)");
    if (::stat((programFolder + "quorvel.ini").c_str(), &st) == 0)
        Fail(programFolder + "quorvel.ini exists; the job is measured with its own defaults, so remove it");
    gSelf = ProgramPath();
    // The builder and the job read their fragments and settings beside the
    // program; the corpus brings its own.
    SetProgramFolderForTesting(programFolder);

    std::vector<TPage> pages = ListPages(folder);
    if (pages.empty()) Fail("no pages in " + folder);
    uint64_t corpusBytes = 0;
    uint64_t largest = 0;
    std::string largestName;
    for (const TPage& page : pages) {
        corpusBytes += page.size;
        if (page.size > largest) {
            largest = page.size;
            largestName = page.name;
        }
    }
    std::printf("bench_engine: %zu pages, %.1f MiB, in %s\n", pages.size(),
                double(corpusBytes) / double(kMiB), folder.c_str());
    std::printf("  load average at start: %s; %ld processors online\n", LoadAverage().c_str(),
                ::sysconf(_SC_NPROCESSORS_ONLN));

    // Memory first, while this process is still small: a child's ru_maxrss
    // starts from its parent's peak.
    std::string work = MakeWorkFolder(options.work);
    if (options.work.empty()) CopyForSignal(gScratchFolder, work);
    // A scratch folder made here goes again however the run ends; one the
    // user named stays.
    struct TFolderGuard {
        std::string path;
        ~TFolderGuard() {
            if (!path.empty()) ::rmdir(path.c_str());
            gScratchFolder[0] = '\0';
        }
    } folderGuard{options.work.empty() ? work : std::string()};
    std::signal(SIGINT, RemoveScratchOnSignal);
    std::signal(SIGTERM, RemoveScratchOnSignal);
    std::signal(SIGHUP, RemoveScratchOnSignal);
    {
        // Each measured child is paired with a child on the 1 KiB page
        // started right before it, so that both inherit the same peak.
        TScratchFile small(work + "/small-1k.htm");
        WriteSmallPage(small.Path());
        {
            std::printf("memory: writing a %llu MiB one-line page ...\n", (unsigned long long)options.bigMiB);
            TScratchFile big(work + "/one-line.htm");
            WriteOneLinePage(big.Path(), options.bigMiB * kMiB);
            TChildFigures base = RunPageChild(small.Path(), 0, true);
            TChildFigures bigFigures = RunPageChild(big.Path(), 0, true);
            ReportMemory(
                Format("3 memory, %llu MiB one-line page (Probe 0)", (unsigned long long)options.bigMiB),
                bigFigures, base, Format("%llu MiB page", (unsigned long long)options.bigMiB));
        }
        TChildFigures base = RunPageChild(small.Path(), 0, true);
        TChildFigures largestFigures = RunPageChild(folder + largestName, 0, true);
        ReportMemory("2 memory, largest corpus page (Probe 0)", largestFigures, base,
                     Format("%s, %llu bytes", largestName.c_str(), (unsigned long long)largest));
    }

    // The whole job's peak while this process is still small.
    std::printf("memory: the whole job with samples and Probe 0 ...\n");
    MeasureCatalogueMemory(folder, programFolder, work);

    for (int probe : {1, 0}) {
        std::printf("reads: every page with Probe %d, SampleText on ...\n", probe);
        ReportReads(MeasureReads(folder, pages, probe), probe);
    }

    std::printf("sort: %zu crafted titles ...\n", options.sortTitles);
    MeasureSort(options.sortTitles);

    std::printf("catalogue bytes: %zu cases ...\n", std::size(kCatalogueCases));
    CheckCatalogues(folder, options.reference);

    // Side by side: one warm-up round (so the page cache is warm for all),
    // then rounds that run each contestant in turn.
    const std::string peerOutput = work + "/peer-list.htm";
    TScratchFile peerOutputFile(peerOutput);
    const std::string peerFolder = folder.substr(0, folder.size() - 1);
    const std::string binFolder = ExtractFilePath(gSelf);
    std::vector<TContestant> contestants;
    contestants.push_back({"floor", [&] { return Measure([&] { FloorRun(folder); }); }, {}, {}});
    contestants.push_back(
        {"floor + needed calls", [&] { return Measure([&] { FloorRun(folder, true); }); }, {}, {}});
    contestants.push_back(
        {"builder, defaults", [&] { return Measure([&] { BuilderRun(folder, false); }); }, {}, {}});
    contestants.push_back(
        {"builder, samples + Probe 0", [&] { return Measure([&] { BuilderRun(folder, true); }); }, {}, {}});
    contestants.push_back(
        {"C title scanner",
         [&] {
             return TimePeer({binFolder + "peer_title_scan", peerFolder, peerOutput}, peerOutput);
         },
         {},
         {}});
    contestants.push_back({"Python scandir + regex",
                           [&] {
                               return TimePeer(
                                   {options.python, binFolder + "peer_scandir.py", peerFolder, peerOutput},
                                   peerOutput);
                           },
                           {},
                           {}});
    if (JobAvailable())
        contestants.push_back({"job (headless, SaveCat, no browser)",
                               [&] {
                                   std::string catalogue;
                                   TTiming t = Measure([&] { catalogue = RunJobOnce(folder); });
                                   // The saved catalogue is itself a page of the folder;
                                   // it goes, so that every run sees the same corpus.
                                   ::unlink(catalogue.c_str());
                                   return t;
                               },
                               {},
                               {}});
    TContestant& floor = contestants[0];
    TContestant& floorNeeded = contestants[1];
    TContestant& builder = contestants[2];
    TContestant& worst = contestants[3];
    TContestant& cPeer = contestants[4];
    TContestant& pyPeer = contestants[5];

    std::printf("timing: %d rounds after one warm-up ...\n", options.rounds);
    for (int round = 0; round <= options.rounds; ++round) {
        std::string line = Format("  round %d:", round);
        for (TContestant& c : contestants) {
            if (!c.error.empty()) continue;
            try {
                TTiming t = c.run();
                if (round > 0) c.rounds.push_back(t);
                line += Format(" %s %.3f s (cpu %.3f);", c.name.c_str(), t.wall, t.cpu);
            } catch (const std::exception& e) {
                c.error = e.what();
                std::printf("  %s stopped: %s\n", c.name.c_str(), e.what());
            }
        }
        if (round > 0) std::printf("%s\n", line.c_str());
    }

    // Goals for the builder, from what a page of the corpus is like: on big
    // pages even the job's defaults read much more than the floor's 64 KiB.
    const bool bigPages = corpusBytes / pages.size() >= kMiB;
    const double defaultsLimit = bigPages ? kDefaultsOverFloorBigPages : kDefaultsOverFloor;
    if (floor.Measured()) {
        std::printf("  medians, wall (cpu) in s:");
        for (const TContestant& c : contestants)
            if (c.Measured())
                std::printf(" %s %.3f (%.3f);", c.name.c_str(), c.MedianOf(&TTiming::wall),
                            c.MedianOf(&TTiming::cpu));
        std::printf("\n");
        auto ratioGoal = [&](const std::string& goal, const TContestant& c, double limit) {
            if (!c.Measured()) {
                AddRow(goal, "a run failed: " + c.error, Format("<= %.2f", limit), TVerdict::NotMet, true);
                return;
            }
            const double wall = c.WallRatio(floor), cpu = c.CpuRatio(floor);
            AddRow(goal, Format("wall %.2f, cpu %.2f", wall, cpu), Format("<= %.2f", limit),
                   VerdictOf(wall <= limit && cpu <= limit), false);
        };
        // Not a goal: what this machine charges any correct run beyond the
        // floor, the stat and attribute read of each page, which shows how
        // near the goals above can be met here at all.
        if (floorNeeded.Measured())
            AddRow("4 floor + the calls every run needs (fstat, fgetxattr) / floor",
                   Format("wall %.2f, cpu %.2f", floorNeeded.WallRatio(floor), floorNeeded.CpuRatio(floor)),
                   "reported", TVerdict::Info, false);
        else
            AddRow("4 floor + the calls every run needs / floor", "not run: " + floorNeeded.error, "reported",
                   TVerdict::NotMeasured, false);
        ratioGoal("4 builder, job's defaults / floor", builder, defaultsLimit);
        ratioGoal("4 builder, samples + Probe 0 / floor", worst, kWorstOverFloor);
        for (const TContestant* peer : {&cPeer, &pyPeer}) {
            const std::string goal = "4 peer: " + peer->name + " / floor";
            if (peer->Measured())
                AddRow(goal, Format("wall %.2f, cpu %.2f", peer->WallRatio(floor), peer->CpuRatio(floor)),
                       "reported", TVerdict::Info, false);
            else
                AddRow(goal, "not run: " + peer->error, "reported", TVerdict::NotMeasured, false);
        }
        if (pyPeer.Measured() && builder.Measured() && worst.Measured()) {
            const double slowest = std::max(builder.WallRatio(pyPeer), worst.WallRatio(pyPeer));
            const double slowestCpu = std::max(builder.CpuRatio(pyPeer), worst.CpuRatio(pyPeer));
            AddRow("4 builder ahead of the Python script (slower of the two / Python)",
                   Format("wall %.2f, cpu %.2f", slowest, slowestCpu), "< 1.00",
                   VerdictOf(slowest < 1 && slowestCpu < 1), false);
        } else {
            AddRow("4 builder ahead of the Python script", "not measured", "< 1.00", TVerdict::NotMeasured,
                   false);
        }
        if (contestants.size() > 6) {
            const TContestant& job = contestants[6];
            if (job.Measured())
                AddRow("5 job / builder, job's defaults",
                       Format("wall %.3f, cpu %.3f", job.MedianRatio(builder, &TTiming::wall),
                              job.MedianRatio(builder, &TTiming::cpu)),
                       "<= 1.05", VerdictOf(job.MedianRatio(builder, &TTiming::wall) <= kJobOverBuilder),
                       false);
            else
                AddRow("5 job / builder", "job failed: " + job.error, "<= 1.05", TVerdict::NotMet, true);
        } else {
            AddRow("5 job / builder", "job not in this build", "<= 1.05", TVerdict::NotMeasured, false);
        }
    } else {
        // A floor that cannot run is a fault of the benchmark or the corpus.
        AddRow("4 floor", "the floor failed: " + floor.error, "runs", TVerdict::NotMet, true);
    }

    PrintTable();
    std::printf("\nload average at end: %s\n", LoadAverage().c_str());

    bool structuralFailed = false;
    for (const auto& row : gRows) structuralFailed |= row.structural && row.verdict == TVerdict::NotMet;
    return options.strict && structuralFailed ? 1 : 0;
}

}  // namespace
}  // namespace quorvel::bench

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "catalogue-child")
        return quorvel::bench::CatalogueChild(argv[2], argv[3]);
    if (argc == 5 && std::string(argv[1]) == "page-child")
        return quorvel::bench::PageChild(argv[2], std::atoi(argv[3]), std::string(argv[4]) == "1");
    try {
        return quorvel::bench::Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_engine: %s\n", e.what());
        return 2;
    }
}
