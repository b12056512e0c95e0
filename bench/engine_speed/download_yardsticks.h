// The other BitTorrent programs the benchmark measures Harrowmere against when they are
// installed: aria2c, transmission-daemon and qbittorrent-nox, each run as it comes apart from
// what keeps it on loopback and quiet (no DHT, local discovery, peer exchange or port mapping)
// and from what lets the benchmark see its work: its files grow as data arrives (no
// preallocation) and it ends, or marks that it finished, when the download is complete. The
// daemons' profiles are the benchmarks' common ones (common/yardsticks.h); aria2c takes all it
// needs on its command line.
#pragma once

#include "common/yardsticks.h"

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// How to run one yardstick for one download.
struct ProgramRun {
    YardstickCommand command;
    std::filesystem::path finishedMark; // appears when done; empty: the program ends when done
};

struct DownloadYardstick {
    std::string title;
    std::string program; // the executable looked up in PATH
    // Prepares `work` (configuration of the program's own) and returns how to run it so that
    // it downloads `torrentFile` into `downloadFolder`.
    ProgramRun (*prepare)(const std::filesystem::path& torrentFile,
                          const std::filesystem::path& downloadFolder,
                          const std::filesystem::path& work);
};

// The yardsticks in the order they run, those installed only.
std::vector<DownloadYardstick> InstalledDownloadYardsticks();

} // namespace bench
