// What the progress window costs a catalogue run: the whole job with the
// window on screen (made, shown, following every page, closed) against the
// same job with a face that shows nothing, side by side in one process on
// one corpus, on whichever Qt platform the environment names (offscreen, or
// a real X server through DISPLAY).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>

#include "app/form1.h"
#include "app/window_startup.h"
#include "bench/job_runner.h"
#include "bench/timing.h"
#include "platform/program_path.h"
#include "ui/application.h"

namespace quorvel::bench {
namespace {

constexpr double kWindowOverHeadless = 1.10;

void RemoveCatalogue(const std::string& path) {
    if (::unlink(path.c_str()) != 0) throw std::runtime_error("no catalogue at " + path);
}

// The program's own run in cat mode: the window is made and shown, the job
// starts when the application is first idle, and the window's close ends
// the message loop.
void RunWithWindow(const std::string& folder) {
    TApplication application;
    const TForm1* form = CreateWindows(application, {"cat", folder});
    application.Run();
    if (WindowsExitStatus(form) != 0) throw std::runtime_error("the run with the window did not end as done");
}

int Main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string corpus;
    int rounds = 11;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--corpus" && i + 1 < argc)
            corpus = argv[++i];
        else if (option == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            throw std::runtime_error("usage: bench_window --corpus DIR [--rounds N]");
    }
    if (corpus.empty()) throw std::runtime_error("usage: bench_window --corpus DIR [--rounds N]");
    const std::string folder = corpus + "/pages/";
    const std::string programFolder = corpus + "/program/";
    if (::access((programFolder + "quorvel.ini").c_str(), F_OK) == 0)
        throw std::runtime_error(programFolder +
                                 "quorvel.ini exists; the job is measured with its own defaults");
    SetProgramFolderForTesting(programFolder);
    const std::string catalogue = folder + "aaIndex.htm";
    if (::access(catalogue.c_str(), F_OK) == 0)
        throw std::runtime_error(catalogue + " exists; a run would list it");

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication qt(qtArgc, qtArgv);
    const std::string platform = QGuiApplication::platformName().toStdString();
    std::printf("bench_window: %s, platform %s, %d rounds\n", folder.c_str(), platform.c_str(), rounds);

    const auto headless = [&] { RemoveCatalogue(RunJobOnce(folder)); };
    const auto windowed = [&] {
        RunWithWindow(folder);
        RemoveCatalogue(catalogue);
    };
    // Warm-up: the page cache, Qt's fonts and the window system.
    headless();
    windowed();
    // Each round times both, next to each other, so that both see the same
    // load of a shared machine; the order alternates from round to round.
    // The figure is the median of the rounds' ratios.
    std::vector<double> wallRatios, cpuRatios, headlessWall, windowWall;
    for (int round = 1; round <= rounds; ++round) {
        TTiming h, w;
        if (round % 2) {
            h = Measure(headless);
            w = Measure(windowed);
        } else {
            w = Measure(windowed);
            h = Measure(headless);
        }
        wallRatios.push_back(w.wall / h.wall);
        cpuRatios.push_back(w.cpu / h.cpu);
        headlessWall.push_back(h.wall);
        windowWall.push_back(w.wall);
        std::printf("  round %d: no window %.3f s (cpu %.3f), window %.3f s (cpu %.3f): %.3f (cpu %.3f)\n",
                    round, h.wall, h.cpu, w.wall, w.cpu, w.wall / h.wall, w.cpu / h.cpu);
    }
    const double wallRatio = Median(wallRatios);
    const double cpuRatio = Median(cpuRatios);
    const bool met = wallRatio <= kWindowOverHeadless;
    std::printf(
        "window cost (%s): with window / without, median of %d rounds: wall %.3f (times %.3f s / %.3f s), "
        "cpu %.3f; goal <= %.2f: %s\n",
        platform.c_str(), rounds, wallRatio, Median(windowWall), Median(headlessWall), cpuRatio,
        kWindowOverHeadless, met ? "met" : "NOT met");
    return met ? 0 : 1;
}

}  // namespace
}  // namespace quorvel::bench

int main(int argc, char** argv) {
    try {
        return quorvel::bench::Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window: %s\n", e.what());
        return 2;
    }
}
