// Rows of the torrent folder's entries, shown from the file system, and FolderSize.
#include "shell/torrent_file_item.h"

#include "support/sandbox_folder.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Creates missing parent folders and fills the file with that many 'x' bytes.
void WriteFile(const fs::path& path, std::size_t bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

using testsupport::WidePath;

rt::com_ptr<TorrentFileItem> EntryRow(const fs::path& path) {
    rt::com_ptr<TorrentFileItem> row = rt::make_self<TorrentFileItem>();
    // A row given only a path shows a folder entry; no torrent handle or index is set.
    row->Path(WidePath(path));
    return row;
}

xaml::Color ColorOfEntry(const rt::com_ptr<TorrentFileItem>& row) {
    return row->ColorX().as<xaml::SolidColorBrush>()->Color();
}

// A torrent folder with entries of every kind.
class FolderEntries : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFile(root / "movie.mkv", 1500);
        WriteFile(root / "Show/e1.mkv", 600000);
        WriteFile(root / "Show/extras/e2.mkv", 500000);
        fs::create_directories(root / "Empty");
        // A link that points to itself, so following it can never end.
        fs::create_symlink(root / "loop", root / "loop");
        fs::create_symlink(root / "movie.mkv", root / "movie-link");
    }

    testsupport::SandboxFolder dir{"shell-folder"};
    fs::path root = dir.Sub("Torrents");
};

TEST_F(FolderEntries, ShowNameSizeAndKindColour) {
    struct Case {
        std::string entry;
        std::u16string name2;
        xaml::Color color;
    };
    // Both kinds use alpha 50; a folder is green at 210 and a file blue at 210.
    const xaml::Color folder{50, 0, 210, 0}, file{50, 0, 0, 210};
    const Case cases[] = {
        {"movie.mkv", u"1.5 KB", file},
        {"movie-link", u"1.5 KB", file}, // a link to a file reads as that file
        {"Show", u"1.0 MB", folder},     // 1,100,000 bytes in two levels
        {"Empty", u"0.0 KB", folder},
        {"missing", u"", folder}, // unreadable attributes count as a folder
        {"loop", u"", folder},    // a link to itself: the walk fails, the process goes on
    };
    // Name2 of missing and loop is empty while FolderSize throws for both (see the last test), so
    // the row catches what the walk raises.
    for (const Case& c : cases) {
        rt::com_ptr<TorrentFileItem> row = EntryRow(root / c.entry);
        EXPECT_EQ(row->Name1().str(), WidePath(c.entry)) << c.entry;
        EXPECT_EQ(row->Name2().str(), c.name2) << c.entry;
        EXPECT_EQ(ColorOfEntry(row), c.color) << c.entry;
        // A folder entry has no torrent record, so it never reads as selected.
        EXPECT_FALSE(row->Sel());
    }
}

TEST(FolderEntryName, IsThePartAfterTheLastSlashOrTheWholePath) {
    // Only '/' separates; a trailing slash gives an empty name.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"/data/Torrents/Ubuntu 24.04", u"Ubuntu 24.04"},
        {u"relative/name.iso", u"name.iso"},
        {u"no-slash", u"no-slash"},
        {u"/data/Torrents/", u""},
        {u"C:\\Torrents\\kept", u"C:\\Torrents\\kept"}, // a backslash is part of the name
    };
    for (const auto& [path, name] : cases) {
        rt::com_ptr<TorrentFileItem> row = rt::make_self<TorrentFileItem>();
        row->Path(path);
        EXPECT_EQ(row->Name1().str(), name);
    }
}

TEST_F(FolderEntries, FolderSizeCountsRegularFilesBelowAndNeitherCountsNorFollowsLinks) {
    // The cycle, the link to a file and the FIFO added here all go uncounted: Show still totals
    // 600000 + 500000 = 1100000.
    fs::create_symlink(root / "Show", root / "Show/extras/back-up"); // a cycle through a link
    fs::create_symlink(root / "movie.mkv", root / "Show/linked.mkv");
    ASSERT_EQ(mkfifo((root / "Show/pipe").c_str(), 0600), 0);
    EXPECT_EQ(FolderSize(WidePath(root / "Show")), 1100000u);
    EXPECT_EQ(FolderSize(WidePath(root / "Empty")), 0u);
    // 1500 for movie.mkv plus 1100000 for Show; neither movie-link nor the links inside Show add
    // anything, and Empty adds 0.
    EXPECT_EQ(FolderSize(WidePath(root)), 1101500u);
}

TEST_F(FolderEntries, FolderSizeFailsForAWalkThatCannotStart) {
    // A missing path, a link to itself and a regular file all make the walk fail at its start.
    EXPECT_THROW(FolderSize(WidePath(root / "missing")), fs::filesystem_error);
    EXPECT_THROW(FolderSize(WidePath(root / "loop")), fs::filesystem_error);
    EXPECT_THROW(FolderSize(WidePath(root / "movie.mkv")), fs::filesystem_error);
}

} // namespace
