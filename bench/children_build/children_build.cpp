// Benchmark: building the torrent list (Children) of a session that holds 1000 torrents,
// against the floor of asking each torrent for its status once. The build reads every
// torrent's status at most once, so it should cost no more than twice the floor.
//
// Usage: children_build [torrents] [rounds]     (defaults 1000 and 15)
// Prints the median time of both, their ratio, and whether the ratio is within 2 (exits 1 when
// it is not); for comparison also the time of sorting the torrents with TorrentNameLess, which
// reads two statuses per comparison. The session listens on 127.0.0.1 only and its torrents have no
// peers, so nothing leaves the machine.
#include "shell/main_window_lists.h"

#include "core/session.h"
#include "fixtures/torrent/loopback_settings.h"

#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/session_params.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace lt = libtorrent;
using Clock = std::chrono::steady_clock;

// The test sessions' loopback settings; nothing pops this session's alerts, so it asks for none.
lt::settings_pack LoopbackOnly() {
    lt::settings_pack pack = fixtures::LoopbackSettings();
    pack.set_int(lt::settings_pack::alert_mask, 0);
    return pack;
}

// A torrent of one 4 MiB file under a folder of the given name, with made-up piece hashes:
// nothing needs to exist on disk, and without peers it stays downloading.
std::shared_ptr<lt::torrent_info> MadeUpTorrent(const std::string& name, std::mt19937& random) {
    lt::file_storage files;
    files.add_file(name + "/data.bin", 4 * 1024 * 1024);
    lt::create_torrent creator(files, 256 * 1024, lt::create_torrent::v1_only);
    for (const lt::piece_index_t piece : files.piece_range()) {
        lt::sha1_hash hash;
        for (int i = 0; i < static_cast<int>(hash.size()); ++i)
            hash[i] = static_cast<std::uint8_t>(random() & 0xFF);
        creator.set_hash(piece, hash);
    }
    std::vector<char> bytes;
    lt::bencode(std::back_inserter(bytes), creator.generate());
    return std::make_shared<lt::torrent_info>(bytes, lt::from_span);
}

// Names in no particular order, mixed case, some sharing a prefix.
std::string NameOf(int number, std::mt19937& random) {
    static const char* const words[] = {"ubuntu", "Debian", "arch", "Fedora", "mint", "Alpine"};
    return std::string(words[random() % std::size(words)]) + " " +
           std::to_string(random() % 100000) + " #" + std::to_string(number);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int torrentCount = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    if (torrentCount <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: children_build [torrents] [rounds]\n");
        return 2;
    }

    const std::filesystem::path savePath =
        std::filesystem::temp_directory_path() / ("children_build-" + std::to_string(getpid()));
    g_session = std::make_shared<lt::session>(lt::session_params(LoopbackOnly()));
    std::mt19937 random(20240607);
    for (int i = 0; i < torrentCount; ++i) {
        lt::add_torrent_params params;
        params.ti = MadeUpTorrent(NameOf(i, random), random);
        params.save_path = savePath.string();
        params.flags &= ~(lt::torrent_flags::paused | lt::torrent_flags::auto_managed);
        g_session->add_torrent(std::move(params));
    }
    // Let every torrent settle in its downloading state before measuring.
    const std::vector<lt::torrent_handle> torrents = g_session->get_torrents();
    for (const lt::torrent_handle& torrent : torrents)
        while (torrent.status({}).state != lt::torrent_status::downloading)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::vector<double> floors, builds, filtered;
    std::size_t listed = 0, kept = 0;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        for (const lt::torrent_handle& torrent : torrents)
            static_cast<void>(torrent.status());
        floors.push_back(MillisecondsSince(start));

        start = Clock::now();
        listed = Children(u"")->Size();
        builds.push_back(MillisecondsSince(start));

        start = Clock::now();
        kept = Children(u"UBUNTU")->Size();
        filtered.push_back(MillisecondsSince(start));
    }
    g_torrentList.Get() = nullptr;

    std::vector<double> peers;
    for (int round = 0; round < std::max(1, rounds / 5); ++round) {
        std::vector<lt::torrent_handle> sorted = torrents;
        const Clock::time_point start = Clock::now();
        std::sort(sorted.begin(), sorted.end(), TorrentNameLess);
        peers.push_back(MillisecondsSince(start));
    }

    const double floor = Median(floors), build = Median(builds), filter = Median(filtered),
                 peer = Median(peers);
    std::printf("torrents in the session:                      %9zu\n", torrents.size());
    std::printf("floor, one status query per torrent:          %9.2f ms\n", floor);
    std::printf("Children build, no filter (%4zu rows):        %9.2f ms   ratio %.2f\n", listed,
                build, build / floor);
    std::printf("Children build, filter \"UBUNTU\" (%4zu rows): %9.2f ms   ratio %.2f\n", kept,
                filter, filter / floor);
    std::printf("peer: sort reading statuses per comparison:   %9.2f ms   ratio %.2f\n", peer,
                peer / floor);
    const bool within = build <= 2 * floor && filter <= 2 * floor;
    std::printf("%s: a build costs %s twice the floor\n", within ? "PASS" : "FAIL",
                within ? "no more than" : "more than");

    g_session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(savePath, ignored);
    return within ? 0 : 1;
}
