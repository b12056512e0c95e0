// Made-up .torrent files for the benchmark: distinct torrents that no peer serves.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace bench {

// Writes `count` .torrent files into `folder` ("bench-00000.torrent", ...), each a v1 torrent
// of one file of four 64 KiB pieces with made-up piece hashes, named "bench torrent <i>".
// Returns their paths in order.
std::vector<std::filesystem::path> WriteTorrentFiles(const std::filesystem::path& folder,
                                                     std::size_t count);

} // namespace bench
