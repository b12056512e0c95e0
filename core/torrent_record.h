// The record that every torrent handed to the libtorrent session carries as its
// user data, and the one text form of an info-hash.
#pragma once

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/info_hash.hpp>
#include <libtorrent/sha1_hash.hpp>
#include <libtorrent/torrent_handle.hpp>

#include <cstdint>
#include <map>
#include <string>

// The check mark of one file's row; new entries are index 0, not selected.
struct FileSelection {
    std::int64_t index = 0; // the file's index in the torrent
    bool selected = false;
};

struct TorrentUserData {
    std::int64_t id = 0;   // the torrent's TORRENTS.ID
    bool selected = false; // the check mark of the torrent's row
    // Per file, keyed by the file's index in the torrent (an entry's index is its key): two
    // files of one name in different folders are two entries.
    std::map<std::int64_t, FileSelection> files;
};

// Makes a fresh record with the given row id, not selected and without file
// selections. Records live until the process ends (also after their torrent was
// removed): the returned pointer stays valid for the life of the process.
TorrentUserData* CreateTorrentUserData(std::int64_t id);

// Stores a record as the typed user data of torrent parameters.
void SetTorrentUserData(libtorrent::add_torrent_params& params, TorrentUserData* record);

// The record a handle carries; null when it carries none (or one of another type).
TorrentUserData* GetTorrentUserData(const libtorrent::torrent_handle& handle);

// The 20 bytes of a v1 info-hash as 40 upper-case hexadecimal digits.
std::string HashToHex(const libtorrent::sha1_hash& hash);
// The v1 part of a torrent's info-hashes, as above; for a torrent without one, its v2
// info-hash cut to 20 bytes.
std::string HashToHex(const libtorrent::info_hash_t& hashes);
