// The real program given many .torrent files at start, against qbittorrent-nox and
// transmission-daemon given the same files. For each count of files (by default 1000 and
// 10000) the benchmark writes that many .torrent files of made-up torrents no peer serves and,
// round by round, starts each program on them in a fresh private profile and measures the time
// from its start until it lists every torrent:
//   - Harrowmere: the harrowmere executable on an X server of its own, the files on its command
//     line; every file listed when every row of its database has the torrent's info-hash (as
//     program_load sees its load finish);
//   - qbittorrent-nox: the files on its command line; asked over its Web UI;
//   - transmission-daemon: the files in its watch folder; asked over its RPC.
// It prints each time, then per count the median of each program and the ratio of
// Harrowmere's to each yardstick's. The machine may be busy with other work: it judges nothing.
// Usage: add_files [rounds (default 3)] [counts...]; run it through run.sh.
#include "common/yardsticks.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "fixtures/display/virtual_display.h"
#include "support/sandbox_folder.h"
#include "torrent_files.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How often a program is asked how many torrents it lists, and how long it may take.
constexpr auto kPollInterval = 50ms;
constexpr auto kLimit = 600s;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Asks `listedAll` every kPollInterval until it holds; the seconds from `start` to the first
// answer that it holds, or nothing when the program ended or the limit passed first.
std::optional<double> TimeUntil(Clock::time_point start, const std::function<bool()>& listedAll,
                                const std::function<bool()>& running) {
    while (Clock::now() - start < kLimit) {
        if (listedAll())
            return Seconds(Clock::now() - start);
        if (!running())
            return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
    return std::nullopt;
}

// The number of rows of TORRENTS that have their info-hash; nothing while the database cannot
// be read (not made yet, or held by the program past the wait).
std::optional<long long> HashedRows(const fs::path& database) {
    if (!fs::exists(database))
        return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<long long> count;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM TORRENTS WHERE HASH <> ''", -1, &statement,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

std::optional<double> MeasureHarrowmere(const std::vector<fs::path>& files,
                                        const std::string& display) {
    e2e::ProgramHome home;
    home.UseDisplay(display);
    std::vector<std::string> arguments;
    for (const fs::path& file : files)
        arguments.push_back(file.string());
    const auto start = Clock::now();
    e2e::ProgramRun run(arguments, home);
    const auto count = static_cast<long long>(files.size());
    std::optional<double> seconds = TimeUntil(
        start, [&] { return HashedRows(home.Database()).value_or(-1) >= count; },
        [&] { return run.Running(); });
    if (!seconds)
        std::fprintf(stderr, "Harrowmere did not list %zu files\n%s\n", files.size(),
                     run.Output().c_str());
    return seconds;
}

// The yardsticks look for no peers: the torrents are made up.
const bench::YardstickSetup kNoPeerDiscovery{.downloadFolder = {}, .withoutPeerDiscovery = true};

std::optional<double> MeasureQbittorrent(const std::vector<fs::path>& files) {
    testsupport::SandboxFolder profile("hm-bench-qbt");
    bench::Qbittorrent program(profile.Path(), kNoPeerDiscovery);
    const auto start = Clock::now();
    program.Start(files);
    std::optional<double> seconds = TimeUntil(
        start, [&] { return program.ListsAtLeast(files.size()).value_or(false); },
        [&] { return program.Running(); });
    if (!seconds)
        std::fprintf(stderr, "qbittorrent-nox did not list %zu files\n%s\n", files.size(),
                     program.Output().c_str());
    return seconds;
}

std::optional<double> MeasureTransmission(const std::vector<fs::path>& files) {
    testsupport::SandboxFolder profile("hm-bench-tr");
    bench::Transmission program(profile.Path(), files, kNoPeerDiscovery);
    const auto start = Clock::now();
    program.Start();
    std::optional<double> seconds = TimeUntil(
        start, [&] { return program.Listed().value_or(0) >= files.size(); },
        [&] { return program.Running(); });
    if (!seconds)
        std::fprintf(stderr, "transmission-daemon did not list %zu files\n%s\n", files.size(),
                     program.Output().c_str());
    return seconds;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<std::size_t> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(static_cast<std::size_t>(std::atol(argv[i])));
    if (counts.empty())
        counts = {1000, 10000};

    fixtures::VirtualDisplay display;
    if (display.Display().empty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 2;
    }
    testsupport::SandboxFolder folder("hm-bench-files");
    const char* kPrograms[] = {"Harrowmere", "qbittorrent-nox", "transmission-daemon"};
    std::map<std::size_t, std::map<std::string, std::vector<double>>> times;
    for (std::size_t count : counts) {
        const std::vector<fs::path> files =
            bench::WriteTorrentFiles(folder.Path() / std::to_string(count), count);
        for (int round = 1; round <= rounds; ++round) {
            for (const char* program : kPrograms) {
                const std::string name = program;
                std::optional<double> seconds;
                if (name == "Harrowmere")
                    seconds = MeasureHarrowmere(files, display.Display());
                else if (name == "qbittorrent-nox")
                    seconds = MeasureQbittorrent(files);
                else
                    seconds = MeasureTransmission(files);
                if (seconds)
                    times[count][name].push_back(*seconds);
                std::printf("%6zu files, round %d: %-20s %8.2f s\n", count, round, program,
                            seconds.value_or(-1));
                std::fflush(stdout);
            }
        }
    }

    std::printf("\ntime until all files are listed (median of %d rounds; -1: never)\n", rounds);
    for (std::size_t count : counts) {
        const double ours = Median(times[count]["Harrowmere"]);
        for (const char* yardstick : {"qbittorrent-nox", "transmission-daemon"}) {
            const double theirs = Median(times[count][yardstick]);
            std::printf("%6zu files: Harrowmere %7.2f s, %-19s %7.2f s, ratio %5.2f\n", count, ours,
                        yardstick, theirs, ours > 0 && theirs > 0 ? ours / theirs : 0.0);
        }
    }
    return 0;
}
