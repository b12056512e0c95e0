// An alert can name a torrent that has left the session by the time the engine handles it: a
// torrent removed right after it finished, say. libtorrent throws at the first question about
// such a torrent; the engine must drop that alert and go on, never end the process.
#include "core/alerts.h"
#include "core/session.h"
#include "engine/support/alert_wait.h"
#include "support/loopback_session.h"
#include "support/wait.h"

#include <gtest/gtest.h>
#include <libtorrent/alert_types.hpp>
#include <libtorrent/session.hpp>

#include <vector>

namespace {

namespace lt = libtorrent;
using testsupport::WaitUntil;

TEST(AlertOfARemovedTorrent, IsDroppedAndTheEngineGoesOn) {
    testsupport::LoopbackSession session;
    const fixtures::MadeTorrent made = session.MakeTorrent("Gone", {{"a.bin", 100000}});
    // Its data lies complete where it is saved: libtorrent reports it finished once checked.
    lt::torrent_handle torrent = session.Add(made, session.Root() / "content", nullptr);

    std::vector<lt::alert*> alerts;
    const lt::torrent_finished_alert* finished =
        enginetest::PopUntilAlert<lt::torrent_finished_alert>(alerts);
    ASSERT_NE(finished, nullptr);
    g_session->remove_torrent(torrent);
    ASSERT_TRUE(WaitUntil([&] { return !torrent.is_valid(); }));

    AlertContext context;
    EXPECT_NO_THROW(HandleAlert(finished, context));
    EXPECT_NO_THROW(HandleAlertWhileClosing(finished, context));
    EXPECT_TRUE(context.savesAsked.empty());
    // A torrent gone from the session is asked for nothing.
    EXPECT_NO_THROW(RequestResumeData(finished->handle, context, /*onlyIfChanged=*/false));
    EXPECT_TRUE(context.savesAsked.empty());
}

} // namespace
