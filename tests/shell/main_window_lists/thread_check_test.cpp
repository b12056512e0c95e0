// The process-wide values of the UI thread (the window's last lists, the tray icon, the
// single-instance state, the port mapping) are reached only through their checked accessor: a
// use from another thread (the engine's, say) ends the program with a line that names the value
// and the function that used it.
#include "core/core_start.h"
#include "core/upnp.h"
#include "shell/main_window.h"
#include "shell/main_window_lists.h"
#include "shell/window_host.h"

#include "support/thread_check.h"

#include <gtest/gtest.h>

namespace {

using ThreadCheckDeathTest = testsupport::ThreadCheckDeathTest;

// Reads the torrent list as a notice posted by the engine would if it ran on the engine's thread.
bool ReadTorrentListOnTheWrongThread() {
    return g_torrentList.Get() != nullptr;
}

TEST_F(ThreadCheckDeathTest, TheTorrentListReadFromAnotherThreadIsCaughtNamingTheCall) {
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(ReadTorrentListOnTheWrongThread(),
                                    "g_torrentList used in .*ReadTorrentListOnTheWrongThread");
    EXPECT_FALSE(ReadTorrentListOnTheWrongThread()) << "the UI thread's own read passes";
}

// Every UI-thread value, used from another thread, is caught with its name.
TEST_F(ThreadCheckDeathTest, EveryUiThreadValueUsedFromAnotherThreadIsCaught) {
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_fileList.Get(), "g_fileList");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_torrentStatuses.Get().clear(), "g_torrentStatuses");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_tray.Get().reset(), "g_tray");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_trayNoticeShown.Get() = true, "g_trayNoticeShown");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_appIcon.Get(), "g_appIcon");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_originalWndProc.Get(), "g_originalWndProc");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_instanceMessage.Get(), "g_instanceMessage");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_isSecondInstance.Get(), "g_isSecondInstance");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_isRunningInstance.Get(), "g_isRunningInstance");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_afterTorrentFinished.Get(), "g_afterTorrentFinished");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_instanceMutex.Get(), "g_instanceMutex");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(g_portMapping.Get().reset(), "g_portMapping");
}

} // namespace
