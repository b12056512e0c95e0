// A loopback swarm for the desktop tests, which drive the program from another language: a
// tracker and a seeding session on 127.0.0.1 that serve generated payloads.
//
//   loopback_swarm <folder> [hybrid:]<name>=<path>:<bytes>[,<path>:<bytes>...] ...
//
// A torrent is v1 only, or with "hybrid:" a hybrid torrent (libtorrent's default kind, whose
// files are padded to piece boundaries). Each torrent's payload is written below
// <folder>/seed/<name>/ and its .torrent (announcing to the tracker) to <folder>/<name>.torrent.
// Once everything seeds, one JSON object per torrent is printed on a line of its own (name,
// torrent, content, magnet, hash, files), then the line "ready". Commands on standard input, one a
// line: "limit <bytes per second>" sets the seeder's upload rate (0: unlimited) and answers "ok";
// "peers" answers "peers <n>", the number of peers the seeder is connected to; "quit" ends, and so
// does the end of the input.
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"
#include "fixtures/torrent/tracker.h"

#include <libtorrent/peer_class.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/torrent_status.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TorrentSpec {
    std::string name;
    std::vector<fixtures::PayloadFile> files;
    bool hybrid = false;
};

constexpr std::string_view kHybridPrefix = "hybrid:";

// "[hybrid:]<name>=<path>:<bytes>,<path>:<bytes>"; throws on anything else.
TorrentSpec ParseSpec(std::string text) {
    const bool hybrid = text.starts_with(kHybridPrefix);
    if (hybrid)
        text.erase(0, kHybridPrefix.size());
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw std::invalid_argument("expected <name>=<path>:<bytes>,...: " + text);
    TorrentSpec spec{text.substr(0, equals), {}, hybrid};
    std::stringstream list(text.substr(equals + 1));
    std::string entry;
    while (std::getline(list, entry, ',')) {
        const std::size_t colon = entry.rfind(':');
        if (colon == std::string::npos || colon == 0)
            throw std::invalid_argument("expected <path>:<bytes>: " + entry);
        spec.files.push_back({entry.substr(0, colon), std::stoull(entry.substr(colon + 1))});
    }
    if (spec.files.empty())
        throw std::invalid_argument("a torrent needs a file: " + text);
    return spec;
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

int ConnectedPeers(fixtures::Seeder& seeder) {
    int peers = 0;
    for (const libtorrent::torrent_handle& torrent : seeder.Session().get_torrents())
        peers += torrent.status().num_peers;
    return peers;
}

// The session's rate limit binds the global peer class only; peers on loopback are in the local
// class, which libtorrent leaves unlimited, so the limit is set on both.
void SetUploadLimit(fixtures::Seeder& seeder, int bytesPerSecond) {
    libtorrent::session& session = seeder.Session();
    libtorrent::settings_pack pack;
    pack.set_int(libtorrent::settings_pack::upload_rate_limit, bytesPerSecond);
    session.apply_settings(std::move(pack));
    libtorrent::peer_class_info local =
        session.get_peer_class(libtorrent::session::local_peer_class_id);
    local.upload_limit = bytesPerSecond;
    session.set_peer_class(libtorrent::session::local_peer_class_id, local);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: loopback_swarm <folder> <name>=<path>:<bytes>[,...] ...\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const std::filesystem::path seedFolder = folder / "seed";
        fixtures::Tracker tracker;
        fixtures::Seeder seeder;
        tracker.AddPeer(seeder.Port());
        for (int i = 2; i < argc; ++i) {
            const TorrentSpec spec = ParseSpec(argv[i]);
            const std::filesystem::path content =
                fixtures::WritePayload(seedFolder, spec.name, spec.files,
                                       1000 + static_cast<std::uint32_t>(i)); // i >= 2
            const std::filesystem::path torrentFile = folder / (spec.name + ".torrent");
            const fixtures::MadeTorrent made =
                spec.hybrid
                    ? fixtures::MakeHybridTorrent(content, torrentFile, {tracker.AnnounceUrl()})
                    : fixtures::MakeTorrent(content, torrentFile, {tracker.AnnounceUrl()});
            const std::string magnet =
                seeder.MagnetWithPeer(seeder.Seed(made.torrentFile, seedFolder), made.name);
            std::string files;
            for (const fixtures::PayloadFile& file : spec.files)
                files += std::string(files.empty() ? "" : ",") +
                         "{\"path\":" + JsonText(file.relativePath) +
                         ",\"size\":" + std::to_string(file.size) + "}";
            std::cout << "{\"name\":" << JsonText(made.name)
                      << ",\"torrent\":" << JsonText(made.torrentFile.string())
                      << ",\"content\":" << JsonText(content.string())
                      << ",\"magnet\":" << JsonText(magnet)
                      << ",\"hash\":" << JsonText(made.infoHashHex) << ",\"files\":[" << files
                      << "]}" << std::endl;
        }
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream command(line);
            std::string word;
            command >> word;
            if (word == "quit")
                break;
            int limit = 0;
            if (word == "limit" && command >> limit) {
                SetUploadLimit(seeder, limit);
                std::cout << "ok" << std::endl;
            } else if (word == "peers") {
                std::cout << "peers " << ConnectedPeers(seeder) << std::endl;
            } else if (!word.empty()) {
                std::cout << "unknown command: " << line << std::endl;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "loopback_swarm: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
