#include "download.h"

#include "child.h"
#include "harrowmere_client.h"
#include "measures.h"

#include "core/session.h"
#include "core/text.h"
#include "core/torrents.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"
#include "fixtures/torrent/tracker.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/peer_info.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <thread>

namespace bench {

namespace lt = libtorrent;
namespace fs = std::filesystem;

namespace {

constexpr double kDownloadLimitSeconds = 900;

// Follows one download from `start` until its torrent is complete, noting the transports of
// its peer connections; reports seconds, transports, whether it finished and the CPU seconds
// the process spent meanwhile.
Report Follow(const std::function<lt::torrent_handle()>& torrent, double start) {
    double cpuStart = CpuSeconds();
    bool utp = false, tcp = false, finished = false;
    double nextPeerLook = 0;
    while (Now() - start < kDownloadLimitSeconds) {
        lt::torrent_handle handle = torrent();
        if (handle.is_valid()) {
            lt::torrent_status status = handle.status();
            if (status.is_finished || status.state == lt::torrent_status::seeding) {
                finished = true;
                break;
            }
            if (Now() >= nextPeerLook) {
                std::vector<lt::peer_info> peers;
                handle.get_peer_info(peers);
                for (const lt::peer_info& peer : peers) {
                    if (!(peer.flags & (lt::peer_info::connecting | lt::peer_info::handshake)))
                        (peer.flags & lt::peer_info::utp_socket ? utp : tcp) = true;
                }
                nextPeerLook = Now() + 0.2;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double seconds = Now() - start;
    double cpu = CpuSeconds() - cpuStart;
    std::string via = utp && tcp ? "uTP+TCP" : utp ? "uTP" : tcp ? "TCP" : "none";
    return {{"seconds", std::to_string(seconds)},
            {"via", via},
            {"finished", finished ? "1" : "0"},
            {"cpu", std::to_string(cpu)}};
}

struct Client {
    std::string title;
    std::vector<std::string> arguments; // the child's, before the torrent and folder
};

struct Figures {
    std::vector<double> rates;     // MiB/s of each run
    std::vector<double> cpu;       // the client's CPU seconds per GiB, each run
    std::vector<double> seederCpu; // the seeder's
    std::map<std::string, int> via;
    std::uint64_t drops = 0;
};

void PrintLine(const char* title, double rate, const std::string& note) {
    std::printf("  %-26s %8.1f MiB/s  %s\n", title, rate, note.c_str());
}

std::string ViaText(const Figures& figures) {
    std::string text;
    for (const auto& [via, count] : figures.via)
        text += (text.empty() ? "" : ", ") + via + " x" + std::to_string(count);
    return text;
}

void RunSize(const fs::path& folder, std::uint64_t sizeMiB, const DownloadOptions& options,
             fixtures::Seeder& seeder, const fixtures::Tracker& tracker) {
    std::string name = "payload-" + std::to_string(sizeMiB) + "MiB";
    fs::path seedFolder = folder / "seed";
    std::uint64_t bytes = sizeMiB << 20;
    fs::path content = fixtures::WritePayload(seedFolder, name, {{"payload.bin", bytes}});
    fixtures::MadeTorrent made = fixtures::MakeTorrent(content, folder / (name + ".torrent"),
                                                       {tracker.AnnounceUrl()}, /*pieceSize=*/0);
    lt::torrent_handle seeded = seeder.Seed(made.torrentFile, seedFolder);

    std::vector<Client> clients{{"Harrowmere", {"harrowmere-download"}}};
    for (const Peer& peer : options.peers)
        clients.push_back({peer.title, {"libtorrent-download", peer.overrides}});

    std::vector<double> fsyncRates;
    std::vector<Figures> figures(clients.size());
    for (int run = 0; run < options.runs; ++run) {
        FlushFolder(folder);
        fsyncRates.push_back(FsyncWriteRate(folder, bytes));
        for (std::size_t i = 0; i < clients.size(); ++i) {
            fs::path target = folder / "download";
            fs::create_directories(target);
            FlushFolder(folder);
            std::vector<std::string> arguments{"--child"};
            arguments.insert(arguments.end(), clients[i].arguments.begin(),
                             clients[i].arguments.end());
            arguments.push_back(made.torrentFile.string());
            arguments.push_back(target.string());
            if (i == 0)
                arguments.push_back((folder / "harrowmere-data").string());
            std::uint64_t dropsBefore = UdpReceiveBufferDrops();
            double seederCpu = CpuSeconds(); // this process is the seeder and the tracker
            Report report = RunChild(arguments);
            seederCpu = CpuSeconds() - seederCpu;
            figures[i].drops += UdpReceiveBufferDrops() - dropsBefore;
            fs::remove_all(target);
            fs::remove_all(folder / "harrowmere-data");
            if (report["finished"] != "1")
                throw std::runtime_error(clients[i].title + " did not finish " + name);
            figures[i].rates.push_back(static_cast<double>(sizeMiB) / Number(report, "seconds"));
            double gib = static_cast<double>(sizeMiB) / 1024;
            figures[i].cpu.push_back(Number(report, "cpu") / gib);
            figures[i].seederCpu.push_back(seederCpu / gib);
            ++figures[i].via[report["via"]];
            std::fprintf(stderr, "  run %d %-24s %7.1f MiB/s via %s\n", run + 1,
                         clients[i].title.c_str(), figures[i].rates.back(), report["via"].c_str());
        }
    }
    seeder.Session().remove_torrent(seeded);
    fs::remove_all(seedFolder);

    std::printf("\nDownload of %llu MiB from a loopback seeder, median of %d runs:\n",
                static_cast<unsigned long long>(sizeMiB), options.runs);
    double fsyncRate = Median(fsyncRates);
    PrintLine("fsync'd write rate", fsyncRate, "");
    for (std::size_t i = 0; i < clients.size(); ++i) {
        char cpu[96];
        std::snprintf(cpu, sizeof cpu, "; CPU s/GiB %.1f, seeder's %.1f", Median(figures[i].cpu),
                      Median(figures[i].seederCpu));
        std::string note = "via " + ViaText(figures[i]) + "; UDP receive-buffer drops " +
                           std::to_string(figures[i].drops) + cpu;
        PrintLine(clients[i].title.c_str(), Median(figures[i].rates), note);
    }
    double ours = Median(figures[0].rates);
    std::printf("  Harrowmere / fsync'd write rate: %s\n", Goal(ours / fsyncRate, 0.5).c_str());
    for (std::size_t i = 1; i < clients.size(); ++i) {
        double ratio = ours / Median(figures[i].rates);
        double goal = options.peers[i - 1].goal;
        std::printf("  Harrowmere / %s: %s\n", clients[i].title.c_str(),
                    goal > 0 ? Goal(ratio, goal).c_str() : Ratio(ratio).c_str());
    }
    std::fflush(stdout);
}

} // namespace

void RunDownloads(const fs::path& folder, const DownloadOptions& options) {
    std::printf("net.core.rmem_max %llu bytes: the most receive buffer a socket is granted\n",
                static_cast<unsigned long long>(KernelReceiveBufferMax()));
    fixtures::Tracker tracker;
    fixtures::Seeder seeder(
        [&options](lt::settings_pack& pack) { ApplyOverrides(options.seederSettings, pack); });
    tracker.AddPeer(seeder.Port());
    for (std::uint64_t size : options.sizesMiB) {
        fs::path sizeFolder = folder / ("size-" + std::to_string(size));
        fs::create_directories(sizeFolder);
        RunSize(sizeFolder, size, options, seeder, tracker);
        fs::remove_all(sizeFolder);
    }
}

int HarrowmereDownloadChild(const fs::path& torrentFile, const fs::path& downloadFolder,
                            const fs::path& dataFolder) {
    OpenHarrowmereStore(dataFolder, downloadFolder);
    StartSession();
    enginetest::StartEngine(nullptr);
    std::u16string path;
    Utf8ToWide(path, torrentFile.c_str());
    double start = Now();
    // As the window's "add a .torrent" does: the row is stored and the engine adds it.
    AddTorrentFile(path.c_str(), /*notifyRunning=*/false, /*fromHandOver=*/false);
    PrintReport(Follow(
        [] {
            std::vector<lt::torrent_handle> torrents = g_session->get_torrents();
            return torrents.empty() ? lt::torrent_handle() : torrents.front();
        },
        start));
    return 0;
}

int LibtorrentDownloadChild(const std::string& overrides, const fs::path& torrentFile,
                            const fs::path& downloadFolder) {
    lt::session session(lt::session_params(PeerSettings(overrides)));
    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(torrentFile.string());
    params.save_path = downloadFolder.string();
    double start = Now();
    lt::torrent_handle handle = session.add_torrent(std::move(params));
    PrintReport(Follow([&handle] { return handle; }, start));
    return 0;
}

} // namespace bench
