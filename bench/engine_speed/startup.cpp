/*
 * Measures start-up with many stored torrents, using three child processes run one after another.
 * The first fills a Harrowmere database with complete small torrents and their resume data. The
 * second lets Harrowmere's session and engine load them. The third adds the same resume data
 * straight to a bare libtorrent session. Both measuring children report, as text, the seconds
 * until every torrent is in the session and seeding, the resident memory then and the idle CPU
 * share. RunStartup reads the reports back and prints them side by side with ratios.
 */
#include "startup.h"

#include "child.h"
#include "harrowmere_client.h"
#include "measures.h"
#include "peers.h"

#include "core/alerts.h"
#include "core/database.h"
#include "core/engine.h"
#include "core/session.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

namespace bench {

namespace lt = libtorrent;
namespace fs = std::filesystem;

namespace {

// The bound on every wait in SecondsUntil: a wait past it throws instead of keeping the child
// forever.
constexpr double kLoadLimitSeconds = 120;

fs::path DataFolder(const fs::path& storeFolder) {
    return storeFolder / "data";
}
fs::path ContentFolder(const fs::path& storeFolder) {
    return storeFolder / "Torrents";
}

// Runs one statement on Harrowmere's global database, binding `texts` to its parameters in order
// from 1, as SQLite numbers them.
void Execute(const char* sql, const std::vector<std::string>& texts = {}) {
    Statement statement(g_database, sql);
    for (std::size_t i = 0; i < texts.size(); ++i)
        statement.BindText(static_cast<int>(i + 1), texts[i]);
    if (!statement.Execute())
        throw std::runtime_error(std::string("cannot store: ") + sql);
}

// Seconds from `start` until `done` holds, asked every `interval`; throws when it never does.
double SecondsUntil(const std::function<bool()>& done, double start, const char* what,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(2)) {
    while (!done()) {
        if (Now() - start > kLoadLimitSeconds)
            throw std::runtime_error(std::string("never reached: ") + what);
        std::this_thread::sleep_for(interval);
    }
    return Now() - start;
}

// What both children measure once their torrents are in the session: until every torrent has
// left its start-up check and seeds, the resident memory then, and the CPU time of an idle
// stretch.
void MeasureRest(lt::session& session, int idleSeconds, double start, Report& report) {
    // Asks for the statuses of torrents that are not seeding; an empty answer means all are. It is
    // polled every 50 ms, not 2, since each call goes over every torrent.
    auto seeding = [&session] {
        return session
            .get_torrent_status([](const lt::torrent_status& status) {
                return status.state != lt::torrent_status::seeding;
            })
            .empty();
    };
    report["ready"] = std::to_string(
        SecondsUntil(seeding, start, "every torrent seeding", std::chrono::milliseconds(50)));
    // A pause before sampling, so work that follows the last torrent's seeding does not fall into
    // the resident figure or the idle stretch.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    report["rss"] = std::to_string(ResidentMiB());
    double cpuBefore = CpuSeconds();
    double idleStart = Now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    // CPU seconds over wall seconds, as a percentage: 0.3 s of CPU over a 60 s idle stretch gives
    // 0.5.
    report["cpu"] = std::to_string((CpuSeconds() - cpuBefore) / (Now() - idleStart) * 100);
}

struct Side {
    double session = 0, ready = 0, rss = 0, cpu = 0;
};

// Both measuring children write these four keys; Number parses each back from the report's text.
Side Read(const Report& report) {
    return {Number(report, "session"), Number(report, "ready"), Number(report, "rss"),
            Number(report, "cpu")};
}

} // namespace

int PrepareStoreChild(const fs::path& storeFolder, int torrents) {
    OpenHarrowmereStore(DataFolder(storeFolder), ContentFolder(storeFolder));
    fs::path torrentFiles = storeFolder / "torrent-files";
    fs::create_directories(torrentFiles);
    // One transaction around all the inserts, so a thousand rows cost one commit.
    Execute("BEGIN");
    for (int i = 0; i < torrents; ++i) {
        char name[32];
        // Each torrent has its own name and size (16384 + i bytes): torrent 3 is small-0003
        // holding a file.bin of 16387 bytes.
        std::snprintf(name, sizeof name, "small-%04d", i);
        fs::path content = fixtures::WritePayload(ContentFolder(storeFolder), name,
                                                  {{"file.bin", 16384u + static_cast<unsigned>(i)}},
                                                  static_cast<std::uint32_t>(i + 1));
        fixtures::MadeTorrent made =
            fixtures::MakeTorrent(content, torrentFiles / (std::string(name) + ".torrent"), {}, 0);
        // The row as Harrowmere keeps a complete torrent: its file, its hash and the resume
        // data of its last save, which carries the metadata too.
        lt::add_torrent_params params;
        params.ti = std::make_shared<lt::torrent_info>(made.torrentFile.string());
        params.info_hashes = params.ti->info_hashes();
        params.name = params.ti->name();
        params.save_path = ContentFolder(storeFolder).string();
        // Every piece is marked had, so the stored resume data describes a complete torrent with
        // nothing left to fetch.
        params.have_pieces.resize(params.ti->num_pieces(), true);
        std::string resume = ResumeDataText(lt::write_resume_data_buf(params));
        Execute("INSERT INTO TORRENTS (FILE, HASH, RD) VALUES (?, ?, ?)",
                {made.torrentFile.string(), made.infoHashHex, resume});
    }
    Execute("COMMIT");
    PrintReport({{"stored", std::to_string(torrents)}});
    return 0;
}

int HarrowmereStartupChild(const fs::path& storeFolder, int torrents, int idleSeconds) {
    OpenHarrowmereStore(DataFolder(storeFolder), ContentFolder(storeFolder));
    StartSession();
    // The clock starts after the store is open and the session made, so only the engine's load of
    // the stored rows is timed.
    double start = Now();
    enginetest::StartEngine(nullptr);
    Report report;
    auto count = static_cast<std::size_t>(torrents);
    report["session"] = std::to_string(SecondsUntil(
        [count] { return g_session->get_torrents().size() >= count; }, start, "in the session"));
    // The engine's list is timed from the same start, apart from the session's count, since it may
    // complete later.
    report["list"] = std::to_string(
        SecondsUntil([count] { return enginetest::HandleCount() >= count; }, start, "in the list"));
    MeasureRest(*g_session, idleSeconds, start, report);
    PrintReport(report);
    return 0;
}

int LibtorrentStartupChild(const fs::path& storeFolder, int torrents, int idleSeconds) {
    // The resume data is read and decoded before the clock starts: the floor is libtorrent's
    // own work on it.
    std::vector<std::vector<char>> resumeData;
    {
        sqlite::sqlite connection((DataFolder(storeFolder) / "Harrowmere/Harrowmere.db").c_str());
        Statement select(connection, "SELECT RD FROM TORRENTS");
        Row row;
        while (NextRow(select, row))
            resumeData.push_back(ResumeDataBytes(row["RD"]));
    }
    // No overrides: libtorrent's defaults on an ephemeral port, the floor.
    lt::session session(lt::session_params(PeerSettings("")));
    double start = Now();
    for (const std::vector<char>& bytes : resumeData)
        session.async_add_torrent(lt::read_resume_data(bytes));
    Report report;
    auto count = static_cast<std::size_t>(torrents);
    report["session"] = std::to_string(SecondsUntil(
        [&] { return session.get_torrents().size() >= count; }, start, "in the session"));
    MeasureRest(session, idleSeconds, start, report);
    PrintReport(report);
    return 0;
}

void RunStartup(const fs::path& folder, const StartupOptions& options) {
    fs::path store = folder / "store";
    std::string count = std::to_string(options.torrents);
    std::string idle = std::to_string(options.idleSeconds);
    RunChild({"--child", "prepare-store", store.string(), count});
    // The prepare child's writes are flushed here so their write-back does not land in the two
    // timed children.
    FlushFolder(folder);
    // Harrowmere runs first, then the floor, each in its own process over the same store, so
    // neither carries the other's memory.
    Report ours = RunChild({"--child", "harrowmere-startup", store.string(), count, idle});
    Report floor = RunChild({"--child", "libtorrent-startup", store.string(), count, idle});
    fs::remove_all(store);

    Side h = Read(ours), f = Read(floor);
    std::printf("\nStart-up with %d stored torrents (idle CPU over %d s):\n", options.torrents,
                options.idleSeconds);
    std::printf("  %-24s %14s %14s %10s %10s\n", "", "all in session", "all seeding", "resident",
                "idle CPU");
    std::printf("  %-24s %12.2f s %12.2f s %6.1f MiB %8.2f %%\n", "Harrowmere", h.session, h.ready,
                h.rss, h.cpu);
    std::printf("  %-24s %12.2f s %12.2f s %6.1f MiB %8.2f %%\n", "bare libtorrent (floor)",
                f.session, f.ready, f.rss, f.cpu);
    std::printf("  Harrowmere's engine list (what the window shows) complete after %.2f s\n",
                Number(ours, "list"));
    // Each ratio is Harrowmere over the floor: 1.20 s in session against 0.80 s prints 1.50x.
    std::printf("  Harrowmere / floor: in session %s, seeding %s, resident %s, idle CPU %s\n",
                Ratio(h.session / f.session).c_str(), Ratio(h.ready / f.ready).c_str(),
                Ratio(h.rss / f.rss).c_str(), Ratio(h.cpu / f.cpu).c_str());
    std::fflush(stdout);
}

} // namespace bench
