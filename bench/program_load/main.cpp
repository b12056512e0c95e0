// The real program with many stored torrents. For each count of torrents (by default 0, 1000
// and 5000; the run with none is the floor the others are compared with) the benchmark
// stores that many magnet links of torrents no peer serves in a fresh database, starts the
// harrowmere executable on an X server of its own and measures:
//   - load: from the start until every stored torrent was added (its info-hash stored) and
//     the process then went idle (under 5 % of one core for half a second);
//   - idle CPU: the process's CPU time over the soak period, in % of one core;
//   - resident memory at the start and at the end of the soak period, and its peak; and its
//     growth from 45 s into the soak (past the first timed resume-data save) to the end;
//   - close: from the window manager's close request to the window until the process ended
//     (and with which exit code).
// Usage: program_load [soak-seconds (default 60)] [counts...]; run it through run.sh. The
// ten-minute memory check is `run.sh 600 1000`.
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "fixtures/display/virtual_display.h"
#include "fixtures/display/window_manager_view.h"
#include "support/wait.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The CPU time of every thread of a process so far, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')'); // the name may hold blanks
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The first timed resume-data save runs 30 s after the start and grows the program's memory
// once, by the resume data it keeps; memory counts as flat when it grows by at most
// kFlatMiB from kSettleSeconds into the soak to its end (judged with a soak that long).
constexpr double kSettleSeconds = 45;
constexpr double kFlatMiB = 5;

// The resident memory of a process, in MiB.
double ResidentMiB(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Figures {
    std::size_t torrents = 0;
    double loadS = -1;
    double idleCpuPercent = -1;
    double rssStartMiB = 0;
    // Resident memory once the first timed resume-data save has run (which grows it once, by
    // the resume data it keeps); negative when the soak ended before.
    double rssSettledMiB = -1;
    double rssEndMiB = 0;
    double rssPeakMiB = 0;
    double closeS = -1;
    int exitCode = -2;
};

Figures Measure(std::size_t torrents, const std::string& display, double soakSeconds) {
    Figures figures;
    figures.torrents = torrents;
    e2e::ProgramHome home;
    home.SetVariable("DISPLAY", display);
    home.SetVariable("QT_QPA_PLATFORM", "xcb");
    if (torrents > 0)
        e2e::StoreMagnets(home.Database(), e2e::UnservedMagnets(torrents));

    const auto start = Clock::now();
    e2e::ProgramRun run({}, home);
    const pid_t pid = run.Pid();
    // Looked at twice a second: a reader holds the database the program writes to.
    const bool added = testsupport::WaitUntil(
        [&] {
            if (!run.Running())
                return true;
            const auto rows = e2e::TorrentRows(home.Database());
            return rows.size() == torrents &&
                   std::all_of(rows.begin(), rows.end(),
                               [](const e2e::TorrentRow& row) { return !row.hash.empty(); });
        },
        600s, 500ms);
    if (!added || !run.Running()) {
        std::fprintf(stderr, "%zu torrents: the program did not load them\n%s\n", torrents,
                     run.Output().c_str());
        return figures;
    }
    // Idle: under 5 % of one core over half a second.
    constexpr auto kWindow = 500ms;
    const auto limit = Clock::now() + 300s;
    while (Clock::now() < limit && run.Running()) {
        const auto windowStart = Clock::now();
        const double before = CpuSeconds(pid);
        std::this_thread::sleep_for(kWindow);
        if (CpuSeconds(pid) - before < 0.05 * Seconds(kWindow)) {
            figures.loadS = Seconds(windowStart - start);
            break;
        }
    }

    figures.rssStartMiB = figures.rssPeakMiB = ResidentMiB(pid);
    const double cpuBefore = CpuSeconds(pid);
    const auto soakStart = Clock::now();
    while (Seconds(Clock::now() - soakStart) < soakSeconds && run.Running()) {
        std::this_thread::sleep_for(250ms);
        const double resident = ResidentMiB(pid);
        figures.rssPeakMiB = std::max(figures.rssPeakMiB, resident);
        if (figures.rssSettledMiB < 0 && Seconds(Clock::now() - soakStart) >= kSettleSeconds)
            figures.rssSettledMiB = resident;
    }
    figures.idleCpuPercent =
        100.0 * (CpuSeconds(pid) - cpuBefore) / Seconds(Clock::now() - soakStart);
    figures.rssEndMiB = ResidentMiB(pid);

    const auto closing = Clock::now();
    fixtures::WindowManagerView view(display);
    const std::optional<std::uint32_t> window = view.FindTopLevel("Harrowmere");
    if (!window) {
        std::fprintf(stderr, "%zu torrents: no window to close\n", torrents);
        return figures;
    }
    view.RequestClose(*window);
    if (const auto code = run.WaitForExit(60s)) {
        figures.closeS = Seconds(Clock::now() - closing);
        figures.exitCode = *code;
    }
    return figures;
}

double Ratio(double value, double floor) {
    return floor > 0 ? value / floor : 0;
}

} // namespace

int main(int argc, char** argv) {
    const double soakSeconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    std::vector<std::size_t> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(static_cast<std::size_t>(std::atol(argv[i])));
    if (counts.empty())
        counts = {1000, 5000};
    counts.insert(counts.begin(), 0); // the floor

    fixtures::VirtualDisplay display;
    if (display.Display().empty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 2;
    }
    std::vector<Figures> all;
    for (std::size_t count : counts) {
        all.push_back(Measure(count, display.Display(), soakSeconds));
        const Figures& f = all.back();
        std::printf("%5zu torrents: load %.2f s, idle CPU %.2f %%, RSS %.1f -> %.1f MiB (peak "
                    "%.1f), close %.2f s (exit code %d)\n",
                    f.torrents, f.loadS, f.idleCpuPercent, f.rssStartMiB, f.rssEndMiB, f.rssPeakMiB,
                    f.closeS, f.exitCode);
        std::fflush(stdout);
    }

    const Figures& floor = all.front();
    std::printf("\n%8s  %8s  %10s  %9s  %10s  %9s  %13s  %8s  %10s\n", "torrents", "load s",
                "load/floor", "idle CPU%", "RSS MiB", "RSS/floor", "settled growth", "close s",
                "close/floor");
    bool met = true;
    bool memoryJudged = true;
    for (const Figures& f : all) {
        const bool settled = f.rssSettledMiB >= 0;
        const double growth = settled ? f.rssEndMiB - f.rssSettledMiB : 0;
        char growthText[32] = "-";
        if (settled)
            std::snprintf(growthText, sizeof growthText, "%.1f", growth);
        std::printf("%8zu  %8.2f  %10.2f  %9.2f  %10.1f  %9.2f  %13s  %8.2f  %10.2f\n", f.torrents,
                    f.loadS, Ratio(f.loadS, floor.loadS), f.idleCpuPercent, f.rssEndMiB,
                    Ratio(f.rssEndMiB, floor.rssEndMiB), growthText, f.closeS,
                    Ratio(f.closeS, floor.closeS));
        met = met && f.loadS >= 0 && f.idleCpuPercent < 2.0 && f.closeS >= 0 && f.closeS <= 2.0 &&
              f.exitCode == 0 && growth <= kFlatMiB;
        memoryJudged = memoryJudged && settled;
    }
    std::printf("\ngoals: idle CPU under 2 %% of one core, close within 2 s with exit code 0, "
                "memory growing by at most %.0f MiB after the first timed save%s: %s\n",
                kFlatMiB, memoryJudged ? "" : " (not judged: the soak ended before it settled)",
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
