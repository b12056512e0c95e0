// The registration switches at launch: with "/" as the path separator a .torrent path or a link
// can hold "/tinstall" or "/minstall"; only an argument that is the switch itself changes the
// desktop's defaults, and anything else is added as usual. A copy started for a registration
// with no display (as pkexec starts it, with hardly any environment) still registers and ends.
#include "e2e/support/lonely_torrent.h"
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using e2e::ProgramHome;
using e2e::ProgramRun;
using e2e::TorrentRows;
using testsupport::WaitUntil;
using namespace std::chrono_literals;

bool AnyDesktopEntry(const ProgramHome& home) {
    const std::filesystem::path entries = home.DataHome() / "applications";
    return std::filesystem::exists(entries) && !std::filesystem::is_empty(entries);
}

TEST(Launch, SwitchTextInsideAPathIsNoSwitch) {
    ProgramHome home;
    const fixtures::MadeTorrent made = e2e::MakeLonelyTorrent(home, "Inside");
    const std::filesystem::path folder = home.Sub("tinstaller/minstall");
    const std::filesystem::path path = folder / "x.torrent";
    std::filesystem::copy_file(made.torrentFile, path);

    ProgramRun program({path.string()}, home);
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
        return (rows.size() == 1 && rows[0].hash == made.infoHashHex) || !program.Running();
    })) << program.Output();
    EXPECT_TRUE(program.Running()) << program.Output();
    EXPECT_FALSE(AnyDesktopEntry(home));
    program.Stop();
}

TEST(Launch, SwitchTextInsideALinkIsNoSwitch) {
    ProgramHome home;
    const std::string link =
        "magnet:?xt=urn:btih:00112233445566778899AABBCCDDEEFF00112233&dn=a/tuninstall/minstall";
    ProgramRun program({link}, home);
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
        return (rows.size() == 1 && !rows[0].hash.empty()) || !program.Running();
    })) << program.Output();
    ASSERT_TRUE(program.Running()) << program.Output();
    const std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].magnet, link);
    EXPECT_FALSE(AnyDesktopEntry(home));
    program.Stop();
}

TEST(Launch, RegistrationCopyWithoutADisplayRegistersAndEnds) {
    ProgramHome home;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                             "DBUS_SESSION_BUS_ADDRESS"})
        home.UnsetVariable(name);
    ProgramRun program({"/minstall"}, home);
    const std::optional<int> code = program.WaitForExit(60s);
    ASSERT_TRUE(code.has_value()) << "still running\n" << program.Output();
    EXPECT_EQ(*code, 0) << program.Output();
    EXPECT_TRUE(std::filesystem::is_regular_file(home.DataHome() /
                                                 "applications/harrowmere-magnet.desktop"))
        << program.Output();
}

} // namespace
