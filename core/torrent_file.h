// Reading a .torrent file into libtorrent's torrent information. Only a regular file is read,
// and opening it never waits, so a FIFO or a device that carries a .torrent name can never
// hold up the thread that loads it.
#pragma once

#include <libtorrent/torrent_info.hpp>

#include <memory>
#include <string>

// The torrent information of the .torrent file at `path` (UTF-8). Throws std::system_error
// when the path names no regular file, the file cannot be read or is larger than libtorrent's
// load limit (10,000,000 bytes), and libtorrent's error when its content is no valid torrent.
std::shared_ptr<libtorrent::torrent_info> LoadTorrentFile(const std::string& path);
