// Starting the program while it runs: the new start hands its command line to the running
// instance, which adds the link or the .torrent file once, and ends with code 0 without adding
// anything itself; a relative .torrent path means the file in the new start's own folder.
// Twenty starts at once leave one instance running, which holds every link.
#include "e2e/support/lonely_torrent.h"
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using e2e::ProgramHome;
using e2e::ProgramRun;
using e2e::TorrentRow;
using e2e::TorrentRows;
using testsupport::WaitUntil;
using namespace std::chrono_literals;

// The rows whose link or file is this text.
std::vector<TorrentRow> RowsFor(const ProgramHome& home, const std::string& target) {
    std::vector<TorrentRow> rows = TorrentRows(home.Database());
    std::erase_if(
        rows, [&](const TorrentRow& row) { return row.magnet != target && row.file != target; });
    return rows;
}

// Whether the running instance holds the torrent: its one row has the info-hash that the
// session's add wrote.
bool HeldOnce(const ProgramHome& home, const std::string& target) {
    const std::vector<TorrentRow> rows = RowsFor(home, target);
    return rows.size() == 1 && !rows[0].hash.empty();
}

// Starts a second instance and expects it to end by itself with code 0.
void RunSecond(const ProgramHome& home, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder = {}) {
    ProgramRun second(arguments, home, folder);
    const std::optional<int> code = second.WaitForExit(60s);
    ASSERT_TRUE(code.has_value()) << "the second start still runs\n" << second.Output();
    EXPECT_EQ(*code, 0) << second.Output();
}

TEST(SingleInstance, SecondStartHandsItsCommandLineToTheRunningInstance) {
    ProgramHome home;
    const std::vector<std::string> links = e2e::UnservedMagnets(2);
    ProgramRun first({links[0]}, home);
    ASSERT_TRUE(WaitUntil([&] { return HeldOnce(home, links[0]) || !first.Running(); }))
        << first.Output();
    ASSERT_TRUE(first.Running()) << first.Output();

    // A magnet link, twice: added once.
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {links[1]}));
    EXPECT_TRUE(WaitUntil([&] { return HeldOnce(home, links[1]); })) << first.Output();
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {links[1]}));

    // An absolute .torrent path.
    const fixtures::MadeTorrent absolute = e2e::MakeLonelyTorrent(home, "Absolute");
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {absolute.torrentFile.string()}));
    EXPECT_TRUE(WaitUntil([&] { return HeldOnce(home, absolute.torrentFile.string()); }))
        << first.Output();

    // A relative path names the file in the second start's folder, not in the first's.
    const fixtures::MadeTorrent relative = e2e::MakeLonelyTorrent(home, "Relative");
    const std::filesystem::path folder = home.Sub("elsewhere");
    std::filesystem::create_directories(folder / "in here");
    std::filesystem::copy_file(relative.torrentFile, folder / "in here" / "r.torrent");
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {"in here/r.torrent"}, folder));
    const std::string expected = (folder / "in here/r.torrent").string();
    EXPECT_TRUE(WaitUntil([&] { return HeldOnce(home, expected); })) << first.Output();

    // The program path alone: nothing to add, and the second start still ends.
    const std::size_t before = TorrentRows(home.Database()).size();
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {}));

    ASSERT_TRUE(first.Running()) << first.Output();
    first.Stop(); // SIGTERM closes the window the normal way
    const std::optional<int> code = first.WaitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << first.Output();
    const std::vector<TorrentRow> rows = TorrentRows(home.Database());
    EXPECT_EQ(rows.size(), before);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(RowsFor(home, links[1]).size(), 1u);
}

TEST(SingleInstance, TwentyStartsAtOnceLeaveOneInstanceHoldingEveryLink) {
    constexpr std::size_t kStarts = 20;
    ProgramHome home;
    const std::vector<std::string> links = e2e::UnservedMagnets(kStarts);
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const std::string& link : links)
        runs.push_back(std::make_unique<ProgramRun>(std::vector<std::string>{link}, home));

    auto running = [&] {
        return std::count_if(runs.begin(), runs.end(), [](auto& run) { return run->Running(); });
    };
    auto dump = [&] {
        std::string text;
        for (auto& run : runs)
            text += run->Output();
        return text;
    };
    // None hangs: all but one end by themselves, with code 0.
    ASSERT_TRUE(WaitUntil([&] { return running() <= 1; }, 180s)) << dump();
    ASSERT_EQ(running(), 1) << dump();
    for (auto& run : runs) {
        if (run->Running())
            continue;
        const std::optional<int> code = run->WaitForExit(1s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << run->Output();
    }
    // The one that runs holds every link, each once.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return std::all_of(links.begin(), links.end(),
                               [&](const std::string& link) { return HeldOnce(home, link); });
        },
        60s))
        << dump();
    EXPECT_EQ(TorrentRows(home.Database()).size(), kStarts);

    for (auto& run : runs) {
        if (!run->Running())
            continue;
        run->Stop();
        const std::optional<int> code = run->WaitForExit(30s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << run->Output();
    }
}

} // namespace
