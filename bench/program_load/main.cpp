// The real program with many torrents, beside transmission-daemon and qbittorrent-nox given the
// same torrents. For each count of torrents (by default 1000, 5000 and 10000) the benchmark
// writes that many small complete torrents (a payload file and a .torrent each) and gives them
// to each program in a private profile folder, with the payload folder as its download folder
// (Harrowmere: stored .torrent rows and TORRENTDIR, on an X server of its own; transmission: its
// watch folder; qbittorrent: its command line, without checking them), so that they seed. It
// measures, per program:
//   - load: from the start until every torrent is added (Harrowmere: every stored row has its
//     info-hash; it checks the torrents as its session's queue starts them) or listed complete
//     (the others, asked over their local RPC / Web API: they check every torrent first), and
//     the process then went idle (under 5 % of one core for half a second);
//   - idle CPU: the process's CPU time over the soak period, in % of one core;
//   - resident memory at the end of the soak period, and its peak during it.
// The programs take turns, round robin, so that the load of the shared machine falls on all of
// them alike; with several rounds each figure is the median. Each figure is printed beside the
// yardsticks' and with its ratio to them. The benchmark prints figures; it fails nothing.
// Usage: program_load [--soak seconds (60)] [--rounds n (1)] [--program name]... [counts...]
// (--program, repeatable: only the programs named, by the names the table prints); run it
// through run.sh.
#include "common/yardsticks.h"
#include "seeded_torrents.h"

#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "fixtures/display/virtual_display.h"
#include "fixtures/display/window_manager_view.h"
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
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
    double loadS = -1;
    double idleCpuPercent = -1;
    double rssMiB = -1;
    double rssPeakMiB = -1;
};

// Waits until `loaded` holds (looked at every two seconds) and the process then goes idle, and
// measures the soak that follows.
Figures MeasureProcess(pid_t pid, const std::function<bool()>& running,
                       const std::function<bool()>& loaded, Clock::time_point start,
                       double soakSeconds, const std::string& what) {
    Figures figures;
    if (!testsupport::WaitUntil([&] { return !running() || loaded(); }, 1800s, 2s) || !running()) {
        std::fprintf(stderr, "%s: did not load its torrents\n", what.c_str());
        return figures;
    }
    constexpr auto kWindow = 500ms;
    const auto limit = Clock::now() + 300s;
    while (Clock::now() < limit && running()) {
        const auto windowStart = Clock::now();
        const double before = CpuSeconds(pid);
        std::this_thread::sleep_for(kWindow);
        if (CpuSeconds(pid) - before < 0.05 * Seconds(kWindow)) {
            figures.loadS = Seconds(windowStart - start);
            break;
        }
    }
    figures.rssPeakMiB = ResidentMiB(pid);
    const double cpuBefore = CpuSeconds(pid);
    const auto soakStart = Clock::now();
    while (Seconds(Clock::now() - soakStart) < soakSeconds && running()) {
        std::this_thread::sleep_for(250ms);
        figures.rssPeakMiB = std::max(figures.rssPeakMiB, ResidentMiB(pid));
    }
    figures.idleCpuPercent =
        100.0 * (CpuSeconds(pid) - cpuBefore) / Seconds(Clock::now() - soakStart);
    figures.rssMiB = ResidentMiB(pid);
    return figures;
}

// Harrowmere with the torrents stored as .torrent rows and the payload folder as TORRENTDIR.
Figures MeasureHarrowmere(const bench::SeededTorrents& torrents, const std::string& display,
                          double soakSeconds) {
    e2e::ProgramHome home;
    home.SetVariable("DISPLAY", display);
    home.SetVariable("QT_QPA_PLATFORM", "xcb");
    e2e::StoreSettings(home.Database(), {{"TORRENTDIR", torrents.payloadFolder.string()}});
    e2e::StoreTorrentFiles(home.Database(), torrents.torrentFiles);
    const std::size_t count = torrents.torrentFiles.size();

    const auto start = Clock::now();
    e2e::ProgramRun run({}, home);
    // Every stored row has its info-hash: every torrent was added. (The session checks the
    // torrents as its queue lets them start, a few at a time: the soak sees that.) A reader holds
    // the database the program writes to: looked at every two seconds only.
    const auto loaded = [&] {
        const auto rows = e2e::TorrentRows(home.Database());
        return rows.size() == count && std::all_of(rows.begin(), rows.end(), [](const auto& row) {
                   return !row.hash.empty();
               });
    };
    Figures figures = MeasureProcess(
        run.Pid(), [&] { return run.Running(); }, loaded, start, soakSeconds, "harrowmere");
    if (figures.loadS < 0)
        std::fprintf(stderr, "%s\n", run.Output().c_str());
    fixtures::WindowManagerView view(display);
    if (const std::optional<std::uint32_t> window = view.FindTopLevel("Harrowmere"))
        view.RequestClose(*window);
    run.WaitForExit(60s);
    return figures;
}

std::size_t Count(const std::string& text, const std::regex& pattern) {
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

// transmission-daemon, its config folder private, adding the .torrent files of its watch
// folder into the payload folder; asked over its RPC.
Figures MeasureTransmission(const bench::SeededTorrents& torrents, double soakSeconds) {
    testsupport::SandboxFolder profile("bench-transmission");
    bench::Transmission program(
        profile.Path(), torrents.torrentFiles,
        {.downloadFolder = torrents.payloadFolder, .withoutPeerDiscovery = false});
    const std::size_t count = torrents.torrentFiles.size();
    const auto start = Clock::now();
    program.Start();
    // Every torrent listed, 100 % done and none waiting for or under verification (status 1
    // and 2).
    const std::regex complete("\"percentDone\":1(\\.0*)?[,}]");
    const std::regex verifying("\"status\":[12][,}]");
    const auto loaded = [&] {
        const std::string list =
            program
                .Rpc(R"({"method":"torrent-get","arguments":{"fields":["percentDone","status"]}})")
                .value_or("");
        return Count(list, complete) == count && Count(list, verifying) == 0;
    };
    return MeasureProcess(
        program.Pid(), [&] { return program.Running(); }, loaded, start, soakSeconds,
        "transmission-daemon");
}

// qbittorrent-nox, its profile private, given the .torrent files on its command line with the
// payload folder as their save path, told to skip their check (the files are complete: its
// session, like Harrowmere's, checks queued torrents about one a second, which would hold a
// load of thousands for hours); asked over its Web API. Torrents its queue holds back
// (queuedUP) count as loaded.
Figures MeasureQbittorrent(const bench::SeededTorrents& torrents, double soakSeconds) {
    testsupport::SandboxFolder profile("bench-qbittorrent");
    bench::Qbittorrent program(
        profile.Path(), {.downloadFolder = torrents.payloadFolder, .withoutPeerDiscovery = false});
    const std::size_t count = torrents.torrentFiles.size();
    const auto start = Clock::now();
    program.Start(torrents.torrentFiles, {"--save-path=" + torrents.payloadFolder.string(),
                                          "--skip-dialog=true", "--skip-hash-check"});
    const std::regex listed("\"hash\":");
    const std::regex complete("\"progress\":1[,}]");
    const std::regex checking("\"state\":\"(checking|meta|allocating|moving)");
    const auto loaded = [&] {
        const std::string list = program.TorrentsInfo().value_or("");
        return Count(list, listed) == count && Count(list, complete) == count &&
               Count(list, checking) == 0;
    };
    return MeasureProcess(
        program.Pid(), [&] { return program.Running(); }, loaded, start, soakSeconds,
        "qbittorrent-nox");
}

const char* const kPrograms[] = {"harrowmere", "transmission-daemon", "qbittorrent-nox"};
constexpr std::size_t kProgramCount = 3;

double Median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Ratio(double value, double yardstick) {
    if (value < 0 || yardstick <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", value / yardstick);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    double soakSeconds = 60.0;
    int rounds = 1;
    std::vector<std::size_t> counts;
    std::vector<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--soak" && i + 1 < argc)
            soakSeconds = std::atof(argv[++i]);
        else if (argument == "--program" && i + 1 < argc)
            chosen.push_back(argv[++i]);
        else if (argument == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            counts.push_back(static_cast<std::size_t>(std::atol(argv[i])));
    }
    if (counts.empty())
        counts = {1000, 5000, 10000};

    fixtures::VirtualDisplay display;
    if (display.Display().empty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 2;
    }
    testsupport::SandboxFolder work("bench-program-load");
    std::map<std::size_t, bench::SeededTorrents> made;
    for (std::size_t count : counts)
        made[count] = bench::MakeSeededTorrents(work.Path() / std::to_string(count), count);

    // figures[count][program] per round.
    std::map<std::size_t, std::vector<std::vector<Figures>>> all;
    for (int round = 1; round <= rounds; ++round)
        for (std::size_t count : counts) {
            auto& byProgram = all[count];
            byProgram.resize(kProgramCount);
            for (std::size_t program = 0; program < kProgramCount; ++program) {
                if (!chosen.empty() &&
                    std::find(chosen.begin(), chosen.end(), kPrograms[program]) == chosen.end())
                    continue;
                const bench::SeededTorrents& torrents = made[count];
                Figures f = program == 0
                                ? MeasureHarrowmere(torrents, display.Display(), soakSeconds)
                            : program == 1 ? MeasureTransmission(torrents, soakSeconds)
                                           : MeasureQbittorrent(torrents, soakSeconds);
                std::printf("round %d, %5zu torrents, %-20s load %7.2f s, idle CPU %5.2f %%, RSS "
                            "%6.1f MiB (peak %.1f)\n",
                            round, count, kPrograms[program], f.loadS, f.idleCpuPercent, f.rssMiB,
                            f.rssPeakMiB);
                std::fflush(stdout);
                byProgram[program].push_back(f);
            }
        }

    std::printf("\n%8s  %-20s  %9s  %9s  %9s  %9s  %9s  %9s  %9s  %9s  %9s\n", "torrents",
                "program", "load s", "/trans", "/qbit", "idle CPU%", "/trans", "/qbit", "RSS MiB",
                "/trans", "/qbit");
    for (std::size_t count : counts) {
        double load[kProgramCount], cpu[kProgramCount], rss[kProgramCount];
        for (std::size_t program = 0; program < kProgramCount; ++program) {
            std::vector<double> l, c, r;
            for (const Figures& f : all[count][program]) {
                l.push_back(f.loadS);
                c.push_back(f.idleCpuPercent);
                r.push_back(f.rssMiB);
            }
            load[program] = Median(l);
            cpu[program] = Median(c);
            rss[program] = Median(r);
        }
        for (std::size_t program = 0; program < kProgramCount; ++program)
            std::printf("%8zu  %-20s  %9.2f  %9s  %9s  %9.2f  %9s  %9s  %9.1f  %9s  %9s\n", count,
                        kPrograms[program], load[program], Ratio(load[program], load[1]).c_str(),
                        Ratio(load[program], load[2]).c_str(), cpu[program],
                        Ratio(cpu[program], cpu[1]).c_str(), Ratio(cpu[program], cpu[2]).c_str(),
                        rss[program], Ratio(rss[program], rss[1]).c_str(),
                        Ratio(rss[program], rss[2]).c_str());
    }
    std::printf("\n(medians of %d round(s); a soak of %.0f s; -1 or - : not measured)\n", rounds,
                soakSeconds);
    return 0;
}
