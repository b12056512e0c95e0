// The program's command line as a Linux user or desktop gives it: the toolkit's own options
// (which a session manager also passes when it restores the program) and options such as
// --help are never taken for .torrent paths; only the path is stored.
#include "e2e/support/lonely_torrent.h"
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace {

using e2e::ProgramHome;
using e2e::ProgramRun;
using e2e::TorrentRows;
using testsupport::WaitUntil;

TEST(CommandLine, OptionsAreNeverStoredAsTorrents) {
    ProgramHome home;
    const fixtures::MadeTorrent made = e2e::MakeLonelyTorrent(home, "Named");

    ProgramRun program({"-style", "fusion", "-session", "restored-session", "--help",
                        made.torrentFile.string(), "--version"},
                       home);
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
        return !rows.empty() && rows.back().hash == made.infoHashHex;
    })) << program.Output();
    program.Stop();

    std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
    ASSERT_EQ(rows.size(), 1u) << program.Output();
    EXPECT_EQ(rows[0].file, made.torrentFile.string());
}

} // namespace
