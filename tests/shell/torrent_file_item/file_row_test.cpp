// File rows of a real multi-file torrent whose progress comes from libtorrent's check of the
// data on disk: path, progress text with the priority word, colour, mark and selection state.
#include "shell/torrent_file_item.h"

#include "shell/support/shell_session.h"
#include "xaml/panels.h"
#include "xaml/selectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace lt = libtorrent;
using namespace shelltest;

// Thirty-two pieces; the fixture copies half of it, sixteen pieces, for the two partly present
// files.
constexpr std::uint64_t kFileSize = 32 * kPieceSize; // 2.0 MB

rt::com_ptr<TorrentFileItem> FileRow(const lt::torrent_handle& torrent, std::int64_t idx) {
    rt::com_ptr<TorrentFileItem> row = rt::make_self<TorrentFileItem>();
    // Nothing is computed here: texts, progress and colour are worked out when Name2 or ColorX is
    // read, as prev_download staying 0 until Name2 is read shows.
    row->idx(idx);
    row->SetHandle(torrent);
    return row;
}

xaml::Color ColorOf(const rt::com_ptr<xaml::Brush>& brush) {
    return brush.as<xaml::SolidColorBrush>()->Color();
}

std::int64_t Idx(lt::file_index_t index) {
    // Narrows libtorrent's strong file index through int to the 64-bit index that a row takes.
    return static_cast<int>(index);
}

TEST(FileRowColor, FollowsPriorityCompletionAndMark) {
    struct Case {
        int priority;
        std::uint8_t r, g, b;
    };
    // Only priorities 0, 1, 4 and 7 have their own colours; 2 and 6 fall to black.
    const Case cases[] = {{0, 150, 150, 150}, {1, 200, 200, 200}, {4, 0, 255, 0},
                          {7, 255, 0, 0},     {2, 0, 0, 0},       {6, 0, 0, 0}};
    for (const Case& c : cases) {
        // The second flag means the file is incomplete and the third that it is marked: alpha 50
        // complete, 30 incomplete, 255 marked complete, 235 marked incomplete.
        EXPECT_EQ(FileRowColor(c.priority, false, false), (xaml::Color{50, c.r, c.g, c.b}));
        EXPECT_EQ(FileRowColor(c.priority, false, true), (xaml::Color{255, c.r, c.g, c.b}));
        EXPECT_EQ(FileRowColor(c.priority, true, false), (xaml::Color{30, c.r, c.g, c.b}));
        EXPECT_EQ(FileRowColor(c.priority, true, true), (xaml::Color{235, c.r, c.g, c.b}));
    }
}

// A torrent "Multi" of five files of 2.0 MB; the download folder holds b and d whole and the
// first half of c and e; the priorities are 0, 1, 4, 7 and 7.
class FileRows : public ::testing::Test {
  protected:
    void SetUp() override {
        const fixtures::MadeTorrent made =
            session.MakeTorrent("Multi", {{"a/off.bin", kFileSize},
                                          {"b/low.bin", kFileSize},
                                          {"c/normal.bin", kFileSize},
                                          {"d/high.bin", kFileSize},
                                          {"e/high-part.bin", kFileSize}});
        const std::filesystem::path downloads = session.Sub("downloads");
        // The file a is left absent, so with priority 0 it shows no progress.
        for (const auto& [file, bytes] :
             std::vector<std::pair<std::string, std::uint64_t>>{{"b/low.bin", kFileSize},
                                                                {"c/normal.bin", kFileSize / 2},
                                                                {"d/high.bin", kFileSize},
                                                                {"e/high-part.bin", kFileSize / 2}})
            CopyPrefix(session.Content(made) / file, downloads / "Multi" / file, bytes);
        record = CreateTorrentUserData(1);
        torrent = session.Add(made, downloads, record);
        // 3 * kFileSize is what the copies add up to: b and d whole (two file sizes) plus the
        // halves of c and e (one more).
        ASSERT_TRUE(WaitForState(torrent, lt::torrent_status::downloading, 3 * kFileSize));
        for (const auto& [path, priority] :
             std::vector<std::pair<std::string, int>>{{"Multi/a/off.bin", 0},
                                                      {"Multi/b/low.bin", 1},
                                                      {"Multi/c/normal.bin", 4},
                                                      {"Multi/d/high.bin", 7},
                                                      {"Multi/e/high-part.bin", 7}})
            SetPriority(torrent, FileAt(torrent, path), priority);
    }

    ShellSession session;
    TorrentUserData* record = nullptr;
    lt::torrent_handle torrent;
};

TEST_F(FileRows, ShowPathProgressPriorityWordAndColour) {
    struct Case {
        std::string path;
        std::u16string name2;
        std::int64_t done;
        xaml::Color color;
    };
    // Name2 is "done/total word " with a trailing space; priority 4 has no word, hence the two
    // spaces for c. The alpha follows completion: a and c are incomplete (30), b and d complete
    // (50).
    const Case cases[] = {
        {"Multi/a/off.bin", u"0.0 KB/2.0 MB Off ", 0, {30, 150, 150, 150}},
        {"Multi/b/low.bin", u"2.0 MB/2.0 MB Low ", kFileSize, {50, 200, 200, 200}},
        {"Multi/c/normal.bin", u"1.0 MB/2.0 MB  ", kFileSize / 2, {30, 0, 255, 0}},
        {"Multi/d/high.bin", u"2.0 MB/2.0 MB High ", kFileSize, {50, 255, 0, 0}},
    };
    for (const Case& c : cases) {
        rt::com_ptr<TorrentFileItem> row = FileRow(torrent, Idx(FileAt(torrent, c.path)));
        EXPECT_EQ(row->Name1().str(), Wide(c.path));
        // Reading Name2 stores the bytes done in prev_download, so the checks before and after it
        // must stay in this order.
        EXPECT_EQ(row->prev_download(), 0);
        EXPECT_EQ(row->Name2().str(), c.name2) << c.path;
        EXPECT_EQ(row->prev_download(), c.done) << c.path;
        EXPECT_EQ(ColorOf(row->ColorX()), c.color) << c.path;
    }
}

TEST_F(FileRows, MarkedHighPriorityFileIsOpaqueRedWhenCompleteAndLessSoWhileIncomplete) {
    const std::int64_t complete = Idx(FileAt(torrent, "Multi/d/high.bin"));
    const std::int64_t incomplete = Idx(FileAt(torrent, "Multi/e/high-part.bin"));
    // Each entry pairs the file index with its selected flag; both files are marked, and only
    // completion tells their alphas apart.
    record->files[complete] = {complete, true};
    record->files[incomplete] = {incomplete, true};
    EXPECT_EQ(ColorOf(FileRow(torrent, complete)->ColorX()), (xaml::Color{255, 255, 0, 0}));
    EXPECT_EQ(ColorOf(FileRow(torrent, incomplete)->ColorX()), (xaml::Color{235, 255, 0, 0}));
}

TEST_F(FileRows, IndexPastTheFilesShowsTheFileWordNoProgressAndSkipsTheCompletionTest) {
    // Five is one past the last of the five files; -1 and 2^40 lie beyond the range on either
    // side.
    for (const std::int64_t idx : {std::int64_t{5}, std::int64_t{-1}, std::int64_t{1} << 40}) {
        rt::com_ptr<TorrentFileItem> row = FileRow(torrent, idx);
        // Set beforehand to show that Name2 leaves it untouched for an index past the files.
        row->prev_download(1234);
        EXPECT_EQ(row->Name1(), u"File") << idx;
        EXPECT_EQ(row->Name2(), u"") << idx;
        EXPECT_EQ(row->prev_download(), 1234) << idx;
        // libtorrent answers priority 0 for an index past the files: grey, complete alpha.
        EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 150, 150, 150})) << idx;
    }
    // Without metadata even index 0 lies past the files; the colour is priority 4's green at the
    // complete alpha.
    rt::com_ptr<TorrentFileItem> waiting = FileRow(session.AddWithoutMetadata("Waiting"), 0);
    EXPECT_EQ(waiting->Name1(), u"File");
    EXPECT_EQ(waiting->Name2(), u"");
    EXPECT_EQ(ColorOf(waiting->ColorX()), (xaml::Color{50, 0, 255, 0})); // the default priority
}

TEST_F(FileRows, MarkIsTheEntryOfTheFileIndexAndIsNeverCreated) {
    const std::int64_t idx = Idx(FileAt(torrent, "Multi/b/low.bin"));
    rt::com_ptr<TorrentFileItem> row = FileRow(torrent, idx);
    std::vector<std::u16string> events;
    row->PropertyChanged([&](const rt::com_ptr<rt::IInspectable>&,
                             const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) {
        events.push_back(args->PropertyName().str());
    });

    // Sel only writes an existing entry for the row's own index; it never inserts one.
    row->Sel(true); // no entry: nothing is made
    EXPECT_TRUE(record->files.empty());
    EXPECT_FALSE(row->Sel());

    // An entry under another index does not count for this row.
    record->files[idx + 1] = {idx + 1, true}; // another file's
    EXPECT_FALSE(row->Sel());
    record->files[idx] = {idx, true};
    EXPECT_TRUE(row->Sel());
    row->Sel(false);
    EXPECT_FALSE(record->files[idx].selected);
    EXPECT_TRUE(record->files[idx + 1].selected);
    row->Sel(true);
    EXPECT_TRUE(record->files[idx].selected);
    EXPECT_EQ(record->files.size(), 2u);
    // Changing the selection raises no PropertyChanged event.
    EXPECT_TRUE(events.empty());

    // With nothing changed, Update(true) stays silent; Update(false) and Refresh each raise one
    // event with an empty name, which bindings read as every property.
    row->Update(/*onlyIfChanged=*/true);
    EXPECT_TRUE(events.empty());
    row->Update(/*onlyIfChanged=*/false);
    row->Refresh();
    EXPECT_EQ(events, (std::vector<std::u16string>{u"", u""}));
}

TEST_F(FileRows, ApplySelectionSetsTheRootFromMatchingEntriesOnly) {
    const std::int64_t idx = Idx(FileAt(torrent, "Multi/c/normal.bin"));
    rt::com_ptr<TorrentFileItem> row = FileRow(torrent, idx);
    rt::com_ptr<xaml::ListViewItem> root = rt::make_self<xaml::ListViewItem>();
    const auto sender = root.as<rt::IInspectable>();
    const auto grid = rt::make_self<xaml::Grid>().as<rt::IInspectable>();

    root->IsSelected(true);
    // Without an entry the call returns 0 whatever the sender is and leaves the root as it was.
    EXPECT_EQ(row->ApplySelection(sender, nullptr), 0); // no entry: the root keeps its state
    EXPECT_TRUE(root->IsSelected());
    EXPECT_EQ(row->ApplySelection(grid, nullptr), 0); // not asked for a selection state

    record->files[idx] = {idx, false};
    // With an entry the root takes the entry's selected flag.
    EXPECT_EQ(row->ApplySelection(sender, nullptr), 0);
    EXPECT_FALSE(root->IsSelected());
    // Only once an entry exists is the sender required to be a list item; anything else throws
    // E_NOINTERFACE.
    EXPECT_EQ(rt::invoke_to_hresult([&] { row->ApplySelection(grid, nullptr); }),
              rt::E_NOINTERFACE);
    EXPECT_EQ(rt::invoke_to_hresult([&] { row->ApplySelection(rt::box_value(1), nullptr); }),
              rt::E_NOINTERFACE);
}

TEST(TorrentFileItemClass, IsActivatedWithoutArgumentsAndListsItsInterfacesInOrder) {
    rt::com_ptr<rt::IActivationFactory> factory =
        rt::make<rt::activation_factory<TorrentFileItem>>();
    EXPECT_EQ(rt::get_class_name(factory.get()), u"Harrowmere.TorrentFileItem");
    rt::com_ptr<rt::IInspectable> object = factory->ActivateInstance();
    EXPECT_EQ(rt::get_class_name(object.get()), u"Harrowmere.TorrentFileItem");
    EXPECT_EQ(rt::get_interfaces(object.get()),
              (std::vector<rt::guid>{ITorrentFileItem::iid, rt::INotifyPropertyChanged::iid}));

    rt::com_ptr<ITorrentFileItem> row = object.as<ITorrentFileItem>();
    EXPECT_EQ(row->Path(), u"");
    EXPECT_EQ(row->idx(), 0);
    EXPECT_EQ(row->prev_download(), 0);
    row->Path(u"/downloads/x");
    row->idx(3);
    row->prev_download(-2);
    EXPECT_EQ(row->Path(), u"/downloads/x");
    EXPECT_EQ(row->idx(), 3);
    EXPECT_EQ(row->prev_download(), -2);
    // handle() yields the address of the row's own torrent_handle, not a copy.
    const auto* own = reinterpret_cast<const lt::torrent_handle*>(row->handle());
    EXPECT_EQ(own, &rt::get_self<TorrentFileItem>(row)->Handle());
}

} // namespace
