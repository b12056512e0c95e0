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

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace enginetest;

TEST(StartFiles, EachIsAddedOnceAndDeletingTwoLeavesTheOthers) {
    EngineEnvironment environment;
    StoreSetting(SETTING_LANG, "9");
    StartSession();
    constexpr int kCount = 51;
    std::vector<fixtures::MadeTorrent> made;
    for (int i = 0; i < kCount; ++i) {
        const std::string name = "start-" + std::to_string(i);
        auto content =
            fixtures::WritePayload(environment.Sub("src"), name, {{"f.bin", 20000}}, i + 1);
        made.push_back(fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent")));
    }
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
        EXPECT_EQ(hashes.count(made[i].infoHashHex), (i == 7 || i == 30) ? 0u : 1u) << i;
    StopEngine();
}

} // namespace
