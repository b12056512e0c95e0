// The torrent row on real torrents of a real session: its texts, progress inputs, change
// check, colour, mark and selection state, and its runtime class.
#include "shell/torrent_item.h"

#include "core/session.h"
#include "core/text.h"
#include "core/user_pause.h"
#include "fixtures/torrent/seeder.h"
#include "shell/support/shell_session.h"
#include "support/wait.h"
#include "xaml/panels.h"
#include "xaml/selectors.h"

#include <gtest/gtest.h>
#include <libtorrent/address.hpp>
#include <libtorrent/session.hpp>

#include <string>
#include <vector>

namespace {

namespace lt = libtorrent;
using namespace shelltest;
using namespace std::chrono_literals;

// Each call makes a new row with its own empty cache, so a test that compares two rows of one
// torrent shows what is read live or kept in the torrent's record rather than in the row.
rt::com_ptr<TorrentItem> RowOf(const lt::torrent_handle& torrent) {
    rt::com_ptr<TorrentItem> row = rt::make_self<TorrentItem>();
    row->SetHandle(torrent);
    return row;
}

// Counts a row's PropertyChanged events and keeps the names they carried.
struct ChangeLog {
    // The handler captures this, so a ChangeLog has to stay where it was built, and alive, for as
    // long as the row may raise PropertyChanged.
    explicit ChangeLog(const rt::com_ptr<TorrentItem>& row) {
        row->PropertyChanged([this](const rt::com_ptr<rt::IInspectable>& sender,
                                    const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) {
            senders.push_back(sender);
            names.push_back(args->PropertyName().str());
        });
    }
    std::vector<rt::com_ptr<rt::IInspectable>> senders;
    std::vector<std::u16string> names;
};

// ColorX is expected to return a SolidColorBrush. The tests compare its Color, whose fields run
// alpha, red, green, blue.
xaml::Color ColorOf(const rt::com_ptr<xaml::Brush>& brush) {
    rt::com_ptr<xaml::SolidColorBrush> solid = brush.as<xaml::SolidColorBrush>();
    return solid->Color();
}

TEST(FormatSize, ChangesUnitAtDecimalLookingThresholdsAndCutsBeforeDividing) {
    struct Case {
        std::uint64_t bytes;
        std::u16string text;
    };
    // Units move to MB at 1,000,000 bytes and to GB at 1,048,576,000 (1000 MiB), yet each step
    // divides by 1024. For example, 999999 / 1024 = 976.56 prints as 976.6 KB, and 1000000 /
    // 1048576 = 0.95 prints as 1.0 MB.
    const Case cases[] = {
        {0, u"0.0 KB"},
        {1023, u"1.0 KB"},
        {999999, u"976.6 KB"},
        {1000000, u"1.0 MB"},
        {1048575, u"1.0 MB"}, // 1023 KiB, cut before the division
        {1048575999, u"1000.0 MB"},
        {1048576000, u"1.0 GB"},
        {1ull << 40, u"1024.0 GB"},
        {~0ull, u"17179869184.0 GB"}, // no unit beyond GB
    };
    for (const Case& c : cases) {
        const StringPair text = FormatSize(c.bytes);
        EXPECT_EQ(text.w, c.text) << c.bytes;
        // FormatSize fills only the UTF-16 text of the pair; the UTF-8 text stays empty for every
        // size.
        EXPECT_TRUE(text.u8.empty());
    }
}

TEST(TorrentRowColor, FollowsCachedStatePausedFlagAndMark) {
    struct Case {
        std::int32_t state;
        xaml::Color running; // R, G, B; alpha set per mark below
        xaml::Color paused;
    };
    const xaml::Color black{0, 0, 0, 0}, yellow{0, 255, 255, 0}, magenta{0, 255, 0, 255},
        blue{0, 0, 0, 255}, green{0, 0, 255, 0}, white{0, 255, 255, 255}, cyan{0, 0, 255, 255};
    // States the table has no colour for (0, 6, 7 and -1) give black while running and cyan when
    // paused. Only 1 and 2 turn white when paused; the rest turn cyan.
    const Case cases[] = {
        {0, black, cyan}, {1, yellow, white}, {2, magenta, white},
        {3, blue, cyan},  {4, green, cyan},   {5, green, cyan},
        {7, black, cyan}, {6, black, cyan},   {-1, black, cyan},
    };
    for (const Case& c : cases) {
        for (const bool selected : {false, true}) {
            // The mark only sets alpha: 255 when marked, 50 otherwise. So state 3, running and
            // unmarked, is {50, 0, 0, 255}.
            const std::uint8_t alpha = selected ? 255 : 50;
            xaml::Color running = c.running, paused = c.paused;
            running.A = paused.A = alpha;
            EXPECT_EQ(TorrentRowColor(c.state, /*paused=*/false, selected), running) << c.state;
            EXPECT_EQ(TorrentRowColor(c.state, /*paused=*/true, selected), paused) << c.state;
        }
    }
}

class TorrentRow : public ::testing::Test {
  protected:
    ShellSession session;
};

TEST_F(TorrentRow, SizeTextIsEmptyWithoutMetadataThenDoneOverTotalThenTotalAlone) {
    // 1.5 MiB and 0.5 MiB, of which the partial copy holds the second file.
    const std::vector<fixtures::PayloadFile> files = {{"a.bin", 24 * kPieceSize},
                                                      {"b.bin", 8 * kPieceSize}};
    const fixtures::MadeTorrent partialMade = session.MakeTorrent("Partial", files);
    const fixtures::MadeTorrent completeMade = session.MakeTorrent("Complete", files);
    const std::filesystem::path downloads = session.Sub("downloads");
    // Only b.bin is placed under Partial, whole, so the partial torrent holds 8 of its 32 pieces.
    // The complete one gets all its content copied and seeds.
    CopyPrefix(session.Content(partialMade) / "b.bin", downloads / "Partial" / "b.bin",
               8 * kPieceSize);
    std::filesystem::copy(session.Content(completeMade), downloads / "Complete",
                          std::filesystem::copy_options::recursive);

    const lt::torrent_handle none = session.AddWithoutMetadata("Sizes");
    const lt::torrent_handle partial = session.Add(partialMade, downloads, nullptr);
    const lt::torrent_handle complete = session.Add(completeMade, downloads, nullptr);
    ASSERT_TRUE(WaitForState(none, lt::torrent_status::downloading_metadata));
    ASSERT_TRUE(WaitForState(partial, lt::torrent_status::downloading, 8 * kPieceSize));
    ASSERT_TRUE(WaitForState(complete, lt::torrent_status::seeding));

    // Without metadata no size is known, so the text is empty rather than 0.0 KB.
    EXPECT_EQ(RowOf(none)->Size_X(), u"");
    // The done part, 8 × 64 KiB = 524288 bytes, stays in KB (512.0). The 2 MiB total (2097152
    // bytes) is past 1,000,000 and prints 2.0 MB.
    EXPECT_EQ(RowOf(partial)->Size_X(), u"512.0 KB/2.0 MB");
    EXPECT_EQ(RowOf(complete)->Size_X(), u"2.0 MB");
}

TEST_F(TorrentRow, NameIsTheTorrentNameInUtf16) {
    // The last character lies outside the Basic Multilingual Plane, so its UTF-16 form needs a
    // surrogate pair.
    const std::string name = "Ünïcode ☃ Ψ 𝄞";
    EXPECT_EQ(RowOf(session.AddWithoutMetadata(name))->Name1().str(), Wide(name));
}

TEST_F(TorrentRow, ChangeCheckReportsEachChangeOnceAndForcedUpdateLeavesTheCache) {
    const fixtures::MadeTorrent made =
        session.MakeTorrent("Transfer", {{"one.bin", 3 * kMiB + 5}, {"two/three.bin", 70000}});
    fixtures::Seeder seeder;
    seeder.Seed(made.torrentFile, session.Root() / "content");
    const lt::torrent_handle torrent = session.Add(made, session.Sub("download"), nullptr);
    rt::com_ptr<TorrentItem> row = RowOf(torrent);
    ChangeLog log(row);

    // A forced update raises and leaves the cache: the next check still finds a change, and
    // the colour still shows the never-checked state.
    EXPECT_TRUE(row->Update(/*onlyIfChanged=*/false));
    // No record is attached, so alpha is 50, and the colour is black because the forced update
    // cached no status.
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 0, 0, 0}));
    ASSERT_TRUE(WaitForState(torrent, lt::torrent_status::downloading));
    EXPECT_TRUE(row->Update(/*onlyIfChanged=*/true));
    // The check that cached the downloading state turns the colour blue.
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 0, 0, 255}));

    // Connecting to the local seeder lets the download finish and reach seeding.
    torrent.connect_peer({lt::make_address("127.0.0.1"), seeder.Port()});
    ASSERT_TRUE(WaitForState(torrent, lt::torrent_status::seeding));
    EXPECT_TRUE(row->Update(/*onlyIfChanged=*/true));
    // Nothing changed since the check just before, so this check reports false and raises no
    // event.
    EXPECT_FALSE(row->Update(/*onlyIfChanged=*/true));
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 0, 255, 0}));
    // 3 MiB + 5 + 70000 = 3215733 bytes, and 3215733 / 1048576 = 3.07, printed 3.1 MB. Once
    // complete, the total is shown alone.
    EXPECT_EQ(row->Size_X(), u"3.1 MB");

    ASSERT_EQ(log.names.size(), 3u); // the two checks that found a change, the forced one
    for (std::size_t i = 0; i < log.names.size(); ++i) {
        // An empty property name stands for every property, and each event names the row itself as
        // sender.
        EXPECT_EQ(log.names[i], u"");
        EXPECT_TRUE(rt::same_object(log.senders[i], row));
    }
}

TEST_F(TorrentRow, ColourFollowsCachedStateAndPausedFlagAndAlphaFollowsTheMark) {
    // The row's mark lives in this record. It starts unmarked, so alpha stays 50 until selected is
    // set.
    TorrentUserData* record = CreateTorrentUserData(1);
    const lt::torrent_handle torrent = session.AddWithoutMetadata("Colours", record);
    ASSERT_TRUE(WaitForState(torrent, lt::torrent_status::downloading_metadata));
    rt::com_ptr<TorrentItem> row = RowOf(torrent);

    // Never checked: black whatever the live state.
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 0, 0, 0}));
    // The first check caches downloading_metadata, whose running colour is magenta.
    ASSERT_TRUE(row->Update(/*onlyIfChanged=*/true));
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 255, 0, 255}));
    // Setting the record's flag changes alpha at once, with no update, because the colour reads
    // the mark live.
    record->selected = true;
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{255, 255, 0, 255}));

    torrent.pause();
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return (torrent.flags() & lt::torrent_flags::paused) != lt::torrent_flags_t{}; }));
    // The paused flag is read live too: the cached state 2 turns white with no further check.
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{255, 255, 255, 255}));
    // A new row has no cached state, so when paused it shows cyan, the paused colour of states
    // without an entry.
    EXPECT_EQ(ColorOf(RowOf(torrent)->ColorX()), (xaml::Color{255, 0, 255, 255}));
}

// A pause by the user changes neither the state nor the amounts of a torrent that is not
// transferring: the change check still reports it, so the row takes the paused colour from the
// status a progress notice carries, and the colour of its state again once resumed.
TEST_F(TorrentRow, ChangeCheckReportsAPauseAndAResumeByTheUser) {
    const fixtures::MadeTorrent made = session.MakeTorrent("Seeding", {{"data.bin", kPieceSize}});
    const lt::torrent_handle torrent =
        session.Add(made, session.Root() / "content", CreateTorrentUserData(1));
    ASSERT_TRUE(WaitForState(torrent, lt::torrent_status::seeding));
    rt::com_ptr<TorrentItem> row = RowOf(torrent);
    // The first check caches the status; handing in the same status again is no change.
    ASSERT_TRUE(row->UpdateWith(torrent.status()));
    ASSERT_FALSE(row->UpdateWith(torrent.status()));

    PauseForUser(torrent);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return IsPausedByUser(torrent.flags()); }));
    // State and amounts are unchanged, yet the user pause alone makes the check report a change.
    EXPECT_TRUE(row->UpdateWith(torrent.status()));
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 0, 255, 255})) << "paused seeding's cyan";

    ResumeForUser(torrent);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !IsPausedByUser(torrent.flags()); }));
    EXPECT_TRUE(row->UpdateWith(torrent.status()));
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 0, 255, 0})) << "seeding's green";
}

// A torrent that libtorrent's queue holds back (paused, but auto-managed) was not paused by the
// user: its row shows the state it waits in, not the paused colour.
TEST_F(TorrentRow, TorrentTheQueueHoldsBackShowsItsStateNotThePausedColour) {
    const fixtures::MadeTorrent made = session.MakeTorrent("Held", {{"data.bin", kPieceSize}});
    const lt::torrent_handle torrent =
        session.Add(made, session.Root() / "content", CreateTorrentUserData(1));
    ASSERT_TRUE(WaitForState(torrent, lt::torrent_status::seeding));
    // The queue allows no active seed: it holds this one back.
    lt::settings_pack none;
    // No active seed is allowed and the queue is re-evaluated every second, so the auto-managed
    // torrent is paused soon.
    none.set_int(lt::settings_pack::active_seeds, 0);
    none.set_int(lt::settings_pack::auto_manage_interval, 1);
    g_session->apply_settings(none);
    // With auto_managed set, the queue may pause the torrent, and that pause is not the user's.
    torrent.set_flags(lt::torrent_flags::auto_managed);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return (torrent.flags() & lt::torrent_flags::paused) != lt::torrent_flags_t{}; }));
    rt::com_ptr<TorrentItem> row = RowOf(torrent);
    // The cached state is seeding, and a pause by the queue does not count as paused, so the row
    // stays green.
    ASSERT_TRUE(row->Update(/*onlyIfChanged=*/true));
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 0, 255, 0})) << "seeding's green";

    // Paused by the user, it shows the paused colour.
    PauseForUser(torrent);
    // The user pause shows at once, before any new status is taken.
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 0, 255, 255}));
    row->SetStatus(torrent.status());
    EXPECT_EQ(ColorOf(row->ColorX()), (xaml::Color{50, 0, 255, 255}));
}

TEST_F(TorrentRow, ProgressInputsFollowTheLiveState) {
    // 40 pieces, the first 17 present: 42.5 %.
    const fixtures::MadeTorrent made =
        session.MakeTorrent("Progress", {{"data.bin", 40 * kPieceSize}});
    const std::filesystem::path partial = session.Sub("partial");
    CopyPrefix(session.Content(made) / "data.bin", partial / made.name / "data.bin",
               17 * kPieceSize);
    const lt::torrent_handle downloading = session.Add(made, partial, nullptr);
    const lt::torrent_handle waiting = session.AddWithoutMetadata("Progress");
    ASSERT_TRUE(WaitForState(downloading, lt::torrent_status::downloading, 17 * kPieceSize));
    ASSERT_TRUE(WaitForState(waiting, lt::torrent_status::downloading_metadata));

    // With metadata the progress is determinate: Indt is false and Indv is 17 / 40 × 100 = 42.5.
    EXPECT_FALSE(RowOf(downloading)->Indt());
    EXPECT_FLOAT_EQ(RowOf(downloading)->Indv(), 42.5f);
    // While the torrent waits for metadata, Indt is true and Indv stays 0.
    EXPECT_TRUE(RowOf(waiting)->Indt());
    EXPECT_EQ(RowOf(waiting)->Indv(), 0.0f);
}

TEST_F(TorrentRow, MarkLivesInTheRecordAndIsIgnoredWithoutOne) {
    TorrentUserData* record = CreateTorrentUserData(7);
    rt::com_ptr<TorrentItem> marked = RowOf(session.AddWithoutMetadata("Marked", record));
    rt::com_ptr<TorrentItem> foreign = RowOf(session.AddWithoutMetadata("Foreign"));
    ChangeLog markedLog(marked), foreignLog(foreign);

    // Sel writes through to the record, so the mark outlives the row that set it.
    marked->Sel(true);
    EXPECT_TRUE(record->selected);
    EXPECT_TRUE(RowOf(marked->Handle())->Sel()); // a new row of the torrent sees it
    // A row whose torrent has no record drops the mark, so reading it back gives false.
    foreign->Sel(true);
    EXPECT_FALSE(foreign->Sel());
    // Marking raises no PropertyChanged on either row.
    EXPECT_TRUE(markedLog.names.empty());
    EXPECT_TRUE(foreignLog.names.empty());
}

TEST_F(TorrentRow, ApplySelectionSetsTheRootFromTheRecord) {
    TorrentUserData* record = CreateTorrentUserData(3);
    rt::com_ptr<TorrentItem> row = RowOf(session.AddWithoutMetadata("Shown", record));
    rt::com_ptr<TorrentItem> foreign = RowOf(session.AddWithoutMetadata("Foreign"));
    rt::com_ptr<xaml::ListViewItem> root = rt::make_self<xaml::ListViewItem>();
    const rt::com_ptr<rt::IInspectable> sender = root.as<rt::IInspectable>();

    record->selected = true;
    // ApplySelection copies the record's mark to the root's IsSelected and returns 0.
    EXPECT_EQ(row->ApplySelection(sender, nullptr), 0);
    EXPECT_TRUE(root->IsSelected());
    // A row without a record clears the root's selection, because it has no mark to copy.
    EXPECT_EQ(foreign->ApplySelection(sender, nullptr), 0);
    EXPECT_FALSE(root->IsSelected());

    // A root that is not a selectable list item fails the call.
    const auto grid = rt::make_self<xaml::Grid>().as<rt::IInspectable>();
    EXPECT_EQ(rt::invoke_to_hresult([&] { row->ApplySelection(grid, nullptr); }),
              rt::E_NOINTERFACE);
    EXPECT_EQ(rt::invoke_to_hresult([&] { row->ApplySelection(rt::box_value(1), nullptr); }),
              rt::E_NOINTERFACE);
}

TEST_F(TorrentRow, HandlePropertyCarriesTheAddressOfTheRowsOwnCopy) {
    rt::com_ptr<ITorrentItem> row = rt::make<TorrentItem>();
    {
        lt::torrent_handle passed = session.AddWithoutMetadata("Handed over");
        // handle(x) reads x as the address of a torrent_handle and copies it. The row therefore
        // keeps working after the passed handle goes out of scope at the end of the block.
        row->handle(reinterpret_cast<std::intptr_t>(&passed));
    }
    const auto* own = reinterpret_cast<const lt::torrent_handle*>(row->handle());
    EXPECT_EQ(own, &rt::get_self<TorrentItem>(row)->Handle());
    EXPECT_EQ(row->Name1(), u"Handed over");
    // A zero address is rejected with E_INVALIDARG, and the earlier handle is kept.
    EXPECT_EQ(rt::invoke_to_hresult([&] { row->handle(0); }), rt::E_INVALIDARG);
    EXPECT_EQ(row->Name1(), u"Handed over");
}

TEST_F(TorrentRow, RowOfARemovedTorrentFailsItsStatusReads) {
    const lt::torrent_handle torrent = session.AddWithoutMetadata("Gone");
    rt::com_ptr<TorrentItem> row = RowOf(torrent);
    // remove_torrent is asynchronous in libtorrent, hence the wait until the handle turns invalid.
    g_session->remove_torrent(torrent);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !torrent.is_valid(); }));
    // Once the torrent is gone, reading the name or checking for a change fails with E_FAIL. The
    // mark, by contrast, simply reads as false.
    EXPECT_EQ(rt::invoke_to_hresult([&] { row->Name1(); }), rt::E_FAIL);
    EXPECT_EQ(rt::invoke_to_hresult([&] { row->Update(/*onlyIfChanged=*/true); }), rt::E_FAIL);
    EXPECT_FALSE(row->Sel());
}

TEST(TorrentItemClass, IsActivatedWithoutArgumentsAndListsItsInterfacesInOrder) {
    rt::com_ptr<rt::IActivationFactory> factory = rt::make<rt::activation_factory<TorrentItem>>();
    // The factory and the object it activates both carry the runtime class name.
    EXPECT_EQ(rt::get_class_name(factory.get()), u"Harrowmere.TorrentItem");
    rt::com_ptr<rt::IInspectable> object = factory->ActivateInstance();
    EXPECT_EQ(rt::get_class_name(object.get()), u"Harrowmere.TorrentItem");
    EXPECT_EQ(rt::get_interfaces(object.get()),
              (std::vector<rt::guid>{ITorrentItem::iid, rt::INotifyPropertyChanged::iid}));
    rt::com_ptr<ITorrentItem> row = object.as<ITorrentItem>();
    // Activated without arguments, the row holds a default handle bound to no torrent.
    EXPECT_TRUE(rt::get_self<TorrentItem>(row)->Handle() == lt::torrent_handle());

    // Refresh asks every binding to read again.
    rt::com_ptr<TorrentItem> self = rt::get_self<TorrentItem>(row)->get_strong();
    ChangeLog log(self);
    row->Refresh();
    // Refresh raises exactly one event, and its name is the empty string.
    EXPECT_EQ(log.names, std::vector<std::u16string>{u""});
}

} // namespace
