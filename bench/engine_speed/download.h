// The download half: a payload of each size seeded on loopback, downloaded in turn by
// Harrowmere and by the libtorrent peers, each in a process of its own, next to the file
// system's fsync'd write rate for the same size.
#pragma once

#include "download_yardsticks.h"
#include "peers.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct DownloadOptions {
    std::vector<std::uint64_t> sizesMiB;
    int runs = 3;
    std::vector<DownloadYardstick> yardsticks; // other programs measured beside Harrowmere
    std::vector<Peer> peers;                   // libtorrent sessions measured beside Harrowmere
    std::string seederSettings;                // overrides of the seeder's loopback settings
};

// Runs every download and prints the table and its ratios.
void RunDownloads(const std::filesystem::path& folder, const DownloadOptions& options);

// The children: download `torrentFile` into `downloadFolder` and report the seconds it took
// and the transports of the peer connections.
int HarrowmereDownloadChild(const std::filesystem::path& torrentFile,
                            const std::filesystem::path& downloadFolder,
                            const std::filesystem::path& dataFolder);
int LibtorrentDownloadChild(const std::string& overrides, const std::filesystem::path& torrentFile,
                            const std::filesystem::path& downloadFolder);

} // namespace bench
