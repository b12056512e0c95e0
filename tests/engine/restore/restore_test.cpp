// The engine's start-up load: every stored torrent comes back from its row.
#include "core/alerts.h"
#include "core/engine.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/torrent_record.h"
#include "core/torrents.h"
#include "engine/support/alert_wait.h"
#include "engine/support/engine_harness.h"
#include "engine/support/test_window.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"

#include <gtest/gtest.h>
#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/alert_types.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>

namespace {

namespace lt = libtorrent;
using namespace enginetest;

// Resume data of a torrent that is `made`, with or without its info dictionary.
std::string ResumeText(const fixtures::MadeTorrent& made, bool withInfo, const std::string& dir) {
    lt::add_torrent_params params;
    auto info = std::make_shared<lt::torrent_info>(made.torrentFile.string());
    params.info_hashes = info->info_hashes();
    params.name = info->name();
    params.save_path = dir;
    if (withInfo)
        params.ti = info;
    return ResumeDataText(lt::write_resume_data_buf(params));
}

struct Stored {
    fixtures::MadeTorrent made;
    std::string magnet;
};

Stored MakeStored(const EngineEnvironment& environment, const std::string& name) {
    auto content = fixtures::WritePayload(environment.Sub("src"), name, {{"f.bin", 200000}});
    Stored stored;
    stored.made = fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent"));
    stored.magnet = lt::make_magnet_uri(lt::torrent_info(stored.made.torrentFile.string()));
    return stored;
}

// Queues, together, the addition of each .torrent file for the TORRENTS row `rowId`.
void QueueAddFiles(const std::vector<std::string>& paths, std::int64_t rowId) {
    g_requests.LockWrite([&](std::queue<TREQUEST>& queue) {
        for (const std::string& path : paths) {
            TREQUEST request;
            request.kind = TREQ_ADD_FILE;
            request.target.w = Wide(path);
            request.rowId = rowId;
            queue.push(request);
        }
    });
}

TEST(StartupLoad, EveryKindOfRow) {
    EngineEnvironment environment;
    StartSession();
    std::string dir = environment.TorrentDir().string();
    Stored resumeAndFile = MakeStored(environment, "resume-and-file");
    Stored resumeAndMagnet = MakeStored(environment, "resume-and-magnet");
    Stored damaged = MakeStored(environment, "damaged");
    Stored magnetOnly = MakeStored(environment, "magnet-only");
    Stored fileOnly = MakeStored(environment, "file-only");

    ExecuteSql("INSERT INTO TORRENTS (FILE, RD) VALUES (?, ?)",
               {resumeAndFile.made.torrentFile.string(),
                ResumeText(resumeAndFile.made, /*withInfo=*/false, dir)});
    ExecuteSql("INSERT INTO TORRENTS (MAGNET, RD) VALUES (?, ?)",
               {resumeAndMagnet.magnet, ResumeText(resumeAndMagnet.made, /*withInfo=*/true, dir)});
    ExecuteSql("INSERT INTO TORRENTS (MAGNET, RD, HASH) VALUES (?, ?, ?)",
               {damaged.magnet, "bm90IGJlbmNvZGluZw==\r\n", damaged.made.infoHashHex});
    ExecuteSql("INSERT INTO TORRENTS (MAGNET) VALUES (?)", {magnetOnly.magnet});
    ExecuteSql("INSERT INTO TORRENTS (FILE) VALUES (?)", {fileOnly.made.torrentFile.string()});
    ExecuteSql("INSERT INTO TORRENTS (HASH) VALUES (?)", {"NOTHING TO LOAD"});
    ExecuteSql("INSERT INTO TORRENTS (FILE) VALUES (?)", {"/no/such/file.torrent"});
    std::vector<Row> before = TorrentRows();

    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([] { return HandleCount() == 4; }));
    PumpFor(std::chrono::milliseconds(600));
    EXPECT_EQ(HandleCount(), 4u); // nothing else comes

    for (const Stored* stored : {&resumeAndFile, &resumeAndMagnet, &fileOnly}) {
        lt::torrent_handle handle = FindTorrent(stored->made.infoHashHex);
        ASSERT_TRUE(handle.is_valid()) << stored->made.name;
        ASSERT_TRUE(handle.torrent_file()) << stored->made.name << " has its metadata";
        EXPECT_EQ(handle.torrent_file()->name(), stored->made.name);
        EXPECT_EQ(handle.status().save_path, dir);
    }
    EXPECT_TRUE(FindTorrent(magnetOnly.made.infoHashHex).is_valid());
    EXPECT_FALSE(FindTorrent(damaged.made.infoHashHex).is_valid());

    // Each loaded row got its hash through the add alert; the damaged and empty rows stay.
    std::vector<Row> after = TorrentRows();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0]["HASH"], resumeAndFile.made.infoHashHex);
    EXPECT_EQ(after[1]["HASH"], resumeAndMagnet.made.infoHashHex);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3]["HASH"], magnetOnly.made.infoHashHex);
    EXPECT_EQ(after[4]["HASH"], fileOnly.made.infoHashHex);
    EXPECT_EQ(after[5], before[5]);
    EXPECT_EQ(after[6], before[6]);

    // Each handle carries the record of its own row.
    for (std::size_t i : {0u, 1u, 3u, 4u}) {
        TorrentUserData* record = GetTorrentUserData(FindTorrent(after[i]["HASH"]));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::to_string(record->id), after[i]["ID"]);
        EXPECT_FALSE(record->selected);
    }
}

// A stored row that cannot be loaded is skipped with one trace line naming its row and why.
TEST(StartupLoad, ASkippedRowLeavesOneTraceLine) {
    EngineEnvironment environment;
    StartSession();
    ExecuteSql("INSERT INTO TORRENTS (FILE) VALUES (?)", {"/no/such/file.torrent"});
    ExecuteSql("INSERT INTO TORRENTS (HASH) VALUES (?)", {"NOTHING TO LOAD"});
    const std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), 2u);

    ::testing::internal::CaptureStderr();
    StartEngine(nullptr);
    // The first cycle begins once the load is over.
    const bool cycled = PumpUntil([] { return g_engineCycles.cycles.load() > 0; });
    const bool stopped = StopEngine();
    const std::string trace = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(cycled);
    ASSERT_TRUE(stopped);

    EXPECT_NE(trace.find("Harrowmere dropped the stored torrent of row " + rows[0].at("ID") + ": "),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("Harrowmere dropped the stored torrent of row " + rows[1].at("ID") +
                         ": it names no resume data, magnet link or .torrent file\n"),
              std::string::npos)
        << trace;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 2) << trace;
}

// Resume data that carries the metadata restores the torrent by itself: its .torrent file may
// have been moved or deleted since.
TEST(StartupLoad, ResumeDataWithMetadataNeedsNoTorrentFile) {
    EngineEnvironment environment;
    StartSession();
    std::string dir = environment.TorrentDir().string();
    Stored moved = MakeStored(environment, "moved-away");
    const std::string resume = ResumeText(moved.made, /*withInfo=*/true, dir);
    const std::filesystem::path elsewhere = environment.Path() / "elsewhere.torrent";
    std::filesystem::rename(moved.made.torrentFile, elsewhere);
    ExecuteSql("INSERT INTO TORRENTS (FILE, RD) VALUES (?, ?)",
               {moved.made.torrentFile.string(), resume});

    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return FindTorrent(moved.made.infoHashHex).is_valid(); }));
    std::shared_ptr<const lt::torrent_info> info =
        FindTorrent(moved.made.infoHashHex).torrent_file();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name(), "moved-away");
    EXPECT_TRUE(PumpUntil([&] { return !RowWithHash(moved.made.infoHashHex).empty(); }));
}

// Picking another torrent folder changes where new torrents go; a stored torrent stays where
// its resume data says it lies, so its data is found again. A torrent without resume data
// goes to the current folder, and when TORRENTDIR reads empty, to the default folder.
TEST(StartupLoad, StoredTorrentsStayInTheirOwnFolder) {
    EngineEnvironment environment;
    StartSession();
    const std::string oldDir = environment.Sub("old-folder").string();
    Stored kept = MakeStored(environment, "kept-in-place");
    Stored fresh = MakeStored(environment, "fresh");
    Stored unnamed = MakeStored(environment, "no-folder-setting");
    ExecuteSql("INSERT INTO TORRENTS (MAGNET, RD) VALUES (?, ?)",
               {kept.magnet, ResumeText(kept.made, /*withInfo=*/true, oldDir)});
    ExecuteSql("INSERT INTO TORRENTS (MAGNET) VALUES (?)", {fresh.magnet});

    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([] { return HandleCount() == 2; }));
    auto savePath = [](const std::string& hash) {
        return FindTorrent(hash).status(lt::torrent_handle::query_save_path).save_path;
    };
    EXPECT_EQ(savePath(kept.made.infoHashHex), oldDir);
    EXPECT_EQ(savePath(fresh.made.infoHashHex), environment.TorrentDir().string());

    ExecuteSql("DELETE FROM SETTINGS WHERE NAME = ?", {SETTING_TORRENTDIR});
    AddMagnet(Wide(unnamed.magnet).c_str(), /*fromCommandLine=*/false);
    ASSERT_TRUE(PumpUntil([&] { return FindTorrent(unnamed.made.infoHashHex).is_valid(); }));
    EXPECT_EQ(savePath(unnamed.made.infoHashHex),
              Narrow(DataFolderPath()) + "/" + Narrow(kTorrentFolderName));
}

// An add that libtorrent refuses (resume data of one torrent beside the .torrent file of
// another): its alert carries no torrent, no row changes, and the engine goes on.
TEST(StartupLoad, AnAddThatFailsChangesNoRowAndTheEngineGoesOn) {
    EngineEnvironment environment;
    StartSession();
    Stored resumed = MakeStored(environment, "resumed");
    Stored replaced = MakeStored(environment, "replaced");
    Stored later = MakeStored(environment, "later");
    ExecuteSql("INSERT INTO TORRENTS (FILE, RD) VALUES (?, ?)",
               {replaced.made.torrentFile.string(),
                ResumeText(resumed.made, /*withInfo=*/false, environment.TorrentDir().string())});
    const std::vector<Row> before = TorrentRows();

    auto window = TestMainWindow::Create();
    StartEngine(window.as<IMainWindow>());
    ASSERT_TRUE(WaitUntilEngineCycles());
    ASSERT_TRUE(WaitUntilEngineCycles()); // the failed add's alert has been handled
    EXPECT_TRUE(g_session->get_torrents().empty());
    EXPECT_EQ(HandleCount(), 0u);
    EXPECT_EQ(TorrentRows(), before);

    ExecuteSql("INSERT INTO TORRENTS (FILE) VALUES (?)", {later.made.torrentFile.string()});
    QueueAddFiles({later.made.torrentFile.string()}, 2);
    EXPECT_TRUE(PumpUntil([&] { return !RowWithHash(later.made.infoHashHex).empty(); }));
    EXPECT_EQ(HandleCount(), 1u);
    StopEngine();
}

// A FIFO (or another file that is not a regular file) named like a .torrent is never read: the
// load and the requests go on at once with the other torrents.
TEST(StartupLoad, FileThatIsNoRegularFileIsSkippedWithoutWaiting) {
    EngineEnvironment environment;
    StartSession();
    const std::filesystem::path fifo = environment.Path() / "x.torrent";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Stored after = MakeStored(environment, "after-the-fifo");
    ExecuteSql("INSERT INTO TORRENTS (FILE) VALUES (?)", {fifo.string()});
    ExecuteSql("INSERT INTO TORRENTS (FILE) VALUES (?)", {"/dev/zero"});
    ExecuteSql("INSERT INTO TORRENTS (FILE) VALUES (?)", {after.made.torrentFile.string()});

    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return FindTorrent(after.made.infoHashHex).is_valid(); }));

    // Queued at run time: the FIFO is dropped and the request behind it runs.
    Stored queued = MakeStored(environment, "queued-after-the-fifo");
    QueueAddFiles({fifo.string(), queued.made.torrentFile.string()}, 0);
    EXPECT_TRUE(PumpUntil([&] { return FindTorrent(queued.made.infoHashHex).is_valid(); }));
    EXPECT_EQ(g_session->get_torrents().size(), 2u);
}

TEST(StartupLoad, EmptyTableStartsCyclingAtOnce) {
    EngineEnvironment environment;
    StartSession();
    // Queued before the engine starts: with nothing to load, its very first cycle runs it.
    Stored stored = MakeStored(environment, "queued");
    QueueAddFiles({stored.made.torrentFile.string()}, 0);
    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return FindTorrent(stored.made.infoHashHex).is_valid(); }));
    EXPECT_EQ(g_engineCycles.lastRequestCycle, 1u);
    EXPECT_EQ(g_engineCycles.requestCycles, 1u);
}

// The UI thread writes settings while the engine restores many rows. The load reads TORRENTDIR
// for every row through the shared connection; with a read of TORRENTS kept open meanwhile, a
// write's commit and the engine's next read wait for each other until the busy time-out ends
// the wait, and then a write is lost or a torrent gets the default (empty) folder.
TEST(StartupLoad, SettingsWrittenDuringTheLoadAreKeptAndEveryRowGetsItsFolder) {
    EngineEnvironment environment;
    StartSession();
    constexpr std::size_t kRows = 400;
    ExecuteSql("BEGIN");
    for (std::size_t i = 1; i <= kRows; ++i) {
        char link[64];
        std::snprintf(link, sizeof link, "magnet:?xt=urn:btih:%040zX", i);
        ExecuteSql("INSERT INTO TORRENTS (MAGNET) VALUES (?)", {link});
    }
    ExecuteSql("COMMIT");

    StartEngine(nullptr);
    // The writes run from before the load begins until every stored torrent is in the session,
    // so the whole load lies among them.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::size_t writes = 0;
    while (g_session->get_torrents().size() < kRows) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the load never ended";
        for (int i = 0; i < 10; ++i, ++writes) {
            std::string value = "written " + std::to_string(writes);
            auto begun = std::chrono::steady_clock::now();
            ASSERT_EQ(Narrow(Setting("LOADPROBE", value.c_str(), /*write=*/true).w), value)
                << "write " << writes << " was lost";
            // A write that took the whole busy time-out met a wait that only the time-out ended.
            ASSERT_LT(std::chrono::steady_clock::now() - begun,
                      std::chrono::milliseconds(kDatabaseBusyTimeoutMs))
                << "write " << writes << " and the engine waited for each other";
        }
    }
    // Committed: another connection reads the last write.
    std::unique_ptr<sqlite::sqlite> other = OpenDataStoreConnection();
    Statement probe(*other, "SELECT VALUE FROM SETTINGS WHERE NAME = 'LOADPROBE'");
    Row row;
    ASSERT_TRUE(NextRow(probe, row));
    EXPECT_EQ(row["VALUE"], "written " + std::to_string(writes - 1));

    std::size_t elsewhere = 0;
    for (const lt::torrent_handle& handle : g_session->get_torrents()) {
        if (handle.status(lt::torrent_handle::query_save_path).save_path !=
            environment.TorrentDir().string())
            ++elsewhere;
    }
    EXPECT_EQ(elsewhere, 0u) << "torrents restored outside the torrent folder";
}

// The start-up load takes the alerts of the torrents it has added as it goes, but the window
// hears of them once, when the load has ended: an add handled while the load holds the notices
// posts nothing, and the end of the load posts one notice.
TEST(StartupLoad, TorrentsAddedDuringTheLoadReachTheWindowOnceItEnds) {
    EngineEnvironment environment;
    StartSession();
    const rt::com_ptr<TestMainWindow> window = TestMainWindow::Create();
    const Stored stored = MakeStored(environment, "held");
    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(stored.made.torrentFile.string());
    params.save_path = environment.TorrentDir().string();
    g_session->async_add_torrent(std::move(params));
    std::vector<lt::alert*> alerts;
    const lt::add_torrent_alert* added = PopUntilAlert<lt::add_torrent_alert>(alerts);
    ASSERT_NE(added, nullptr);

    AlertContext context;
    context.window = window.as<IMainWindow>();
    context.holdAddedNotices = true;
    HandleAlert(added, context);
    HandleAlert(added, context);
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(window->RefreshCount(), 0);

    EndOfLoad(context);
    EXPECT_TRUE(PumpUntil([&] { return window->RefreshCount() == 1; }));
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(window->RefreshCount(), 1) << "one notice for the whole load";

    // After the load every add tells the window.
    HandleAlert(added, context);
    EXPECT_TRUE(PumpUntil([&] { return window->RefreshCount() == 2; }));
    context.window = nullptr; // let go of the window on its own thread, before it goes
}

} // namespace
