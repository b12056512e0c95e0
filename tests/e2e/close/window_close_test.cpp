// Closing the main window from the desktop (the close request a window manager's close button
// sends, on an X server of the test's own) ends the program through its shutdown: the resume
// data of its torrents is saved and the process ends with code 0.
#include "e2e/support/lonely_torrent.h"
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "fixtures/display/virtual_display.h"
#include "fixtures/display/window_manager_view.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using testsupport::WaitUntil;

TEST(WindowClose, ClosingTheWindowSavesResumeDataAndEndsTheProcess) {
    fixtures::VirtualDisplay display;
    ASSERT_FALSE(display.Display().empty()) << "Xvfb could not be started";
    e2e::ProgramHome home;
    home.UseDisplay(display.Display());
    const fixtures::MadeTorrent made = e2e::MakeLonelyTorrent(home, "Unfinished");

    e2e::ProgramRun program({made.torrentFile.string()}, home);
    fixtures::WindowManagerView view(display.Display());
    ASSERT_TRUE(view.Connected());
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(WaitUntil([&] {
        window = view.FindTopLevel("Harrowmere");
        const std::vector<e2e::TorrentRow> rows = e2e::TorrentRows(home.Database());
        return (window && rows.size() == 1 && rows[0].hash == made.infoHashHex) ||
               !program.Running();
    })) << program.Output();
    ASSERT_TRUE(program.Running()) << program.Output();
    ASSERT_TRUE(e2e::TorrentRows(home.Database())[0].resumeData.empty());

    view.RequestClose(*window);
    const std::optional<int> code = program.WaitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(code.has_value()) << "still running\n" << program.Output();
    EXPECT_EQ(*code, 0) << program.Output();
    // No timed save came in the few seconds the program ran: the close saved it.
    const std::vector<e2e::TorrentRow> rows = e2e::TorrentRows(home.Database());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].resumeData.empty());
}

} // namespace
