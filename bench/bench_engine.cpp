// Measures the catalogue engine against its performance goals and prints one
// row per goal with the measured figure and whether the goal is met.
//
//   bench_engine --corpus DIR [--rounds N] [--big-mib M] [--work DIR] [--strict]
//
// DIR is a folder made by make_corpus (DIR/pages, DIR/program). --strict
// makes the exit status 1 when a goal on opens, bytes or memory is not met;
// the timing goals depend on the load of the machine and never change it.
//
// The memory figures come from child processes (this program started again
// with the internal sub-command "page-child"), so each page's peak is its
// own and not the high-water mark of everything measured before it.

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/job_runner.h"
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
constexpr double kBuilderOverFloor = 1.5;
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
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double SecondsOf(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// This process's processor time (user and system), in seconds: with the
// wall time it tells waiting on a busy machine from work done.
double CpuSeconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct TTiming {
    double wall = 0;
    double cpu = 0;
};

TTiming Measure(const std::function<void()>& work) {
    double cpu = CpuSeconds();
    double wall = SecondsOf(work);
    return {wall, CpuSeconds() - cpu};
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
    case TVerdict::Met: return "MET";
    case TVerdict::NotMet: return "NOT MET";
    case TVerdict::NotMeasured: return "not measured";
    case TVerdict::Info: return "-";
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
        if (item.Name == "." || item.Name == "..")
            continue;
        if (item.Attr & (faDirectory | faVolumeID | faHidden | faSysFile))
            continue;
        pages.push_back({item.Name, static_cast<uint64_t>(item.Size)});
    }
    return pages;
}

// ---------------------------------------------------------------- opens and bytes

struct TReadFigures {
    size_t pages = 0;
    uint64_t opens = 0;
    size_t pagesNotOneOpen = 0;
    size_t smallPages = 0;           // up to kWholeReadLimit
    size_t smallPagesOverRead = 0;   // more bytes read than the page holds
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
            if (figures.failures++ == 0)
                figures.firstFailure = page.name + ": " + e.what();
            continue;
        }
        TReadFileStats after = ReadFileStats();
        uint64_t opens = after.Opens - before.Opens;
        uint64_t bytes = after.BytesRead - before.BytesRead;
        ++figures.pages;
        figures.opens += opens;
        if (opens != 1)
            ++figures.pagesNotOneOpen;
        double ratio = page.size ? double(bytes) / double(page.size) : (bytes ? 1e9 : 0);
        if (page.size <= kWholeReadLimit) {
            ++figures.smallPages;
            if (bytes > page.size)
                ++figures.smallPagesOverRead;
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
           "<= 1.000 x size", VerdictOf(f.smallPages > 0 && f.smallPagesOverRead == 0 && f.failures == 0), true);
    if (f.largePages)
        AddRow("2 bytes read, pages > 64 KiB" + tag,
               Format("worst %.3f x size (%s), mean %.3f, %zu pages", f.largeWorstRatio, f.largeWorstPage.c_str(),
                      f.largeRatioSum / double(f.largePages), f.largePages),
               "reported", TVerdict::Info, true);
}

// ---------------------------------------------------------------- memory

struct TChildFigures {
    bool ok = false;
    long ownPeakKiB = -1;   // VmHWM of the child's own address space
    long maxRssKiB = -1;    // ru_maxrss as wait4 reports it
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
    std::printf("peak %ld opens %llu bytes %llu seconds %.6f\n", OwnPeakKiB(), (unsigned long long)stats.Opens,
                (unsigned long long)stats.BytesRead, seconds);
    return 0;
}

TChildFigures RunPageChild(const std::string& path, int probe, bool sampleText) {
    TChildFigures figures;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        Fail(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string self = gSelf;
    std::string probeText = std::to_string(probe);
    std::string sampleFlag = sampleText ? "1" : "0";
    std::vector<char*> argv = {self.data(), const_cast<char*>("page-child"), const_cast<char*>(path.c_str()),
                               probeText.data(), sampleFlag.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        figures.error = std::string("cannot start the child: ") + std::strerror(rc);
        return figures;
    }
    std::string text;
    char buffer[512];
    for (;;) {
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    figures.maxRssKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        figures.error = "child failed: " + text;
        return figures;
    }
    if (std::sscanf(text.c_str(), "peak %ld opens %llu bytes %llu seconds %lf", &figures.ownPeakKiB,
                    &figures.opens, &figures.bytes, &figures.seconds) != 4) {
        figures.error = "unexpected child output: " + text;
        return figures;
    }
    figures.ok = true;
    return figures;
}

// The scratch files and their folder, for the interrupt handler: a
// benchmark stopped with Ctrl-C must not leave 256 MiB behind. Plain arrays,
// since the handler may use nothing that allocates.
char gScratchPaths[2][4096];
char gScratchFolder[4096];

void RemoveScratchOnSignal(int signal) {
    for (auto& path : gScratchPaths)
        if (path[0] != '\0')
            ::unlink(path);
    if (gScratchFolder[0] != '\0')
        ::rmdir(gScratchFolder);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CopyForSignal(char (&slot)[4096], const std::string& path) {
    if (path.size() < sizeof slot)
        std::memcpy(slot, path.c_str(), path.size() + 1);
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
        if (slot_)
            slot_[0] = '\0';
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
        if (fd_ >= 0)
            ::close(fd_);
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
            if (errno == EINTR)
                continue;
            Fail("cannot write " + path + ": " + std::strerror(errno));
        }
        data += n;
        size -= size_t(n);
    }
}

// Real bytes, not a sparse file: a hole reads as NUL bytes, which would end
// the line early and spare the reader the very work being measured.
void WriteOneLinePage(const std::string& path, uint64_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot create " + path + ": " + std::strerror(errno));
    TFdGuard guard(fd);
    static const char kText[] = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod ";
    std::string block;
    while (block.size() < 64 * kKiB)
        block += kText;
    block.resize(64 * kKiB);
    uint64_t left = size;
    while (left > 0) {
        size_t n = size_t(std::min<uint64_t>(left, block.size()));
        WriteExact(fd, block.data(), n, path);
        left -= n;
    }
    if (!guard.Close())
        Fail("cannot write " + path + ": " + std::strerror(errno));
}

void WriteSmallPage(const std::string& path) {
    std::string text = "<html>\r\n<head>\r\n<title>A small page</title>\r\n</head>\r\n<body>\r\n";
    while (text.size() < kKiB - 20)
        text += "<p>some words of text</p>\r\n";
    text += "</body></html>";
    text.resize(kKiB, ' ');
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot create " + path + ": " + std::strerror(errno));
    TFdGuard guard(fd);
    WriteExact(fd, text.data(), text.size(), path);
    if (!guard.Close())
        Fail("cannot write " + path + ": " + std::strerror(errno));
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
    std::printf("  %s: %s read in %.3f s, %llu opens, %llu bytes read; peaks %ld / %ld KiB (own), "
                "%ld / %ld KiB (ru_maxrss)\n",
                goal.c_str(), what.c_str(), big.seconds, big.opens, big.bytes, big.ownPeakKiB, base.ownPeakKiB,
                big.maxRssKiB, base.maxRssKiB);
    bool met = own < long(kMemoryBound / kKiB) && rss < long(kMemoryBound / kKiB);
    AddRow(goal, Format("%+ld KiB own peak, %+ld KiB ru_maxrss", own, rss), "< 4096 KiB", VerdictOf(met), true);
}

// ---------------------------------------------------------------- timing

// Scans the folder and reads every page once, whole, in 64 KiB blocks: the
// least any catalogue of the folder can cost.
uint64_t FloorRun(const std::string& folder) {
    static std::vector<char> block(64 * kKiB);
    uint64_t total = 0;
    for (const TSearchRec& item : FindFiles(folder + "*.htm")) {
        if (item.Attr & (faDirectory | faVolumeID | faHidden | faSysFile))
            continue;
        TReadFile file;
        file.Open(folder + item.Name);
        size_t n;
        while ((n = file.Read(block.data(), block.size())) > 0)
            total += n;
        file.Close();
    }
    return total;
}

size_t BuilderRun(const std::string& folder, bool sampleText) {
    // The job's defaults when no settings file exists.
    TCatalogueBuilder builder;
    builder.Probe = 1;
    builder.Details = true;
    builder.SampleText = sampleText;
    builder.SortMode = 0;
    builder.SortDirection = "D";
    builder.Folder = folder;
    TStringList lines;
    builder.Run(lines);
    return lines.size();
}

// ---------------------------------------------------------------- main run

struct TOptions {
    std::string corpus;
    std::string work;
    int rounds = 5;
    uint64_t bigMiB = 256;
    bool strict = false;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: bench_engine --corpus DIR [--rounds N] [--big-mib M] [--work DIR] [--strict]\n"
                 "  DIR is a folder made by make_corpus; M (default 256) is the size of the one-line\n"
                 "  page, written to a scratch folder (default: a new one under $TMPDIR or /tmp) and\n"
                 "  removed afterwards\n");
}

TOptions ParseOptions(int argc, char** argv) {
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Fail("missing value after " + arg);
            return argv[++i];
        };
        auto number = [&](long lo) -> long {
            std::string text = value();
            char* end = nullptr;
            long n = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || n < lo)
                Fail("bad value for " + arg + ": " + text);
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
    while (options.corpus.size() > 1 && options.corpus.back() == '/')
        options.corpus.pop_back();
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
    if (pages.empty())
        Fail("no pages in " + folder);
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
    std::printf("bench_engine: %zu pages, %.1f MiB, in %s\n", pages.size(), double(corpusBytes) / double(kMiB),
                folder.c_str());
    std::printf("  load average at start: %s; %ld processors online\n", LoadAverage().c_str(),
                ::sysconf(_SC_NPROCESSORS_ONLN));

    // Memory first, while this process is still small: a child's ru_maxrss
    // starts from its parent's peak.
    std::string work = MakeWorkFolder(options.work);
    if (options.work.empty())
        CopyForSignal(gScratchFolder, work);
    // A scratch folder made here goes again however the run ends; one the
    // user named stays.
    struct TFolderGuard {
        std::string path;
        ~TFolderGuard() {
            if (!path.empty())
                ::rmdir(path.c_str());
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
            ReportMemory(Format("3 memory, %llu MiB one-line page (Probe 0)", (unsigned long long)options.bigMiB),
                         bigFigures, base, Format("%llu MiB page", (unsigned long long)options.bigMiB));
        }
        TChildFigures base = RunPageChild(small.Path(), 0, true);
        TChildFigures largestFigures = RunPageChild(folder + largestName, 0, true);
        ReportMemory("2 memory, largest corpus page (Probe 0)", largestFigures, base,
                     Format("%s, %llu bytes", largestName.c_str(), (unsigned long long)largest));
    }

    for (int probe : {1, 0}) {
        std::printf("reads: every page with Probe %d, SampleText on ...\n", probe);
        ReportReads(MeasureReads(folder, pages, probe), probe);
    }

    // Side by side: one warm-up of each, then rounds that alternate, so that
    // the page cache and the machine's load treat them alike.
    const bool withJob = JobAvailable();
    std::printf("timing: %d rounds after one warm-up%s ...\n", options.rounds,
                withJob ? " (floor, builder, builder with samples, job)" : " (floor, builder, builder with samples)");
    std::vector<double> floorTimes, builderTimes, sampleTimes, jobTimes;
    std::vector<double> floorCpu, builderCpu, sampleCpu, jobCpu;
    uint64_t floorBytes = 0;
    size_t builderLines = 0;
    std::string jobError;
    std::string timingError;
    auto runJob = [&]() -> TTiming {
        std::string catalogue;
        TTiming t = Measure([&] { catalogue = RunJobOnce(folder); });
        // The saved catalogue is itself a page of the folder; it goes, so
        // that every run sees the same corpus.
        ::unlink(catalogue.c_str());
        return t;
    };
    try {
        for (int round = 0; round <= options.rounds; ++round) {
            TTiming f = Measure([&] { floorBytes = FloorRun(folder); });
            TTiming b = Measure([&] { builderLines = BuilderRun(folder, false); });
            TTiming s = Measure([&] { BuilderRun(folder, true); });
            TTiming j;
            if (withJob && jobError.empty()) {
                try {
                    j = runJob();
                } catch (const std::exception& e) {
                    jobError = e.what();
                }
            }
            if (round == 0)
                continue;  // the warm-up
            floorTimes.push_back(f.wall);
            builderTimes.push_back(b.wall);
            sampleTimes.push_back(s.wall);
            floorCpu.push_back(f.cpu);
            builderCpu.push_back(b.cpu);
            sampleCpu.push_back(s.cpu);
            if (withJob && jobError.empty()) {
                jobTimes.push_back(j.wall);
                jobCpu.push_back(j.cpu);
            }
            std::printf("  round %d: floor %.3f s (cpu %.3f), builder %.3f s (cpu %.3f), with samples %.3f s "
                        "(cpu %.3f)%s\n",
                        round, f.wall, f.cpu, b.wall, b.cpu, s.wall, s.cpu,
                        withJob && jobError.empty() ? Format(", job %.3f s (cpu %.3f)", j.wall, j.cpu).c_str() : "");
        }
    } catch (const std::exception& e) {
        timingError = e.what();
        std::printf("  timing stopped: %s\n", e.what());
    }
    if (timingError.empty() && !floorTimes.empty()) {
        double floor = Median(floorTimes), builder = Median(builderTimes), sample = Median(sampleTimes);
        std::printf("  floor read %.1f MiB per run; builder wrote %zu lines\n", double(floorBytes) / double(kMiB),
                    builderLines);
        std::printf("  medians, wall (cpu): floor %.3f (%.3f), builder %.3f (%.3f), with samples %.3f (%.3f)",
                    floor, Median(floorCpu), builder, Median(builderCpu), sample, Median(sampleCpu));
        if (!jobTimes.empty())
            std::printf(", job %.3f (%.3f)", Median(jobTimes), Median(jobCpu));
        std::printf(" s\n");
        AddRow("4 builder Run / floor (Probe 1, Details, no samples)",
               Format("%.3f s / %.3f s = %.2f", builder, floor, builder / floor), "<= 1.50",
               VerdictOf(builder / floor <= kBuilderOverFloor), false);
        AddRow("4 builder Run / floor (SampleText on)", Format("%.3f s / %.3f s = %.2f", sample, floor, sample / floor),
               "<= 1.50", VerdictOf(sample / floor <= kBuilderOverFloor), false);
        // The same ratios in processor time: on a shared machine the wall
        // clock also counts the time spent waiting for a processor.
        double floorCpuMedian = Median(floorCpu);
        if (floorCpuMedian > 0)
            AddRow("4 processor time: builder / floor, with samples / floor",
                   Format("%.2f, %.2f", Median(builderCpu) / floorCpuMedian, Median(sampleCpu) / floorCpuMedian),
                   "reported", TVerdict::Info, false);
        if (withJob && !jobTimes.empty()) {
            double job = Median(jobTimes);
            AddRow("5 job / builder Run (headless, SaveCat, no browser)",
                   Format("%.3f s / %.3f s = %.3f", job, builder, job / builder), "<= 1.05",
                   VerdictOf(job / builder <= kJobOverBuilder), false);
            if (Median(builderCpu) > 0)
                AddRow("5 processor time: job / builder", Format("%.3f", Median(jobCpu) / Median(builderCpu)),
                       "reported", TVerdict::Info, false);
        } else {
            AddRow("5 job / builder Run", withJob ? "job failed: " + jobError : "job not in this build", "<= 1.05",
                   TVerdict::NotMeasured, false);
        }
    } else {
        // A run that raises is a fault of the code, not of the machine.
        AddRow("4 builder Run / floor", "a run failed: " + timingError, "<= 1.50", TVerdict::NotMet, true);
    }

    PrintTable();
    std::printf("\nload average at end: %s\n", LoadAverage().c_str());

    bool structuralFailed = false;
    for (const auto& row : gRows)
        structuralFailed |= row.structural && row.verdict == TVerdict::NotMet;
    return options.strict && structuralFailed ? 1 : 0;
}

}  // namespace
}  // namespace quorvel::bench

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "page-child")
        return quorvel::bench::PageChild(argv[2], std::atoi(argv[3]), std::string(argv[4]) == "1");
    try {
        return quorvel::bench::Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_engine: %s\n", e.what());
        return 2;
    }
}
