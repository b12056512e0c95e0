// SIGTERM (a session ending, `kill`), SIGINT (Ctrl+C) and SIGHUP (the terminal closing) close
// the program the way closing its window does: the resume data of its torrents is saved and
// it ends with code 0, instead of being killed with what changed since the last timed save. A
// signal that comes while the program still starts does the same once it has started.
#include "e2e/support/lonely_torrent.h"
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

using e2e::ProgramHome;
using e2e::ProgramRun;
using e2e::TorrentRows;
using testsupport::WaitUntil;

class Close : public ::testing::TestWithParam<int> {};

TEST_P(Close, SignalClosesTheProgramTheNormalWay) {
    ProgramHome home;
    const fixtures::MadeTorrent made = e2e::MakeLonelyTorrent(home, "Unfinished");

    ProgramRun program({made.torrentFile.string()}, home);
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
        return rows.size() == 1 && rows[0].hash == made.infoHashHex;
    })) << program.Output();

    ASSERT_EQ(::kill(program.Pid(), GetParam()), 0);
    std::optional<int> code = program.WaitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(code.has_value()) << "still running\n" << program.Output();
    EXPECT_EQ(*code, 0) << program.Output();
    // No timed save came in the few seconds the program ran: the close saved it.
    std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].resumeData.empty());
}

std::string SignalName(const ::testing::TestParamInfo<int>& info) {
    return info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP";
}

INSTANTIATE_TEST_SUITE_P(Signals, Close, ::testing::Values(SIGTERM, SIGINT, SIGHUP), SignalName);

// A signal while the program still starts (its database is open, its window not yet there)
// ends it the normal way too, once the link of its command line is stored for the next start.
class CloseAtStart : public ::testing::TestWithParam<int> {};

TEST_P(CloseAtStart, SignalWhileStartingEndsTheProgramTheNormalWayWithItsLinkStored) {
    ProgramHome home;
    const std::string link = e2e::UnservedMagnets(1)[0];

    ProgramRun program({link}, home);
    ASSERT_TRUE(
        WaitUntil([&] { return std::filesystem::exists(home.Database()) || !program.Running(); },
                  std::chrono::seconds(60), std::chrono::milliseconds(1)))
        << program.Output();
    ASSERT_EQ(::kill(program.Pid(), GetParam()), 0);
    std::optional<int> code = program.WaitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(code.has_value()) << "still running\n" << program.Output();
    EXPECT_EQ(*code, 0) << program.Output();
    std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
    ASSERT_EQ(rows.size(), 1u) << program.Output();
    EXPECT_EQ(rows[0].magnet, link);
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseAtStart, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         SignalName);

} // namespace
