/*
 * Measures BitTorrent downloads from a seeder on loopback that lives in this process, with each
 * client in a process of its own. RunDownloads builds one tracker and seeder that every size
 * shares. For each size RunSize writes a payload, makes a torrent and seeds it, then RunFirstData
 * does the same against a second seeder with uTP turned off. Both drive RoundRobin, which calls
 * Measure once per client and run and folds each Measured into one Figures per client. The print
 * steps take medians and set each client against the first one. The two child entry points run in
 * the spawned processes and report through Follow, which polls a torrent handle until the download
 * is done.
 */
#include "download.h"

#include "child.h"
#include "harrowmere_client.h"
#include "measures.h"
#include "private_network.h"
#include "program.h"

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
#include <optional>
#include <thread>

namespace bench {

namespace lt = libtorrent;
namespace fs = std::filesystem;

namespace {

// Limit on one download. Follow in a child stops itself here, and RunSize also passes it as a
// yardstick's limit. 900 s is fifteen minutes.
constexpr double kDownloadLimitSeconds = 900;
// A yardstick that has no data from the TCP-only seeder by then shows none: transmission-daemon
// at times took none from it in many minutes.
constexpr double kFirstDataLimitSeconds = 120;

// Follows one download from `start` until its torrent is complete, noting the transports of
// its peer connections; reports seconds, transports, whether it finished and the CPU seconds
// the process spent meanwhile.
Report Follow(const std::function<lt::torrent_handle()>& torrent, double start) {
    // CPU is counted from here, so the cpu entry covers only the following loop, not the set-up
    // done before Follow was called.
    double cpuStart = CpuSeconds();
    // The transport flags stay set once seen, so "via" names every transport used during the run,
    // not only the last one.
    bool utp = false, tcp = false, finished = false;
    // Starting at 0 makes the first pass read the peer list at once.
    double nextPeerLook = 0;
    // The limit is measured from the caller's `start`, not from entry. On a time-out the loop ends
    // with `finished` still false.
    while (Now() - start < kDownloadLimitSeconds) {
        // The handle is fetched again on every pass because the supplier may return an invalid
        // handle until the torrent exists, for example before the engine has added it.
        lt::torrent_handle handle = torrent();
        if (handle.is_valid()) {
            lt::torrent_status status = handle.status();
            // Either test ends the loop, so a torrent reported as seeding counts as done even
            // without is_finished.
            if (status.is_finished || status.state == lt::torrent_status::seeding) {
                finished = true;
                break;
            }
            // The peer list is read at most once per 0.2 s, while the status is polled every 5 ms.
            if (Now() >= nextPeerLook) {
                std::vector<lt::peer_info> peers;
                handle.get_peer_info(peers);
                for (const lt::peer_info& peer : peers) {
                    // Connections still connecting or in handshake are skipped, so a uTP attempt
                    // that never completes, as against the TCP-only seeder, does not count as uTP.
                    if (!(peer.flags & (lt::peer_info::connecting | lt::peer_info::handshake)))
                        (peer.flags & lt::peer_info::utp_socket ? utp : tcp) = true;
                }
                nextPeerLook = Now() + 0.2;
            }
        }
        // The 5 ms sleep bounds the resolution of the reported seconds to about 5 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double seconds = Now() - start;
    double cpu = CpuSeconds() - cpuStart;
    // For example, utp true and tcp false give "uTP", and neither gives "none".
    std::string via = utp && tcp ? "uTP+TCP" : utp ? "uTP" : tcp ? "TCP" : "none";
    return {{"seconds", std::to_string(seconds)},
            {"via", via},
            {"finished", finished ? "1" : "0"},
            {"cpu", std::to_string(cpu)}};
}

// A seeder listens on the address every client takes peers at (see kSeederAddress).
void ListenForAll(lt::settings_pack& pack) {
    // Port 0 lets the system pick a free port, which the caller then hands to the tracker through
    // Port().
    pack.set_str(lt::settings_pack::listen_interfaces, std::string(kSeederAddressText) + ":0");
}

// One program measured: Harrowmere or a libtorrent session in a child process of this
// executable, or a yardstick.
struct Client {
    std::string title;
    std::vector<std::string> childArguments; // the child's, before the torrent and folder
    // Set only for an outside program. Its childArguments stay empty, and Measure runs the
    // yardstick instead of a child of this executable.
    std::optional<DownloadYardstick> yardstick;
};

// One download by one client, as the benchmark saw it from outside: seconds from the start of
// its process to done, to its first data on disk, and the CPU seconds of its whole process.
struct Measured {
    bool finished = false;
    double seconds = 0;
    // -1 means no first data was seen, and RoundRobin keeps only values of 0 or more.
    double firstData = -1;
    double cpu = 0;
    std::string via = "?"; // transports of its connections, where it tells
};

// Creates both folders, then starts the clock and a FirstDataWatch on `target` at the same instant
// and runs the client until its process ends. For a child the seconds are taken here, from before
// its process started, so process start-up is included. Its CPU comes from the child's own
// "process_cpu" report entry.
Measured Measure(const Client& client, const fs::path& torrentFile, const fs::path& target,
                 const fs::path& work, double limitSeconds) {
    fs::create_directories(target);
    fs::create_directories(work);
    Measured measured;
    double start = Now();
    // The watch starts before the client so that an early first write is not missed, and it is
    // read back only after the run has ended.
    FirstDataWatch watch(target, start);
    if (client.yardstick) {
        ProgramRun run = client.yardstick->prepare(torrentFile, target, work);
        ProgramResult result = RunProgram(run, work / "output.log", start, limitSeconds);
        // A yardstick reports no transports, so its via stays "?".
        measured = {result.finished, result.seconds, -1, result.cpu, "?"};
    } else {
        std::vector<std::string> arguments{"--child"};
        arguments.insert(arguments.end(), client.childArguments.begin(),
                         client.childArguments.end());
        arguments.push_back(torrentFile.string());
        arguments.push_back(target.string());
        // Only the program's own child gets a third folder for its data store. The order must
        // match RunAsChild: --child harrowmere-download <torrent> <target> <data>.
        if (client.childArguments.front() == "harrowmere-download")
            arguments.push_back((work / "harrowmere-data").string());
        Report report = RunChild(arguments);
        // No limit is passed to a child, so `limitSeconds` binds only yardsticks. A child's own
        // Follow stops at kDownloadLimitSeconds.
        measured = {report["finished"] == "1", Now() - start, -1, Number(report, "process_cpu"),
                    report["via"]};
    }
    measured.firstData = watch.Seconds();
    return measured;
}

// The program's own client is always at index 0, which RunSize and RunFirstData take as "ours".
// Yardsticks follow in installed order, then the libtorrent peers.
std::vector<Client> Clients(const DownloadOptions& options) {
    std::vector<Client> clients{{"Harrowmere", {"harrowmere-download"}, {}}};
    for (const DownloadYardstick& yardstick : options.yardsticks)
        clients.push_back({yardstick.title, {}, yardstick});
    for (const Peer& peer : options.peers)
        clients.push_back({peer.title, {"libtorrent-download", peer.overrides}, {}});
    return clients;
}

// Totals for one client over all runs of one test. `rates`, `cpu` and `seederCpu` gain one entry
// per finished run. `firstData` may also hold entries from unfinished runs that saw data.
struct Figures {
    std::vector<double> rates;     // MiB/s of each finished run
    std::vector<double> cpu;       // the client's CPU seconds per GiB, each finished run
    std::vector<double> firstData; // seconds to the first data, each run that had it
    std::vector<double> seederCpu; // the seeder's
    // Number of runs per transport text, for example {"TCP": 1, "uTP": 2}.
    std::map<std::string, int> via;
    // Summed differences of a system-wide counter, so it includes drops of any other UDP user
    // during the runs.
    std::uint64_t drops = 0;
    int unfinished = 0;
};

// The map is ordered by key, so {"TCP": 1, "uTP": 2} gives "TCP x1, uTP x2", because 'T' sorts
// before 'u'.
std::string ViaText(const Figures& figures) {
    std::string text;
    for (const auto& [via, count] : figures.via)
        text += (text.empty() ? "" : ", ") + via + " x" + std::to_string(count);
    return text;
}

// Formats the median, or "  none" when the client never saw data.
std::string Seconds(const std::vector<double>& values) {
    if (values.empty())
        return "  none";
    char text[32];
    std::snprintf(text, sizeof text, "%5.2f s", Median(values));
    return text;
}

// Runs every client `runs` times round robin on the torrent, in `folder`; a yardstick at most
// `limitSeconds` each time.
std::vector<Figures> RoundRobin(const fs::path& folder, const std::vector<Client>& clients,
                                const fs::path& torrentFile, std::uint64_t sizeMiB, int runs,
                                double limitSeconds, std::vector<double>* fsyncRates) {
    // Kept parallel to `clients`: figures[i] belongs to clients[i].
    std::vector<Figures> figures(clients.size());
    // For example, 256 MiB is 0.25 GiB, so 2 CPU seconds become 8 s/GiB.
    double gib = static_cast<double>(sizeMiB) / 1024;
    for (int run = 0; run < runs; ++run) {
        if (fsyncRates) {
            FlushFolder(folder);
            // One fsync probe per round, before the clients, of as many bytes as the payload: 256
            // << 20 gives 268435456 bytes.
            fsyncRates->push_back(FsyncWriteRate(folder, sizeMiB << 20));
        }
        for (std::size_t i = 0; i < clients.size(); ++i) {
            fs::path target = folder / "download";
            fs::path work = folder / "work";
            // Flushed before each client, so dirty pages left by the previous run are written out
            // then and not during this one.
            FlushFolder(folder);
            std::uint64_t dropsBefore = UdpReceiveBufferDrops();
            double seederCpu = CpuSeconds(); // this process is the seeder and the tracker
            Measured measured = Measure(clients[i], torrentFile, target, work, limitSeconds);
            // The difference is this whole process's CPU over the run: seeder, tracker and the
            // wait for the client.
            seederCpu = CpuSeconds() - seederCpu;
            figures[i].drops += UdpReceiveBufferDrops() - dropsBefore;
            // Both folders are removed after every run, so each run downloads into an empty
            // folder.
            fs::remove_all(target);
            fs::remove_all(work);
            // First data and transports are recorded even for runs that did not finish.
            if (measured.firstData >= 0)
                figures[i].firstData.push_back(measured.firstData);
            ++figures[i].via[measured.via];
            if (!measured.finished) {
                ++figures[i].unfinished;
                std::fprintf(stderr, "  run %d %-24s did not finish in %.0f s\n", run + 1,
                             clients[i].title.c_str(), measured.seconds);
                // Unfinished runs add no rate or CPU, so medians come only from finished runs. A
                // client with none gets Median's 0.
                continue;
            }
            // For example, 1024 MiB in 8 s is 128 MiB/s.
            figures[i].rates.push_back(static_cast<double>(sizeMiB) / measured.seconds);
            figures[i].cpu.push_back(measured.cpu / gib);
            figures[i].seederCpu.push_back(seederCpu / gib);
            std::fprintf(
                stderr, "  run %d %-24s %7.1f MiB/s, CPU %5.1f s/GiB, first data %s via %s\n",
                run + 1, clients[i].title.c_str(), figures[i].rates.back(), figures[i].cpu.back(),
                Seconds({measured.firstData}).c_str(), measured.via.c_str());
        }
    }
    return figures;
}

// Seeds one payload of `sizeMiB` from folder/seed on the shared seeder and runs the round robin
// with the fsync probe. It then stops seeding and deletes the seed before printing, so the next
// size starts clean.
void RunSize(const fs::path& folder, std::uint64_t sizeMiB, const DownloadOptions& options,
             fixtures::Seeder& seeder, const fixtures::Tracker& tracker) {
    std::string name = "payload-" + std::to_string(sizeMiB) + "MiB";
    fs::path seedFolder = folder / "seed";
    std::uint64_t bytes = sizeMiB << 20;
    fs::path content = fixtures::WritePayload(seedFolder, name, {{"payload.bin", bytes}});
    fixtures::MadeTorrent made = fixtures::MakeTorrent(content, folder / (name + ".torrent"),
                                                       {tracker.AnnounceUrl()}, /*pieceSize=*/0);
    lt::torrent_handle seeded = seeder.Seed(made.torrentFile, seedFolder);

    std::vector<Client> clients = Clients(options);
    std::vector<double> fsyncRates;
    std::vector<Figures> figures = RoundRobin(folder, clients, made.torrentFile, sizeMiB,
                                              options.runs, kDownloadLimitSeconds, &fsyncRates);
    // Removed from the shared seeder so that the next size's torrent is the only one it seeds.
    seeder.Session().remove_torrent(seeded);
    fs::remove_all(seedFolder);

    std::printf("\nDownload of %llu MiB from a loopback seeder speaking TCP and uTP, median of "
                "%d runs (time from the start of the client's process; CPU of its whole "
                "process):\n",
                static_cast<unsigned long long>(sizeMiB), options.runs);
    // fsyncRates holds one probe per round.
    double fsyncRate = Median(fsyncRates);
    std::printf("  %-24s %8.1f MiB/s\n", "fsync'd write rate", fsyncRate);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const Figures& f = figures[i];
        std::printf(
            "  %-24s %8.1f MiB/s  CPU %5.1f s/GiB  first data %s  via %s; UDP "
            "receive-buffer drops %llu; seeder's CPU %.1f s/GiB%s\n",
            clients[i].title.c_str(), Median(f.rates), Median(f.cpu), Seconds(f.firstData).c_str(),
            ViaText(f).c_str(), static_cast<unsigned long long>(f.drops), Median(f.seederCpu),
            f.unfinished ? (", " + std::to_string(f.unfinished) + " unfinished").c_str() : "");
    }
    // Index 0 is the program's own client by Clients' order. If it finished no run, Median gives 0
    // and so does every ratio.
    double ours = Median(figures[0].rates);
    double ourCpu = Median(figures[0].cpu);
    std::printf("  Harrowmere / fsync'd write rate: %s\n", Ratio(ours / fsyncRate).c_str());
    for (std::size_t i = 1; i < clients.size(); ++i) {
        // Clients with no finished run are left out, which avoids dividing by Median's 0.
        if (figures[i].rates.empty())
            continue;
        double rate = ours / Median(figures[i].rates);
        double cpu = ourCpu / Median(figures[i].cpu);
        // Only the yardstick picked by its program name is held to goals: a rate ratio of at least
        // 1.0 and a CPU ratio of at most 1.5. The others print bare ratios.
        bool aria2 = clients[i].yardstick && clients[i].yardstick->program == "aria2c";
        std::printf("  Harrowmere / %-18s rate %s, CPU per GiB %s\n", clients[i].title.c_str(),
                    aria2 ? Goal(rate, 1.0).c_str() : Ratio(rate).c_str(),
                    aria2 ? Goal(cpu, 1.5, /*atMost=*/true).c_str() : Ratio(cpu).c_str());
    }
    std::fflush(stdout);
}

// Time to first data from a seeder that accepts only TCP: a client that tries uTP first waits
// for its time-out before the TCP attempt.
void RunFirstData(const fs::path& folder, const DownloadOptions& options) {
    // This tracker and seeder exist beside those of RunDownloads, which are still alive. Each
    // seeder listens on its own system-picked port, and only this seeder is announced on this
    // tracker.
    fixtures::Tracker tracker;
    fixtures::Seeder seeder([&options](lt::settings_pack& pack) {
        ListenForAll(pack);
        ApplyOverrides(options.seederSettings, pack);
        // Both directions are off, so the seeder neither accepts nor opens uTP connections and
        // clients must fall back to TCP.
        pack.set_bool(lt::settings_pack::enable_incoming_utp, false);
        pack.set_bool(lt::settings_pack::enable_outgoing_utp, false);
    });
    tracker.AddPeer(seeder.Port(), kSeederAddress);
    // A small payload, since only the time to first data is compared here.
    constexpr std::uint64_t kSizeMiB = 16;
    fs::path seedFolder = folder / "seed";
    fs::path content =
        fixtures::WritePayload(seedFolder, "first-data", {{"payload.bin", kSizeMiB << 20}});
    fixtures::MadeTorrent made = fixtures::MakeTorrent(content, folder / "first-data.torrent",
                                                       {tracker.AnnounceUrl()}, /*pieceSize=*/0);
    seeder.Seed(made.torrentFile, seedFolder);

    std::vector<Client> clients = Clients(options);
    // Passing nullptr skips the fsync probe, and kFirstDataLimitSeconds bounds each yardstick run.
    std::vector<Figures> figures = RoundRobin(folder, clients, made.torrentFile, kSizeMiB,
                                              options.runs, kFirstDataLimitSeconds, nullptr);

    std::printf("\nTime to first data from a loopback seeder speaking only TCP (%llu MiB), "
                "median of %d runs, from the start of the client's process:\n",
                static_cast<unsigned long long>(kSizeMiB), options.runs);
    for (std::size_t i = 0; i < clients.size(); ++i)
        std::printf("  %-24s first data %s  via %s\n", clients[i].title.c_str(),
                    Seconds(figures[i].firstData).c_str(), ViaText(figures[i]).c_str());
    // If the program's own client saw no first data, Median returns 0 and the differences are
    // measured from 0.
    double ours = Median(figures[0].firstData);
    for (std::size_t i = 1; i < clients.size(); ++i) {
        if (figures[i].firstData.empty())
            continue;
        // A positive difference means our client was slower. For example, 1.20 - 0.90 = +0.30 s
        // meets the 0.50 s goal.
        double difference = ours - Median(figures[i].firstData);
        bool aria2 = clients[i].yardstick && clients[i].yardstick->program == "aria2c";
        std::printf(
            "  Harrowmere - %-18s %+.2f s%s\n", clients[i].title.c_str(), difference,
            aria2 ? (difference <= 0.5 ? " (goal <= +0.50 s: met)" : " (goal <= +0.50 s: missed)")
                  : "");
    }
    std::fflush(stdout);
}

} // namespace

// Prints the kernel's socket receive-buffer ceiling as context for the UDP drop counts. It then
// runs every size against one shared seeder, each in a folder removed afterwards, and last the
// TCP-only first-data test.
void RunDownloads(const fs::path& folder, const DownloadOptions& options) {
    std::printf("net.core.rmem_max %llu bytes: the most receive buffer a socket is granted\n",
                static_cast<unsigned long long>(KernelReceiveBufferMax()));
    fixtures::Tracker tracker;
    fixtures::Seeder seeder([&options](lt::settings_pack& pack) {
        ListenForAll(pack);
        ApplyOverrides(options.seederSettings, pack);
    });
    // The tracker hands every client this seeder's address and port.
    tracker.AddPeer(seeder.Port(), kSeederAddress);
    for (std::uint64_t size : options.sizesMiB) {
        fs::path sizeFolder = folder / ("size-" + std::to_string(size));
        fs::create_directories(sizeFolder);
        RunSize(sizeFolder, size, options, seeder, tracker);
        fs::remove_all(sizeFolder);
    }
    fs::path firstDataFolder = folder / "first-data";
    fs::create_directories(firstDataFolder);
    RunFirstData(firstDataFolder, options);
    fs::remove_all(firstDataFolder);
}

// The order matters. The store and its environment are set before the session and engine start,
// and the clock starts just before the torrent is added, so set-up is not counted in Follow's
// seconds.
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
            // The handle stays invalid until the engine has added the torrent, and Follow waits
            // that out by fetching again each pass.
            std::vector<lt::torrent_handle> torrents = g_session->get_torrents();
            return torrents.empty() ? lt::torrent_handle() : torrents.front();
        },
        start));
    // The caller in main flushes stdout and leaves with _Exit instead of returning through normal
    // teardown.
    return 0;
}

int LibtorrentDownloadChild(const std::string& overrides, const fs::path& torrentFile,
                            const fs::path& downloadFolder) {
    // A bare libtorrent session with PeerSettings built from the overrides text; it is not stored
    // in the program's data store.
    lt::session session(lt::session_params(PeerSettings(overrides)));
    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(torrentFile.string());
    params.save_path = downloadFolder.string();
    double start = Now();
    lt::torrent_handle handle = session.add_torrent(std::move(params));
    // The handle from add_torrent is valid at once, so the supplier returns that same handle every
    // pass.
    PrintReport(Follow([&handle] { return handle; }, start));
    return 0;
}

} // namespace bench
