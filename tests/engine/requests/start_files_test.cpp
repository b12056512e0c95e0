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

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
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
    ASSERT_TRUE(PumpUntil([&] {
        for (const fixtures::MadeTorrent& torrent : made)
            if (RowWithHash(torrent.infoHashHex).empty())
                return false;
        return true;
    }));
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
    ASSERT_TRUE(PumpUntil([&] {
        for (const fixtures::MadeTorrent& torrent : made)
            if (RowWithHash(torrent.infoHashHex).empty())
                return false;
        return true;
    }));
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

} // namespace
