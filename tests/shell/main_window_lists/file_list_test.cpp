// The file list: the files of the one marked torrent of the torrent list, through the file
// filter, with the file marks kept in the torrent's record across rebuilds.
#include "shell/main_window_lists.h"

#include "shell/support/shell_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace lt = libtorrent;
using namespace shelltest;

rt::com_ptr<ITorrentFileItem> RowNamed(const FileList& rows, std::u16string_view name) {
    for (const rt::com_ptr<ITorrentFileItem>& row : rows)
        if (row->Name1() == name)
            return row;
    return nullptr;
}

// Two torrents with metadata ("Multi": two files that share a name, and a third; "Other") and
// one without, each with its record; none of their data is on disk.
class FileList_ : public ::testing::Test {
  protected:
    void SetUp() override {
        const fixtures::MadeTorrent multi = session.MakeTorrent(
            "Multi",
            {{"x/same.bin", kPieceSize}, {"y/same.bin", kPieceSize}, {"z/Other.bin", kPieceSize}});
        const fixtures::MadeTorrent other = session.MakeTorrent("Other", {{"one.bin", kPieceSize}});
        multiRecord = CreateTorrentUserData(1);
        otherRecord = CreateTorrentUserData(2);
        waitingRecord = CreateTorrentUserData(3);
        multiTorrent = session.Add(multi, session.Sub("downloads"), multiRecord);
        session.Add(other, session.Sub("downloads"), otherRecord);
        session.AddWithoutMetadata("Waiting", waitingRecord);
        ASSERT_TRUE(WaitForState(multiTorrent, lt::torrent_status::downloading));
    }

    std::int64_t IndexOf(const std::string& path) {
        return static_cast<int>(FileAt(multiTorrent, path));
    }

    ShellSession session;
    TorrentUserData* multiRecord = nullptr;
    TorrentUserData* otherRecord = nullptr;
    TorrentUserData* waitingRecord = nullptr;
    lt::torrent_handle multiTorrent;
};

TEST_F(FileList_, IsBuiltOnlyForExactlyOneMarkedListedTorrentWithMetadata) {
    EXPECT_EQ(Files(u"")->Size(), 0u); // no torrent list yet
    EXPECT_TRUE(g_fileList);

    struct Case {
        const char* what;
        bool multi, other, waiting;
        std::u16string torrentFilter;
        std::uint32_t files;
    };
    const Case cases[] = {
        {"none marked", false, false, false, u"", 0},
        {"one marked", true, false, false, u"", 3},
        {"two marked", true, true, false, u"", 0},
        {"one of two marked listed", true, true, false, u"multi", 3},
        {"the marked one filtered out", true, false, false, u"other", 0},
        {"marked without metadata", false, false, true, u"", 0},
    };
    for (const Case& c : cases) {
        multiRecord->selected = c.multi;
        otherRecord->selected = c.other;
        waitingRecord->selected = c.waiting;
        Children(c.torrentFilter);
        const FileList rows = Files(u"");
        EXPECT_EQ(rows->Size(), c.files) << c.what;
        EXPECT_EQ(g_fileList, rows) << c.what;
    }
}

TEST_F(FileList_, ListsFilesInOrderThroughTheFilterAndMakesEveryEntry) {
    multiRecord->selected = true;
    Children(u"");
    struct Case {
        std::u16string filter;
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        {u"", {u"Multi/x/same.bin", u"Multi/y/same.bin", u"Multi/z/Other.bin"}},
        {u"SAME", {u"Multi/x/same.bin", u"Multi/y/same.bin"}},
        {u"y/", {u"Multi/y/same.bin"}},
        {u"multi/z/other", {u"Multi/z/Other.bin"}},
        {u"missing", {}},
    };
    const std::shared_ptr<const lt::torrent_info> info = multiTorrent.torrent_file();
    for (const Case& c : cases) {
        std::vector<std::u16string> expected = c.names;
        // In the torrent's own file order.
        std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return IndexOf(rt::to_utf8(a)) < IndexOf(rt::to_utf8(b));
        });
        const FileList rows = Files(c.filter);
        EXPECT_EQ(NamesOf(rows), expected) << rt::to_utf8(c.filter);
        for (const rt::com_ptr<ITorrentFileItem>& row : rows)
            EXPECT_EQ(row->idx(), IndexOf(rt::to_utf8(row->Name1())));
        // Every file has its entry, filtered out or not.
        EXPECT_EQ(multiRecord->files.size(), 2u);
        EXPECT_EQ(multiRecord->files.count("Other.bin"), 1u);
        EXPECT_EQ(multiRecord->files.count("same.bin"), 1u);
    }
}

TEST_F(FileList_, MarksSurviveRebuildsAndFilesSharingANameShareTheLatersMark) {
    multiRecord->selected = true;
    Children(u"");
    const std::int64_t earlier = std::min(IndexOf("Multi/x/same.bin"), IndexOf("Multi/y/same.bin"));
    const std::int64_t later = std::max(IndexOf("Multi/x/same.bin"), IndexOf("Multi/y/same.bin"));
    FileList rows = Files(u"");
    EXPECT_EQ(multiRecord->files["same.bin"].index, later);
    EXPECT_FALSE(multiRecord->files["same.bin"].selected);

    RowNamed(rows, u"Multi/z/Other.bin")->Sel(true);
    for (const rt::com_ptr<ITorrentFileItem>& row : rows)
        if (row->idx() == earlier)
            row->Sel(true); // matches no entry: changes nothing
    EXPECT_FALSE(multiRecord->files["same.bin"].selected);
    for (const rt::com_ptr<ITorrentFileItem>& row : rows)
        if (row->idx() == later)
            row->Sel(true);

    rows = Files(u"");
    rows = Files(u"bin");
    for (const rt::com_ptr<ITorrentFileItem>& row : rows)
        EXPECT_EQ(row->Sel(), row->idx() != earlier) << rt::to_utf8(row->Name1());
    EXPECT_TRUE(multiRecord->files["Other.bin"].selected);
    EXPECT_TRUE(multiRecord->files["same.bin"].selected);
    EXPECT_EQ(multiRecord->files["same.bin"].index, later);
}

} // namespace
