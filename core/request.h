// The record of work that the UI thread hands to the engine thread through
// g_requests (core/shared_queues.h).
#pragma once

#include "core/text.h"

#include <cstdint>
#include <memory>
#include <string>

namespace libtorrent {
class torrent_info;
}

// Request kinds.
inline constexpr std::int32_t TREQ_ADD_MAGNET = 1;        // add the magnet link in target
inline constexpr std::int32_t TREQ_PAUSE = 2;             // pause every torrent with hash
inline constexpr std::int32_t TREQ_RESUME = 3;            // resume every torrent with hash
inline constexpr std::int32_t TREQ_REMOVE = 4;            // remove the torrent, keep its files
inline constexpr std::int32_t TREQ_ADD_FILE = 5;          // add the .torrent file in target
inline constexpr std::int32_t TREQ_REMOVE_WITH_FILES = 6; // remove the torrent and its files

struct TREQUEST {
    std::int32_t kind = 0;
    // The torrent's info-hash as 40 upper-case hex digits (HashToHex).
    std::string hash;
    // The magnet link or the .torrent path, held as UTF-16.
    StringPair target;
    // The torrent's TORRENTS.ID.
    std::int64_t rowId = 0;
    // For an add of a .torrent file: the file as read when the request was made, if it was.
    std::shared_ptr<libtorrent::torrent_info> torrent;
};
