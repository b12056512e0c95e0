// A torrent finishing its download in the running program becomes a desktop notification: the
// engine's message reaches the window host, whose toast goes to the desktop's notification
// service (a stand-in on a private session bus) with the title "Torrent Finished" and the
// torrent's name.
#include "e2e/support/payload_copy.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "e2e/support/seeded_magnet.h"
#include "support/qt_application.h"
#include "support/stand_in_services.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace {

TEST(Notification, FinishedTorrentIsShownOnTheDesktop) {
    testsupport::EnsureApplication();
    // The program runs as another user in a namespace of its own: it joins the bus anonymously.
    testsupport::StandInServices desktop(testsupport::BusClients::AnyUser);
    e2e::ProgramHome home;
    home.SetVariable("DBUS_SESSION_BUS_ADDRESS", desktop.Address());

    const e2e::SeededMagnet seeded(home, "Evening Song", {{"song.bin", 2 * fixtures::kMiB + 5}},
                                   "song.torrent");
    const fixtures::MadeTorrent& made = seeded.Made();

    e2e::ProgramRun program({seeded.Link()}, home);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !desktop.Notifications().empty(); }))
        << program.Output();
    const auto notifications = desktop.Notifications();
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].first.toStdString(), "Torrent Finished");
    EXPECT_EQ(notifications[0].second.toStdString(), made.name);
    EXPECT_TRUE(
        e2e::SamePayload(seeded.Content(), home.TorrentFolder() / made.name, seeded.Files()));
    EXPECT_TRUE(program.Running()) << program.Output();
}

} // namespace
