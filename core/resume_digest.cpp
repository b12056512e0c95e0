#include "core/resume_digest.h"

#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_info.hpp>

#include <string>
#include <type_traits>
#include <vector>

namespace lt = libtorrent;

namespace {

// The flags that resume data keeps (the others only steer the add itself).
constexpr lt::torrent_flags_t kStoredFlags =
    lt::torrent_flags::seed_mode | lt::torrent_flags::upload_mode | lt::torrent_flags::share_mode |
    lt::torrent_flags::apply_ip_filter | lt::torrent_flags::paused |
    lt::torrent_flags::auto_managed | lt::torrent_flags::super_seeding |
    lt::torrent_flags::sequential_download | lt::torrent_flags::stop_when_ready |
    lt::torrent_flags::disable_dht | lt::torrent_flags::disable_lsd |
    lt::torrent_flags::disable_pex;

// FNV-1a over everything added, each item preceded by its size so that neighbours cannot run
// into each other.
class Digest {
  public:
    void Bytes(const void* data, std::size_t size) {
        Raw(&size, sizeof size);
        Raw(data, size);
    }
    template <typename Number>
    requires std::is_arithmetic_v<Number>
    void Add(Number value) { Raw(&value, sizeof value); }
    void Add(const std::string& text) { Bytes(text.data(), text.size()); }
    // Only the bits inside the size: a bitfield's storage may hold anything past them. The
    // bits lie in order, the first in the high bit of the first byte.
    template <typename Bitfield> void AddBits(const Bitfield& bits) {
        const auto size = static_cast<std::size_t>(bits.size());
        Add(size);
        const auto* bytes = reinterpret_cast<const unsigned char*>(bits.data());
        if (size == 0 || bytes == nullptr)
            return;
        Raw(bytes, size / 8);
        if (size % 8 != 0)
            Add(static_cast<unsigned char>(bytes[size / 8] & (0xFF << (8 - size % 8))));
    }
    template <typename Item> void AddEach(const Item& items) {
        Add(items.size());
        for (const auto& item : items)
            AddItem(item);
    }
    std::uint64_t Value() const { return value_; }

  private:
    void Raw(const void* data, std::size_t size) {
        for (auto* byte = static_cast<const unsigned char*>(data); size > 0; --size, ++byte)
            value_ = (value_ ^ *byte) * 0x100000001b3ull;
    }
    void AddItem(const std::string& text) { Add(text); }
    void AddItem(int number) { Add(number); }
    void AddItem(lt::download_priority_t priority) { Add(static_cast<std::uint8_t>(priority)); }
    void AddItem(const lt::sha256_hash& hash) { Bytes(hash.data(), hash.size()); }
    void AddItem(bool bit) { Add(bit); }
    template <typename Inner> void AddItem(const std::vector<Inner>& items) { AddEach(items); }

    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

} // namespace

std::uint64_t ResumeDigest(const lt::add_torrent_params& params) {
    Digest digest;
    digest.Bytes(params.info_hashes.v1.data(), params.info_hashes.v1.size());
    digest.Bytes(params.info_hashes.v2.data(), params.info_hashes.v2.size());
    digest.Add(params.ti != nullptr); // the metadata, which never changes once there
    digest.Add(params.name);
    digest.Add(params.save_path);
    digest.Add(static_cast<int>(params.storage_mode));
    digest.Add(static_cast<std::uint64_t>(params.flags & kStoredFlags));
    digest.AddEach(params.trackers);
    digest.AddEach(params.tracker_tiers);
    digest.Add(params.trackerid);
    digest.AddEach(params.url_seeds);
    digest.AddEach(params.http_seeds);
    digest.Add(params.max_uploads);
    digest.Add(params.max_connections);
    digest.Add(params.upload_limit);
    digest.Add(params.download_limit);
    digest.AddEach(params.file_priorities);
    digest.AddEach(params.piece_priorities);
    digest.Add(params.renamed_files.size());
    for (const auto& [file, name] : params.renamed_files) {
        digest.Add(static_cast<int>(file));
        digest.Add(name);
    }
    digest.AddBits(params.have_pieces);
    // Kept by libtorrent only for a torrent in seed mode (reading resume data fills it in for
    // any torrent).
    if (params.flags & lt::torrent_flags::seed_mode)
        digest.AddBits(params.verified_pieces);
    digest.Add(params.unfinished_pieces.size());
    for (const auto& [piece, blocks] : params.unfinished_pieces) {
        digest.Add(static_cast<int>(piece));
        digest.AddBits(blocks);
    }
    digest.AddEach(params.merkle_trees);
    digest.AddEach(params.merkle_tree_mask);
    digest.AddEach(params.verified_leaf_hashes);
    return digest.Value();
}

StoredResume DescribeResumeData(const lt::add_torrent_params& params) {
    return {ResumeDigest(params), params.total_uploaded, params.total_downloaded};
}
