#include "core/torrent_record.h"

#include <libtorrent/client_data.hpp>

#include <deque>
#include <memory>
#include <mutex>
#include <system_error>

namespace {

// Owner of every record made: records are never freed while the process runs,
// because handles (also of removed torrents) may still point at them.
struct RecordStore {
    std::mutex mutex;
    std::deque<std::unique_ptr<TorrentUserData>> records;
};

RecordStore& Records() {
    static RecordStore store;
    return store;
}

} // namespace

TorrentUserData* CreateTorrentUserData(std::int64_t id) {
    auto record = std::make_unique<TorrentUserData>();
    record->id = id;
    RecordStore& store = Records();
    std::lock_guard<std::mutex> hold(store.mutex);
    store.records.push_back(std::move(record));
    return store.records.back().get();
}

void SetTorrentUserData(libtorrent::add_torrent_params& params, TorrentUserData* record) {
    params.userdata = libtorrent::client_data_t(record);
}

TorrentUserData* GetTorrentUserData(const libtorrent::torrent_handle& handle) {
    // A handle whose torrent has left the session throws instead of answering.
    try {
        if (!handle.is_valid())
            return nullptr;
        return handle.userdata().get<TorrentUserData>();
    } catch (const std::system_error&) {
        return nullptr;
    }
}

std::string HashToHex(const libtorrent::sha1_hash& hash) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(hash.size() * 2);
    for (std::size_t i = 0; i < hash.size(); ++i) {
        const auto byte =
            static_cast<unsigned char>(hash[static_cast<libtorrent::sha1_hash::index_type>(i)]);
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

std::string HashToHex(const libtorrent::info_hash_t& hashes) {
    // A torrent with only a v2 info-hash has an all-zero v1 part; it is known by its v2 hash
    // cut to 20 bytes instead, so that two such torrents never share one text.
    return HashToHex(hashes.has_v1() ? hashes.v1 : hashes.get_best());
}
