// The .torrent files a start is given, as the core start adds them: stored and queued before
// the engine thread begins, each added to the session once, and each deletable for good.
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/torrent_record.h"
#include "core/torrents.h"
#include "engine/support/engine_harness.h"
#include "engine/support/test_window.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"
#include "win32/dialog_script.h"

#include <gtest/gtest.h>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/torrent_info.hpp>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace enginetest;

constexpr int kCount = 51;

std::vector<fixtures::MadeTorrent> MakeTorrents(const EngineEnvironment& environment) {
    std::vector<fixtures::MadeTorrent> made;
    for (int i = 0; i < kCount; ++i) {
        const std::string name = "start-" + std::to_string(i);
        auto content = fixtures::WritePayload(environment.Sub("src"), name, {{"f.bin", 20000}},
                                              static_cast<std::uint32_t>(i + 1));
        made.push_back(fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent")));
    }
    return made;
}

TEST(StartFiles, EachIsAddedOnceAndDeletingTwoLeavesTheOthers) {
    EngineEnvironment environment;
    StoreSetting(SETTING_LANG, "9");
    StartSession();
    const std::vector<fixtures::MadeTorrent> made = MakeTorrents(environment);
    // As the core start does: the command line's files first, then the engine thread.
    for (const fixtures::MadeTorrent& torrent : made)
        AddTorrentFile(Wide(torrent.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                       /*fromHandOver=*/false);
    rt::com_ptr<TestMainWindow> window = TestMainWindow::Create();
    StartEngine(window.as<IMainWindow>());
    ASSERT_TRUE(PumpUntil([&] { return EveryTorrentStored(made); }));
    ASSERT_TRUE(WaitUntilEngineCycles());
    ASSERT_TRUE(WaitUntilEngineCycles());
    // Every torrent is listed once.
    std::map<std::string, int> listed;
    g_torrentHandles.LockRead([&listed](const std::vector<libtorrent::torrent_handle>& handles) {
        for (const libtorrent::torrent_handle& handle : handles)
            ++listed[HashToHex(handle.info_hashes())];
    });
    for (const fixtures::MadeTorrent& torrent : made)
        EXPECT_EQ(listed[torrent.infoHashHex], 1) << torrent.name;

    auto dialogs = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scoped{dialogs};
    for (int i = 0; i < 4; ++i)
        dialogs->AnswerMessageBox(win32::IDYES);
    ::testing::internal::CaptureStderr();
    RemoveTorrent(made[7].infoHashHex.c_str());
    RemoveTorrent(made[30].infoHashHex.c_str());
    ASSERT_TRUE(PumpUntil([&] {
        return !FindTorrent(made[7].infoHashHex).is_valid() &&
               !FindTorrent(made[30].infoHashHex).is_valid();
    }));
    ASSERT_TRUE(WaitUntilEngineCycles());
    ASSERT_TRUE(WaitUntilEngineCycles());
    // Each removal found its torrent: none was queued twice.
    const std::string trace = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(trace.find("the request to remove"), std::string::npos) << trace;

    std::vector<Row> rows = TorrentRows();
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(kCount - 2));
    std::set<std::string> hashes;
    for (Row& row : rows)
        hashes.insert(row["HASH"]);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(hashes.count(made[static_cast<std::size_t>(i)].infoHashHex),
                  (i == 7 || i == 30) ? 0u : 1u)
            << i;
    StopEngine();
}

// Two files of one torrent: the second is not stored, so no second row takes the torrent's
// info-hash and goes with the torrent's removal (which deleted the rows by info-hash).
TEST(StartFiles, ASecondFileOfAGivenTorrentIsNotStored) {
    EngineEnvironment environment;
    StartSession();
    const std::vector<fixtures::MadeTorrent> made = MakeTorrents(environment);
    const std::filesystem::path copy = environment.Sub("copies") / "start-10 again.torrent";
    std::filesystem::copy_file(made[10].torrentFile, copy);
    ::testing::internal::CaptureStderr();
    for (const fixtures::MadeTorrent& torrent : made)
        AddTorrentFile(Wide(torrent.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                       /*fromHandOver=*/false);
    AddTorrentFile(Wide(copy.string()).c_str(), /*notifyRunning=*/false, /*fromHandOver=*/false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Harrowmere dropped the .torrent file " +
                                                            copy.string() +
                                                            ": its torrent is added already\n");
    EXPECT_EQ(TorrentRows().size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(QueuedCount(), static_cast<std::size_t>(kCount));

    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return EveryTorrentStored(made); }));
    // Once the torrent is in the session, the copy is still not stored, nor is a magnet link
    // of it.
    ::testing::internal::CaptureStderr();
    AddTorrentFile(Wide(copy.string()).c_str(), /*notifyRunning=*/false, /*fromHandOver=*/false);
    const std::string link =
        libtorrent::make_magnet_uri(libtorrent::torrent_info(made[10].torrentFile.string()));
    AddMagnet(Wide(link).c_str(), /*fromCommandLine=*/false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Harrowmere dropped the .torrent file " + copy.string() +
                  ": its torrent is added already\nHarrowmere dropped the magnet link " + link +
                  ": its torrent is added already\n");

    auto dialogs = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scoped{dialogs};
    dialogs->AnswerMessageBox(win32::IDYES);
    RemoveTorrent(made[10].infoHashHex.c_str());
    ASSERT_TRUE(PumpUntil([&] { return !FindTorrent(made[10].infoHashHex).is_valid(); }));
    std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCount - 1));
    for (Row& row : rows)
        EXPECT_NE(row["HASH"], made[10].infoHashHex);
    StopEngine();
}

// Counts the commits of a connection while it lives.
class CommitCounter {
  public:
    explicit CommitCounter(sqlite3* db) : db_(db) { sqlite3_commit_hook(db_, &Count, this); }
    ~CommitCounter() { sqlite3_commit_hook(db_, nullptr, nullptr); }
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;
    int Commits() const { return commits_; }

  private:
    static int Count(void* self) {
        ++static_cast<CommitCounter*>(self)->commits_;
        return 0; // the commit goes ahead
    }
    sqlite3* db_;
    int commits_ = 0;
};

// Many files given at once are stored in the order given, with the trace lines of adding each
// on its own, in that order too, and with few commits: a commit each would cost thousands of
// disk flushes for thousands of files.
TEST(StartFiles, ManyFilesAreStoredInOrderWithFewCommits) {
    EngineEnvironment environment;
    StartSession();
    const std::vector<fixtures::MadeTorrent> made = MakeTorrents(environment);
    std::vector<std::u16string> given;
    std::vector<std::string> stored;
    // The trace lines expected, in order; a file that is no torrent is named with libtorrent's
    // reason, which only the start of its line leaves out.
    std::vector<std::string> traces;
    for (std::size_t i = 0; i < made.size(); ++i) {
        const std::string path = made[i].torrentFile.string();
        given.push_back(Wide(path));
        stored.push_back(path);
        if (i % 5 != 4)
            continue;
        // The same path again: stored once, and nothing to say.
        given.push_back(Wide(path));
        // Another file of the same torrent, and a file that is no torrent.
        const std::filesystem::path copy =
            environment.Sub("copies") / ("again-" + std::to_string(i) + ".torrent");
        std::filesystem::copy_file(made[i].torrentFile, copy);
        given.push_back(Wide(copy.string()));
        traces.push_back("Harrowmere dropped the .torrent file " + copy.string() +
                         ": its torrent is added already");
        const std::filesystem::path broken =
            environment.Sub("copies") / ("broken-" + std::to_string(i) + ".torrent");
        std::ofstream(broken) << "d4:infoe";
        given.push_back(Wide(broken.string()));
        traces.push_back("Harrowmere dropped the .torrent file " + broken.string() + ": ");
    }

    ::testing::internal::CaptureStderr();
    int commits = 0;
    {
        CommitCounter counter(g_database->db);
        AddTorrentFiles(given, /*notifyRunning=*/false);
        commits = counter.Commits();
    }
    const std::string trace = ::testing::internal::GetCapturedStderr();
    EXPECT_LE(commits, 1);

    std::vector<std::string> lines;
    std::istringstream traced(trace);
    for (std::string line; std::getline(traced, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), traces.size()) << trace;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (traces[i].ends_with(": "))
            EXPECT_TRUE(lines[i].starts_with(traces[i])) << lines[i];
        else
            EXPECT_EQ(lines[i], traces[i]);
    }

    std::vector<std::string> files;
    for (Row& row : TorrentRows())
        files.push_back(row["FILE"]);
    EXPECT_EQ(files, stored);
    EXPECT_EQ(QueuedCount(), static_cast<std::size_t>(kCount));
}

} // namespace
