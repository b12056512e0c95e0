// The torrents the program-load benchmark gives every program: small complete torrents, each a
// file of its own in one payload folder, with a .torrent file for each, so that a client given
// the payload folder as its download folder checks them and seeds them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace bench {

struct SeededTorrents {
    std::filesystem::path payloadFolder;             // the files the torrents share
    std::vector<std::filesystem::path> torrentFiles; // one .torrent per file, in order
};

// Writes `count` payload files of a few KiB into <folder>/payload and a v1 .torrent for each
// into <folder>/torrents (names "seed 0", "seed 1", ...; distinct contents). No tracker: the
// torrents are served to nobody but are complete on disk.
SeededTorrents MakeSeededTorrents(const std::filesystem::path& folder, std::size_t count);

} // namespace bench
