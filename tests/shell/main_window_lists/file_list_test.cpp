// The file list: the files of the one marked torrent of the torrent list, through the file
// filter, with the file marks kept in the torrent's record across rebuilds.
#include "shell/main_window_lists.h"

#include "shell/support/shell_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace lt = libtorrent;
using namespace shelltest;

// A linear search by shown name that returns nullptr when nothing matches; callers dereference the
// result directly.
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
    // Records 1, 2 and 3 go to Multi, Other and Waiting. Multi's two "same.bin" files differ only
    // by folder, and the ASSERT ends the test at once if Multi never reaches downloading.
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

    // Converts FileAt's file index to a plain number, matching row->idx() and the keys of the
    // record's files map.
    std::int64_t IndexOf(const std::string& path) {
        return static_cast<int>(FileAt(multiTorrent, path));
    }

    ShellSession session;
    TorrentUserData* multiRecord = nullptr;
    TorrentUserData* otherRecord = nullptr;
    TorrentUserData* waitingRecord = nullptr;
    lt::torrent_handle multiTorrent;
};

// The file list exists only when exactly one marked torrent both passes the torrent filter and has
// metadata. "multi" hides the marked Other, so Multi alone counts; "other" hides the marked Multi,
// so nothing is listed.
TEST_F(FileList_, IsBuiltOnlyForExactlyOneMarkedListedTorrentWithMetadata) {
    // Before any torrent list is built, Files still returns an empty list and sets g_fileList.
    EXPECT_EQ(Files(u"")->Size(), 0u); // no torrent list yet
    EXPECT_TRUE(g_fileList.Get());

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
        // The torrent list is rebuilt under the case's filter before Files reads the marks.
        Children(c.torrentFilter);
        const FileList rows = Files(u"");
        EXPECT_EQ(rows->Size(), c.files) << c.what;
        // g_fileList holds the very list that Files returned.
        EXPECT_EQ(g_fileList.Get(), rows) << c.what;
    }
}

// Each row's name is the torrent's name, then its path, and the filter matches that whole text
// ignoring ASCII case. For example, "multi/z/other" matches "Multi/z/Other.bin" only.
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
        // Every file has its entry, keyed by its index, filtered out or not.
        EXPECT_EQ(multiRecord->files.size(), 3u);
        for (const char* path : {"Multi/x/same.bin", "Multi/y/same.bin", "Multi/z/Other.bin"})
            EXPECT_EQ(multiRecord->files.at(IndexOf(path)).index, IndexOf(path)) << path;
    }
}

// Each mark lives in the record entry of its file index, so rebuilding keeps it, and x and y keep
// separate marks although they share a name.
TEST_F(FileList_, MarksSurviveRebuildsAndFilesSharingANameKeepMarksOfTheirOwn) {
    multiRecord->selected = true;
    Children(u"");
    const std::int64_t x = IndexOf("Multi/x/same.bin");
    const std::int64_t y = IndexOf("Multi/y/same.bin");
    FileList rows = Files(u"");
    for (const rt::com_ptr<ITorrentFileItem>& row : rows)
        EXPECT_FALSE(row->Sel()) << rt::to_utf8(row->Name1());

    // Marked one at a time, each file of the shared name holds its own mark.
    struct Case {
        const char16_t* marked;
        std::vector<std::u16string> shownMarked;
    };
    const Case cases[] = {
        {u"Multi/x/same.bin", {u"Multi/x/same.bin"}},
        {u"Multi/z/Other.bin", {u"Multi/x/same.bin", u"Multi/z/Other.bin"}},
        {u"Multi/y/same.bin", {u"Multi/x/same.bin", u"Multi/y/same.bin", u"Multi/z/Other.bin"}},
    };
    for (const Case& c : cases) {
        // Marking a row writes into the record, which the rebuilt list reads back.
        RowNamed(rows, c.marked)->Sel(true);
        rows = Files(u""); // rebuilt: the marks stay
        std::vector<std::u16string> shownMarked;
        for (const rt::com_ptr<ITorrentFileItem>& row : rows)
            if (row->Sel())
                shownMarked.push_back(row->Name1().str());
        // The cases list marked names alphabetically, so the shown ones are sorted the same way
        // before comparing.
        std::sort(shownMarked.begin(), shownMarked.end());
        EXPECT_EQ(shownMarked, c.shownMarked) << rt::to_utf8(c.marked);
    }
    // x is unmarked, then the list is rebuilt under "bin", which every file passes; rows and
    // record entries must agree.
    RowNamed(rows, u"Multi/x/same.bin")->Sel(false);
    rows = Files(u"bin");
    EXPECT_FALSE(RowNamed(rows, u"Multi/x/same.bin")->Sel());
    EXPECT_TRUE(RowNamed(rows, u"Multi/y/same.bin")->Sel());
    EXPECT_FALSE(multiRecord->files.at(x).selected);
    EXPECT_TRUE(multiRecord->files.at(y).selected);
}

// A hybrid torrent whose files do not end on a piece boundary: libtorrent pads them with
// padding files of their own (".pad/<bytes>").
class PaddedFileList : public ::testing::Test {
  protected:
    // The file sizes (half a piece, a piece plus 1000, 1000) leave the first two files ending off
    // a piece boundary, so padding files follow them. Their indices are collected so the test can
    // check that none gets an entry.
    void SetUp() override {
        const fixtures::MadeTorrent made =
            session.MakeHybridTorrent("Padded", {{"CD1/track01.flac", kPieceSize / 2},
                                                 {"CD2/track01.flac", kPieceSize + 1000},
                                                 {"notes.txt", 1000}});
        record = CreateTorrentUserData(1);
        torrent = session.Add(made, session.Sub("downloads"), record);
        ASSERT_TRUE(WaitForState(torrent, lt::torrent_status::downloading));
        record->selected = true;
        Children(u"");
        const std::shared_ptr<const lt::torrent_info> info = torrent.torrent_file();
        for (const lt::file_index_t index : info->files().file_range())
            if (info->files().pad_file_at(index))
                padIndices.push_back(static_cast<int>(index));
        ASSERT_FALSE(padIndices.empty()) << "the torrent was made without padding files";
    }

    ShellSession session;
    TorrentUserData* record = nullptr;
    lt::torrent_handle torrent;
    std::vector<std::int64_t> padIndices;
};

// ".pad" matches nothing because padding files never reach the filter, while "pad" passes all
// three through the "Padded/" prefix. The record keeps three entries on each pass, none keyed by a
// padding index.
TEST_F(PaddedFileList, PaddingFilesGetNoRowNoEntryAndPassNoFilter) {
    const std::vector<std::u16string> theFiles = {u"Padded/CD1/track01.flac",
                                                  u"Padded/CD2/track01.flac", u"Padded/notes.txt"};
    struct Case {
        std::u16string filter;
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        {u"", theFiles},
        {u".pad", {}},
        {u"pad", {u"Padded/CD1/track01.flac", u"Padded/CD2/track01.flac", u"Padded/notes.txt"}},
        {u"track", {u"Padded/CD1/track01.flac", u"Padded/CD2/track01.flac"}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> names = NamesOf(Files(c.filter));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << rt::to_utf8(c.filter);
        EXPECT_EQ(record->files.size(), 3u) << rt::to_utf8(c.filter);
        for (const std::int64_t pad : padIndices)
            EXPECT_EQ(record->files.count(pad), 0u) << pad;
    }
}

} // namespace
