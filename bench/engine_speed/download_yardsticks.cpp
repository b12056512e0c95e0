/*
 * Lists the outside programs the download benchmark can set against its own client, keeping only
 * those whose executable is found in PATH. Each entry carries a prepare function. Measure calls it
 * per run with the torrent, the target and a scratch work folder. The returned ProgramRun says
 * what to run and, for the daemons, which file marks completion. The two daemon entries share one
 * setup made by DownloadSetup.
 */
#include "download_yardsticks.h"

#include "support/free_port.h"

#include <cstdlib>
#include <unistd.h>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Tries each PATH entry in turn, split on ':', for an executable file, and falls back to
// "/usr/bin:/bin" when PATH is unset. An empty entry, as in "a::b" or a trailing ':', yields the
// bare name, checked against the current folder. The loop ends when `start` passes the end.
bool InPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// `work` goes unused because every option is on the command line. The empty finishedMark tells the
// runner that the process itself ends when done. The listen port is taken free at prepare time.
ProgramRun PrepareAria2(const fs::path& torrentFile, const fs::path& downloadFolder,
                        const fs::path&) {
    // With no seeding time aria2c ends once the download is complete and checked.
    return {{{"aria2c", "--dir=" + downloadFolder.string(), "--seed-time=0", "--enable-dht=false",
              "--enable-dht6=false", "--bt-enable-lpd=false", "--enable-peer-exchange=false",
              "--file-allocation=none", "--listen-port=" + std::to_string(testsupport::FreePort()),
              "--console-log-level=error", "--summary-interval=0", "--quiet=true",
              torrentFile.string()},
             {}},
            {}};
}

// What the daemons' profiles hold for a download round: loopback only, files growing in place,
// the torrent started at once, and a mark in `work` once it has finished.
YardstickSetup DownloadSetup(const fs::path& downloadFolder, const fs::path& finishedMark) {
    // Designated initializers: any YardstickSetup field not named keeps its default.
    return {.downloadFolder = downloadFolder,
            .withoutPeerDiscovery = true,
            .finishedMark = finishedMark,
            .growingFiles = true,
            .withoutQueueing = true,
            .quiet = true};
}

ProgramRun PrepareTransmission(const fs::path& torrentFile, const fs::path& downloadFolder,
                               const fs::path& work) {
    // The mark lies under `work`, which RoundRobin removes after each run, so a stale mark cannot
    // end the next run early.
    const fs::path mark = work / "transmission-finished";
    // Added through the watched folder, which the daemon reads when it starts.
    const Transmission program(work / "transmission", {torrentFile},
                               DownloadSetup(downloadFolder, mark));
    return {program.Command(), mark};
}

ProgramRun PrepareQbittorrent(const fs::path& torrentFile, const fs::path& downloadFolder,
                              const fs::path& work) {
    const fs::path mark = work / "qbittorrent-finished";
    const Qbittorrent program(work / "qbittorrent", DownloadSetup(downloadFolder, mark));
    return {program.Command({torrentFile},
                            {"--save-path=" + downloadFolder.string(), "--skip-dialog=true"}),
            mark};
}

} // namespace

// The order here is the order the yardsticks run in, and those not found in PATH are dropped.
std::vector<DownloadYardstick> InstalledDownloadYardsticks() {
    std::vector<DownloadYardstick> all{
        {"aria2c", "aria2c", &PrepareAria2},
        {"transmission", "transmission-daemon", &PrepareTransmission},
        {"qbittorrent-nox", "qbittorrent-nox", &PrepareQbittorrent}};
    std::vector<DownloadYardstick> installed;
    for (const DownloadYardstick& yardstick : all) {
        if (InPath(yardstick.program))
            installed.push_back(yardstick);
    }
    return installed;
}

} // namespace bench
