// A torrent finishing its download in the running program becomes a desktop notification: the
// engine's message reaches the window host, whose toast goes to the desktop's notification
// service (a stand-in on a private session bus) with the title "Torrent Finished" and the
// torrent's name.
#include "e2e/support/payload_copy.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"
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

    const std::vector<fixtures::PayloadFile> files = {{"song.bin", 2 * fixtures::kMiB + 5}};
    const std::filesystem::path seedFolder = home.Sub("seed");
    const std::filesystem::path content = fixtures::WritePayload(seedFolder, "Evening Song", files);
    const fixtures::MadeTorrent made =
        fixtures::MakeTorrent(content, home.Sub("made") / "song.torrent");
    fixtures::Seeder seeder;
    const std::string link =
        seeder.MagnetWithPeer(seeder.Seed(made.torrentFile, seedFolder), made.name);

    e2e::ProgramRun program({link}, home);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !desktop.Notifications().empty(); }))
        << program.Output();
    const auto notifications = desktop.Notifications();
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].first.toStdString(), "Torrent Finished");
    EXPECT_EQ(notifications[0].second.toStdString(), made.name);
    EXPECT_TRUE(e2e::SamePayload(content, home.TorrentFolder() / made.name, files));
    EXPECT_TRUE(program.Running()) << program.Output();
}

} // namespace
