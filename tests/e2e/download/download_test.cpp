// The program started from the command line downloads what it names from peers on loopback
// into its torrent folder and keeps each torrent as a row of its database.
#include "core/settings.h"
#include "e2e/support/payload_copy.h"
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "e2e/support/seeded_magnet.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"
#include "fixtures/torrent/tracker.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using e2e::ProgramHome;
using e2e::ProgramRun;
using e2e::TorrentRows;
using testsupport::WaitUntil;

using fixtures::kMiB;

// Matches only the whole text as exactly 40 uppercase hex digits, so a lowercase hash or one with
// extra characters fails.
bool IsInfoHashText(const std::string& text) {
    return std::regex_match(text, std::regex("[0-9A-F]{40}"));
}

// Waits until every row has its info-hash filled in.
bool RowsHashed(const ProgramHome& home, std::size_t count) {
    std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
    // A row count other than the expected one counts as not done: with two torrents and only one
    // row stored so far, the check fails even if that row has its hash.
    if (rows.size() != count)
        return false;
    for (const e2e::TorrentRow& row : rows) {
        if (row.hash.empty())
            return false;
    }
    return true;
}

// The link carries its peer, so no tracker is needed here; the download comes straight from the
// seeder on loopback.
TEST(Download, MagnetLinkDownloadsIntoTheTorrentFolderAndIsStoredWithItsHash) {
    ProgramHome home;
    const e2e::SeededMagnet seeded(home, "Night Album",
                                   {{"one.bin", 3 * kMiB + 17}, {"inner/two.bin", kMiB}},
                                   "album.torrent");
    const std::vector<fixtures::PayloadFile>& files = seeded.Files();
    const std::filesystem::path& content = seeded.Content();
    const fixtures::MadeTorrent& made = seeded.Made();
    const std::string& link = seeded.Link();

    ProgramRun program({link}, home);

    // A torrent of several files lands in a folder named after the torrent, below the torrent
    // folder.
    const std::filesystem::path copy = home.TorrentFolder() / made.name;
    ASSERT_TRUE(WaitUntil([&] { return e2e::SamePayload(content, copy, files); }))
        << program.Output();
    // The payload can be complete before the hash is written to its row, so the rows get a wait of
    // their own.
    ASSERT_TRUE(WaitUntil([&] { return RowsHashed(home, 1); })) << program.Output();
    std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
    EXPECT_EQ(rows[0].magnet, link);
    EXPECT_EQ(rows[0].hash, made.infoHashHex);
    EXPECT_TRUE(IsInfoHashText(rows[0].hash)) << rows[0].hash;
    // A row added from a link keeps the link and leaves the file column empty.
    EXPECT_EQ(rows[0].file, "");
    EXPECT_EQ(e2e::SettingValue(home.Database(), SETTING_TORRENTDIR),
              home.TorrentFolder().string());
    // Finishing the download does not end the program.
    EXPECT_TRUE(program.Running()) << program.Output();
}

TEST(Download, TorrentPathsAreStoredAbsoluteAndDownloadThroughTheTracker) {
    ProgramHome home;
    fixtures::Tracker tracker;
    fixtures::Seeder seeder;
    tracker.AddPeer(seeder.Port());
    const std::filesystem::path seedFolder = home.Sub("seed");

    // A torrent of a folder, named by a path relative to the program's working folder...
    const std::vector<fixtures::PayloadFile> folderFiles = {{"a.bin", 2 * kMiB + 3},
                                                            {"deep/b.bin", 700000}};
    const std::filesystem::path folderContent =
        fixtures::WritePayload(seedFolder, "Folder Payload", folderFiles, 7);
    // The program is started in this folder, so the relative path "incoming/folder.torrent" only
    // resolves from here.
    const std::filesystem::path workingFolder = home.Sub("work");
    std::filesystem::create_directories(workingFolder / "incoming");
    const fixtures::MadeTorrent folderTorrent = fixtures::MakeTorrent(
        folderContent, workingFolder / "incoming" / "folder.torrent", {tracker.AnnounceUrl()});

    // ...and a torrent of one file, named by its absolute path.
    const std::filesystem::path single =
        fixtures::WritePayload(seedFolder, "single", {{"lone file.bin", 2 * kMiB}}, 9);
    const fixtures::MadeTorrent fileTorrent = fixtures::MakeTorrent(
        single / "lone file.bin", home.Sub("made") / "lone.torrent", {tracker.AnnounceUrl()});

    seeder.Seed(folderTorrent.torrentFile, seedFolder);
    seeder.Seed(fileTorrent.torrentFile, single);

    ProgramRun program({"incoming/folder.torrent", fileTorrent.torrentFile.string()}, home,
                       workingFolder);

    ASSERT_TRUE(WaitUntil([&] {
        // The single-file torrent has no folder of its own: its file lands directly in the torrent
        // folder.
        return e2e::SamePayload(folderContent, home.TorrentFolder() / folderTorrent.name,
                                folderFiles) &&
               fixtures::SameContent(single / "lone file.bin",
                                     home.TorrentFolder() / "lone file.bin");
    })) << program.Output();
    ASSERT_TRUE(WaitUntil([&] { return RowsHashed(home, 2); })) << program.Output();
    std::vector<e2e::TorrentRow> rows = TorrentRows(home.Database());
    // The stored path is absolute and canonical, so the expected path resolves any link in the
    // working folder's own path.
    const std::filesystem::path folderTorrentPath =
        std::filesystem::canonical(workingFolder) / "incoming" / "folder.torrent";
    // The rows follow the order of the command-line arguments: the folder torrent first, the
    // single file second.
    EXPECT_EQ(rows[0].file, folderTorrentPath.string());
    EXPECT_EQ(rows[0].hash, folderTorrent.infoHashHex);
    EXPECT_EQ(rows[1].file, fileTorrent.torrentFile.string());
    EXPECT_EQ(rows[1].hash, fileTorrent.infoHashHex);
    // Rows added from .torrent files leave the magnet column empty.
    for (const e2e::TorrentRow& row : rows)
        EXPECT_EQ(row.magnet, "");
    // At least one announce shows that the program found the seeder through the tracker named in
    // the .torrent files.
    EXPECT_GT(tracker.AnnounceCount(), 0);
}

} // namespace
