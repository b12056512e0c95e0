// The item templates' bindings on the program's own markup: a row shows its colour in phase 0,
// its name in phase 1 and its second text in phase 2; a recycled row holds its texts back and
// then shows its new item only; notifications update what they name; the root's data context
// feeds a row until the list takes over; and realised rows show their marks.
#include "shell/support/window_fixture.h"

#include "core/torrent_record.h"
#include "markup/bindings.h"

#include "xaml/list_view.h"
#include "xaml/progress_bar.h"
#include "xaml/shapes.h"
#include "xaml/text_controls.h"

#include <libtorrent/torrent_status.hpp>

#include <fstream>
#include <functional>

namespace windowtest {
namespace {

namespace lt = libtorrent;
using namespace shelltest;

// The elements of kind T in a realised template's tree, in tree order.
template <typename T> std::vector<rt::com_ptr<T>> ElementsOf(xaml::DependencyObject& root) {
    // A pre-order walk over logical children. A node is recorded before its children, so index 0
    // is the first match in tree order.
    std::vector<rt::com_ptr<T>> found;
    // Held in a std::function so the lambda can call itself for each child.
    const std::function<void(xaml::DependencyObject&)> visit = [&](xaml::DependencyObject& node) {
        // dynamic_cast also matches subclasses of T.
        if (auto* element = dynamic_cast<T*>(&node))
            found.push_back(rt::com_ptr<T>(element->get_strong()));
        node.ForEachLogicalChild(visit);
    };
    visit(root);
    return found;
}

// Compares colours rather than brush objects, so two distinct brushes of the same colour compare
// equal. The brush must be a SolidColorBrush.
xaml::Color ColourOf(const rt::com_ptr<xaml::Brush>& brush) {
    return brush.as<xaml::SolidColorBrush>()->Color();
}

// One realised row of a list's template, driven by hand as the list drives it.
struct RealisedRow {
    // Loads a fresh copy of the template's content and takes its binding component. The first
    // Rectangle becomes the colour mark, and every TextBlock is kept in tree order.
    explicit RealisedRow(xaml::ListView& list) : root(list.ItemTemplate()->LoadContent()) {
        component = xaml::XamlBindingHelper::GetDataTemplateComponent(root);
        colour = ElementsOf<xaml::Rectangle>(*root).at(0);
        texts = ElementsOf<xaml::TextBlock>(*root);
    }
    std::int32_t Phase(const Object& item, std::int32_t phase) {
        // next starts at -2, so a call that never writes it shows as -2. That stays distinct from
        // -1, which ends the phases.
        std::int32_t next = -2;
        component->ProcessBindings(item, 0, phase, next);
        return next;
    }
    void AllPhases(const Object& item) {
        // Runs phase 0, then each phase the component names next, and stops at the first negative
        // answer. A torrent row goes 0, 1, 2, then -1.
        for (std::int32_t phase = 0; phase >= 0;)
            phase = Phase(item, phase);
    }
    // The row's bindings, as the sources' notifications reach them.
    markup::IXamlBindingTracking& Tracking() {
        // Reaches the bindings behind the component so a test can deliver a property-changed
        // notice straight to them.
        return dynamic_cast<markup::IXamlBindingTracking&>(
            rt::get_self<markup::XamlBindings>(component)->Bindings());
    }

    rt::com_ptr<xaml::UIElement> root;
    rt::com_ptr<xaml::IDataTemplateComponent> component;
    rt::com_ptr<xaml::Rectangle> colour;
    std::vector<rt::com_ptr<xaml::TextBlock>> texts;
};

class ItemTemplates : public MainWindowTest {
  protected:
    rt::com_ptr<TorrentItem> TorrentRow(const lt::torrent_handle& torrent) {
        auto row = rt::make_self<TorrentItem>();
        row->SetHandle(torrent);
        return row;
    }
    rt::com_ptr<TorrentFileItem> FolderEntry(const std::string& name, std::size_t bytes) {
        // Writes a real file of bytes of 'x' under the session's folder, creating its parent
        // folders. The entry's path then names an existing file of known size.
        const std::filesystem::path path = session.Sub("folder") / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << std::string(bytes, 'x');
        auto entry = rt::make_self<TorrentFileItem>();
        entry->Path(rt::hstring(Wide(path.string())));
        return entry;
    }
    lt::torrent_handle Seeding(const std::string& name, TorrentUserData* record = nullptr) {
        // One file of a mebibyte plus 1000 bytes. A failed wait for seeding is recorded, but the
        // handle is still returned.
        const auto made = session.MakeTorrent(name, {{"data.bin", kMiB + 1000}});
        const auto torrent = session.Add(made, session.Root() / "content", record);
        EXPECT_TRUE(WaitForState(torrent, lt::torrent_status::seeding));
        return torrent;
    }
};

TEST_F(ItemTemplates, ATorrentRowShowsItsColourThenItsNameThenItsSize) {
    const auto row = TorrentRow(Seeding("Alpha"));
    row->Update(/*onlyIfChanged=*/true);
    RealisedRow realised(*window->List1());
    ASSERT_EQ(realised.texts.size(), 2u);
    const auto bar = ElementsOf<xaml::ProgressBar>(*realised.root).at(0);
    const auto& name = realised.texts[0];
    const auto& size = realised.texts[1];

    // Phase 0 sets the colour and the progress bar and answers 1. Both texts stay empty until
    // their own phases.
    EXPECT_EQ(realised.Phase(row.as<rt::IInspectable>(), 0), 1);
    EXPECT_EQ(ColourOf(realised.colour->Fill()), ColourOf(row->ColorX()));
    EXPECT_EQ(bar->Value(), 100.0);
    EXPECT_FALSE(bar->IsIndeterminate());
    EXPECT_EQ(name->Text(), u"");
    EXPECT_EQ(size->Text(), u"");

    EXPECT_EQ(realised.Phase(row.as<rt::IInspectable>(), 1), 2);
    EXPECT_EQ(name->Text(), u"Alpha");
    EXPECT_EQ(size->Text(), u"");
    // Phase 2 sets the size and answers -1, so no phase follows.
    EXPECT_EQ(realised.Phase(row.as<rt::IInspectable>(), 2), -1);
    EXPECT_EQ(size->Text(), row->Size_X());

    // The texts are overwritten by hand so that any later write by the bindings becomes visible.
    name->Text(u"kept");
    size->Text(u"kept");
    EXPECT_EQ(realised.Phase(row.as<rt::IInspectable>(), 3), -1);
    EXPECT_EQ(name->Text(), u"kept") << "phase 3 sets nothing";
    EXPECT_EQ(size->Text(), u"kept");

    // The row's own notice: the size again, the name (bound once) not.
    row->Refresh();
    EXPECT_EQ(size->Text(), row->Size_X());
    EXPECT_EQ(name->Text(), u"kept");
}

TEST_F(ItemTemplates, ARecycledRowHoldsItsTextsBackAndThenShowsOnlyItsNewItem) {
    TorrentUserData* record = CreateTorrentUserData(1);
    const auto first = TorrentRow(Seeding("First"));
    const auto second = TorrentRow(session.AddWithoutMetadata("Second", record));
    RealisedRow realised(*window->List1());
    realised.AllPhases(first.as<rt::IInspectable>());
    const auto& name = realised.texts[0];
    const auto& size = realised.texts[1];

    // Recycling suspends rendering of both texts, so the old item's name and size are not shown
    // while the row takes its new item.
    realised.component->Recycle();
    EXPECT_TRUE(name->IsRenderingSuspended());
    EXPECT_TRUE(size->IsRenderingSuspended());

    record->selected = true;
    second->Update(/*onlyIfChanged=*/true);
    // The second row is updated after its record is marked, and phase 0 then shows whatever colour
    // that row reports.
    realised.Phase(second.as<rt::IInspectable>(), 0);
    EXPECT_EQ(ColourOf(realised.colour->Fill()), ColourOf(second->ColorX()));
    // Phase 0 resumes neither text. Each stays suspended until the phase that sets it.
    EXPECT_TRUE(name->IsRenderingSuspended()) << "until its phase runs";
    realised.Phase(second.as<rt::IInspectable>(), 1);
    EXPECT_FALSE(name->IsRenderingSuspended());
    EXPECT_EQ(name->Text(), u"Second");
    realised.Phase(second.as<rt::IInspectable>(), 2);
    EXPECT_FALSE(size->IsRenderingSuspended());

    // Marked by hand so that any write the first row's notice causes would show.
    size->Text(u"untouched");
    first->Refresh();
    EXPECT_EQ(size->Text(), u"untouched") << "the old item's notices reach nothing";
    second->Refresh();
    EXPECT_EQ(size->Text(), second->Size_X());
}

TEST_F(ItemTemplates, AFileRowNoticeNamingOneTextSetsThatTextOnly) {
    TorrentUserData* record = CreateTorrentUserData(1);
    const auto torrent = Seeding("Files", record);
    auto row = rt::make_self<TorrentFileItem>();
    row->SetHandle(torrent);
    row->idx(0);
    RealisedRow realised(*window->List2());
    ASSERT_EQ(realised.texts.size(), 2u);
    realised.AllPhases(row.as<rt::IInspectable>());
    // The first text is the torrent's name joined with the file's name, as the path within the
    // torrent.
    EXPECT_EQ(realised.texts[0]->Text(), u"Files/data.bin");
    EXPECT_EQ(realised.texts[1]->Text(), row->Name2());

    for (const auto& text : realised.texts)
        text->Text(u"old");
    // Builds a property-changed notice with the given name and delivers it from the row itself to
    // the row's bindings.
    auto notice = [&](std::u16string_view name) {
        realised.Tracking().PropertyChanged(
            row.as<rt::IInspectable>(), rt::make<rt::PropertyChangedEventArgs>(rt::hstring(name))
                                            .as<rt::IPropertyChangedEventArgs>());
    };
    // "Name2" updates the second text and leaves the first as "old".
    notice(u"Name2");
    EXPECT_EQ(realised.texts[0]->Text(), u"old");
    EXPECT_EQ(realised.texts[1]->Text(), row->Name2());
    realised.texts[1]->Text(u"old");
    notice(u"Size_X");
    EXPECT_EQ(realised.texts[1]->Text(), u"old") << "not a property of a file row";
    // An empty name rereads every text on the row.
    notice(u"");
    EXPECT_EQ(realised.texts[0]->Text(), u"Files/data.bin");
    EXPECT_EQ(realised.texts[1]->Text(), row->Name2());

    // A notice from another object than the row changes nothing.
    realised.texts[0]->Text(u"old");
    // The same empty name sent from a different file item is ignored, because the sender is not
    // the bound row.
    realised.Tracking().PropertyChanged(rt::make<TorrentFileItem>().as<rt::IInspectable>(),
                                        rt::make<rt::PropertyChangedEventArgs>(rt::hstring(u""))
                                            .as<rt::IPropertyChangedEventArgs>());
    EXPECT_EQ(realised.texts[0]->Text(), u"old");
}

TEST_F(ItemTemplates, AnItemOfAnotherKindFailsTheFirstPhase) {
    RealisedRow realised(*window->List1());
    // A folder entry given to the torrent template fails phase 0 with E_NOINTERFACE. A null item
    // is no error, and phase 0 still answers 1.
    EXPECT_EQ(CodeOf([&] { realised.Phase(FolderEntry("entry", 3).as<rt::IInspectable>(), 0); }),
              rt::E_NOINTERFACE);
    EXPECT_EQ(realised.Phase(nullptr, 0), 1) << "no item: nothing to show";
}

TEST_F(ItemTemplates, TheDataContextFeedsAFolderEntryUntilTheListTakesOver) {
    RealisedRow realised(*window->List3());
    const auto root = realised.root.as<xaml::FrameworkElement>();
    const auto one = FolderEntry("one.txt", 10);
    // Setting the root's DataContext alone fills both texts, with no phase call.
    root->DataContext(one.as<rt::IInspectable>());
    EXPECT_EQ(realised.texts.at(0)->Text(), u"one.txt");
    EXPECT_EQ(realised.texts.at(1)->Text(), one->Name2());
    root->DataContext(nullptr);
    EXPECT_EQ(realised.texts.at(0)->Text(), u"one.txt") << "no data root: nothing changes";

    const auto two = FolderEntry("two.txt", 20);
    // Once a phase has run with an item from the list, the root's DataContext no longer feeds the
    // row.
    realised.Phase(two.as<rt::IInspectable>(), 0);
    root->DataContext(FolderEntry("three.txt", 30).as<rt::IInspectable>());
    EXPECT_EQ(realised.texts.at(0)->Text(), u"one.txt") << "the list supplies the row now";
    // Phase 1 sets the name from the list's item.
    realised.Phase(two.as<rt::IInspectable>(), 1);
    EXPECT_EQ(realised.texts.at(0)->Text(), u"two.txt");
}

TEST_F(ItemTemplates, RealisedTorrentRowsShowTheirMarksAlsoWhenRealisedAgain) {
    TorrentUserData* marked = CreateTorrentUserData(1);
    marked->selected = true;
    Seeding("Marked", marked);
    Seeding("Unmarked", CreateTorrentUserData(2));
    // Showing the window realises the list's rows.
    Show();
    const auto list = window->List1();
    // The names of rows whose containers are selected, in list order.
    auto selectedRows = [&] {
        std::vector<std::u16string> names;
        for (std::uint32_t i = 0; i < list->ItemCount(); ++i)
            if (list->ContainerFromIndex(i)->IsSelected())
                names.push_back(list->ItemAt(i).as<ITorrentItem>()->Name1().str());
        return names;
    };
    ASSERT_EQ(list->ItemCount(), 2u);
    EXPECT_EQ(selectedRows(), std::vector<std::u16string>{u"Marked"});
    window->Refresh();
    EXPECT_EQ(selectedRows(), std::vector<std::u16string>{u"Marked"}) << "kept across rebuilds";
    // Clicking the second row sets its item's Sel. The next rebuild then shows both rows selected.
    list->ClickItem(1);
    EXPECT_TRUE(list->ItemAt(1).as<ITorrentItem>()->Sel());
    window->Refresh();
    EXPECT_EQ(selectedRows(), (std::vector<std::u16string>{u"Marked", u"Unmarked"}));
}

} // namespace
} // namespace windowtest
