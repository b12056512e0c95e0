/*
 * Builds a set of tiny complete torrents. For each index it writes a 4 KiB file named "seed i"
 * into the payload folder, hashes it as a one-file v1 torrent rooted there, and writes the
 * bencoded result as "seed i.torrent" into the torrents folder. The .torrent paths come back in
 * index order, and a failed write throws std::runtime_error.
 */
#include "seeded_torrents.h"

#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

namespace lt = libtorrent;

// One piece per torrent: a file smaller than libtorrent's smallest piece.
constexpr int kPieceBytes = 16 * 1024;
constexpr std::size_t kFileBytes = 4 * 1024;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close so that a failure while flushing is caught too.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Content that differs from torrent to torrent (so do their pieces' hashes).
std::string Content(std::size_t number) {
    std::string bytes(kFileBytes, '\0');
    // Each number seeds its own linear congruential sequence, and each byte is the top 8 bits of
    // the advanced state.
    std::uint64_t state = number * 6364136223846793005u + 1442695040888963407u;
    for (char& byte : bytes) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        byte = static_cast<char>(state >> 56);
    }
    return bytes;
}

} // namespace

SeededTorrents MakeSeededTorrents(const std::filesystem::path& folder, std::size_t count) {
    SeededTorrents made;
    made.payloadFolder = folder / "payload";
    const std::filesystem::path torrents = folder / "torrents";
    std::filesystem::create_directories(made.payloadFolder);
    std::filesystem::create_directories(torrents);
    made.torrentFiles.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "seed " + std::to_string(i);
        WriteFile(made.payloadFolder / name, Content(i));
        lt::file_storage storage;
        // The name is relative, so set_piece_hashes below reads payloadFolder/name, the file just
        // written; the hashing must follow WriteFile.
        storage.add_file(name, static_cast<std::int64_t>(kFileBytes));
        lt::create_torrent creator(storage, kPieceBytes, lt::create_torrent::v1_only);
        lt::set_piece_hashes(creator, made.payloadFolder.string());
        std::string bytes;
        lt::bencode(std::back_inserter(bytes), creator.generate());
        const std::filesystem::path torrentFile = torrents / (name + ".torrent");
        WriteFile(torrentFile, bytes);
        made.torrentFiles.push_back(torrentFile);
    }
    return made;
}

} // namespace bench
