// The list of the torrent folder's entries: folders first, then by path; empty when the folder
// cannot be listed.
#include "shell/main_window_lists.h"

#include "core/settings.h"
#include "shell/support/shell_session.h"
#include "support/data_store.h"
#include "support/sandbox_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace shelltest;

class FolderList : public ::testing::Test {
  protected:
    void UseFolder(const std::string& path) {
        Setting(SETTING_TORRENTDIR, path.c_str(), /*write=*/true);
    }

    testsupport::PrivateDataStore store;
    testsupport::SandboxFolder dir{"shell-folder-list"};
};

TEST_F(FolderList, ListsFoldersFirstThenByPathWithFullPaths) {
    const fs::path root = dir.Sub("Torrents");
    for (const char* file : {"a.txt", "Z.txt", "b.iso"})
        std::ofstream(root / file) << "data";
    for (const char* folder : {"z", "B", "a"})
        fs::create_directories(root / folder);
    fs::create_symlink(root / "nowhere", root / "dangling"); // unreadable: counts as a folder
    UseFolder(root.string());

    const FileList rows = Torrents();
    // The expected order puts the folders B, a, dangling and z first, with the capital before the
    // lowercase letters, and then the files Z.txt, a.txt and b.iso in the same code-unit order.
    EXPECT_EQ(NamesOf(rows), (std::vector<std::u16string>{u"B", u"a", u"dangling", u"z", u"Z.txt",
                                                          u"a.txt", u"b.iso"}));
    std::vector<std::u16string> paths;
    for (const rt::com_ptr<ITorrentFileItem>& row : rows) {
        // The path of each row is the root joined with the row's Name1, so Name1 holds only the
        // entry's own name and Path holds the full path.
        EXPECT_EQ(row->Path().str(), (root / rt::to_utf8(row->Name1())).u16string());
        paths.push_back(row->Path().str());
    }
    // The rows must already be in the order DirectoryFirstLess gives, so the list and the
    // comparator cannot disagree.
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end(), DirectoryFirstLess));
    // The torrent list is kept in g_torrentList, but this folder list is not kept in g_fileList.
    EXPECT_NE(g_fileList.Get(), rows); // held only by its caller
}

TEST_F(FolderList, IsEmptyWhenTheFolderCannotBeListed) {
    std::ofstream(dir.Path() / "plain-file") << "x";
    // The three folders that cannot be listed are a path that does not exist, the empty string,
    // and the path of a plain file.
    const std::string cases[] = {(dir.Path() / "missing").string(), "",
                                 (dir.Path() / "plain-file").string()};
    for (const std::string& folder : cases) {
        UseFolder(folder);
        const FileList rows = Torrents();
        // A folder that cannot be listed still gives a list object, but one with no rows, so
        // callers never have to check for null.
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->Size(), 0u) << folder;
    }
}

// The comparator takes full UTF-16 paths and decides whether each one is a folder by looking at
// the disk, so the entries are created for real first.
TEST(DirectoryFirstLess, PutsFoldersFirstThenComparesUnitsUnsigned) {
    testsupport::SandboxFolder dir{"shell-order"};
    const fs::path root = dir.Sub("t");
    fs::create_directories(root / "z");
    fs::create_directories(root / "ab");
    std::ofstream(root / "a.txt") << "x";
    // "a" and "a.txt" are both files, which checks that a shorter path that is a prefix of the
    // other sorts first.
    std::ofstream(root / "a") << "x";
    auto path = [&](const char* name) { return (root / name).u16string(); };
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // The folder "z" comes before the file "a.txt". The path "missing" does not exist and counts
    // as a folder, so it comes before "a.txt", but it comes after the folder "ab" by letter. Equal
    // paths give false, so the comparator stays strict.
    const Case cases[] = {
        {"z", "a.txt", true},      {"a.txt", "z", false},    {"missing", "a.txt", true},
        {"ab", "z", true},         {"a", "a.txt", true},     {"a.txt", "a", false},
        {"a.txt", "a.txt", false}, {"missing", "ab", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectoryFirstLess(path(c.a), path(c.b)), c.less) << c.a << " < " << c.b;
}

} // namespace
