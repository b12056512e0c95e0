/*
 * Writes `count` v1 .torrent files, each describing one 256 KiB file in four pieces. The piece
 * hashes come from short texts, not from data, so every torrent has its own info-hash while no
 * content exists.
 */
#include "torrent_files.h"

#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>
#include <libtorrent/file_storage.hpp>
#include <libtorrent/hasher.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace bench {

namespace lt = libtorrent;

std::vector<std::filesystem::path> WriteTorrentFiles(const std::filesystem::path& folder,
                                                     std::size_t count) {
    constexpr int kPieceSize = 64 * 1024;
    constexpr int kPieces = 4;
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> paths;
    paths.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        lt::file_storage files;
        files.add_file("bench torrent " + std::to_string(i) + ".bin",
                       std::int64_t{kPieceSize} * kPieces);
        lt::create_torrent torrent(files, kPieceSize, lt::create_torrent::v1_only);
        for (int piece = 0; piece < kPieces; ++piece) {
            // For example, torrent 7, piece 2 hashes the text "7/2".
            const std::string seed = std::to_string(i) + "/" + std::to_string(piece);
            torrent.set_hash(lt::piece_index_t{piece}, lt::hasher(seed).final());
        }
        std::vector<char> bytes;
        lt::bencode(std::back_inserter(bytes), torrent.generate());
        std::string number = std::to_string(i);
        // Pads the number to five digits (42 becomes "00042"), so names sort in number order up to
        // 99999.
        number.insert(0, number.size() < 5 ? 5 - number.size() : 0, '0');
        paths.push_back(folder / ("bench-" + number + ".torrent"));
        std::ofstream(paths.back(), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return paths;
}

} // namespace bench
