// Reading many .torrent files at once: the files are read and parsed on several threads, so
// that a start given thousands of them waits for the disk and the parser in parallel.
#pragma once

#include <libtorrent/torrent_info.hpp>

#include <memory>
#include <string>
#include <vector>

// One file as it was read: its torrent information, or why it could not be read.
struct ReadTorrent {
    std::shared_ptr<libtorrent::torrent_info> torrent;
    std::string error; // the reason LoadTorrentFile gave; empty when `torrent` is set
};

// LoadTorrentFile of every path (UTF-8), in the order given. A handful of files is read on the
// calling thread; more are shared out among a few worker threads, which end before it returns.
std::vector<ReadTorrent> ReadTorrentFiles(const std::vector<std::string>& paths);
