// The X server going away under the running program: the program ends the normal way, its
// core stopped and its database closed, with exit code 1 and a message, never through an
// abort while its engine thread still works.
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "fixtures/display/virtual_display.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DisplayLoss, EndsTheProgramThroughItsShutdownWithExitCodeOne) {
    fixtures::VirtualDisplay display;
    ASSERT_FALSE(display.Display().empty()) << "Xvfb could not be started";
    e2e::ProgramHome home;
    home.UseDisplay(display.Display());
    // Torrents to load keep the engine thread busy with the database and the window.
    constexpr std::size_t kTorrents = 300;
    e2e::StoreMagnets(home.Database(), e2e::UnservedMagnets(kTorrents));

    e2e::ProgramRun run({}, home);
    // Each torrent added has its info-hash stored: then the program runs in full.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        const auto rows = e2e::TorrentRows(home.Database());
        return std::all_of(rows.begin(), rows.end(),
                           [](const e2e::TorrentRow& row) { return !row.hash.empty(); }) ||
               !run.Running();
    })) << run.Output();
    ASSERT_TRUE(run.Running()) << run.Output();

    display.Kill();
    const std::optional<int> code = run.WaitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(code.has_value()) << run.Output();
    EXPECT_EQ(*code, 1) << "-1 is an end by a signal (an abort)\n" << run.Output();
    const std::string output = run.Output();
    EXPECT_NE(output.find("Harrowmere lost the connection to the display and ends."),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("terminate"), std::string::npos) << output;
    EXPECT_EQ(e2e::TorrentRows(home.Database()).size(), kTorrents);
}

} // namespace
