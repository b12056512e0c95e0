// Item realisation of a ListView: phased item templates, recycling, new
// collections, changes inside the collection, item clicks, and realising only
// the items in view.
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/wait.h"

#include "support/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The interface through which the tests read each row's label; its iid is derived from the name
// given. The protected destructor keeps a row from being deleted through an IRow pointer.
struct IRow : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("Test.IRow");
    virtual rt::hstring Label() = 0;

  protected:
    ~IRow() = default;
};

class Row final : public rt::implements<Row, IRow> {
  public:
    // A row's label is fixed at construction.
    explicit Row(rt::hstring label) : label_(std::move(label)) {}
    rt::hstring Label() override { return label_; }

  private:
    rt::hstring label_;
};

using RowRef = rt::com_ptr<IRow>;
using Log = std::vector<std::string>;

using testsupport::Narrow;

// The compiled bindings of one realised row, as the list sees them: it records
// each phase and shows the row's label in phase 1.
class RowComponent final : public rt::implements<RowComponent, xaml::IDataTemplateComponent> {
  public:
    // Records each phase and recycle in the log it is given, and fills the label TextBlock of its
    // own container.
    RowComponent(Log& log, rt::com_ptr<xaml::TextBlock> label)
        : log_(log), label_(std::move(label)) {}
    // Logs the label this container last showed, so "recycle b" names the row that is leaving the
    // container.
    void Recycle() override {
        log_.push_back("recycle " + shown_);
        xaml::XamlBindingHelper::SuspendRendering(label_);
    }
    // The list calls this once for each phase. The text is set only in phase 1, so a reused
    // container still shows its old label when it is loaded again, as in "loaded b".
    void ProcessBindings(const rt::com_ptr<rt::IInspectable>& item, std::int32_t itemIndex,
                         std::int32_t phase, std::int32_t& nextPhase) override {
        shown_ = Narrow(item.as<IRow>()->Label());
        log_.push_back("phase " + std::to_string(phase) + " " + shown_ + " @" +
                       std::to_string(itemIndex));
        if (phase == 1) {
            label_->Text(item.as<IRow>()->Label());
            xaml::XamlBindingHelper::ResumeRendering(label_);
        }
        // Phase 0 asks for 1 and phase 1 asks for 2. Phase 2 returns -1, which ends the phases for
        // the item.
        nextPhase = phase < 2 ? phase + 1 : -1;
    }

  private:
    Log& log_;
    rt::com_ptr<xaml::TextBlock> label_;
    std::string shown_;
};

class ListViewTest : public ::testing::Test {
  protected:
    // Each call of the template factory counts one new container: a ListViewItem holding a
    // TextBlock named "label" and a RowComponent. The Loaded handler logs the label's text at the
    // moment of loading. It captures a raw pointer, so the handler stored on root holds no strong
    // reference back to root.
    void SetUp() override {
        window = rt::make_self<xaml::Window>();
        list = rt::make_self<xaml::ListView>();
        window->Content(list);
        list->ItemTemplate(rt::make_self<xaml::DataTemplate>([this] {
            ++templatesMade;
            auto root = rt::make_self<xaml::ListViewItem>();
            auto label = rt::make_self<xaml::TextBlock>();
            label->Name(u"label");
            root->Content(label->AsInspectable());
            xaml::XamlBindingHelper::SetDataTemplateComponent(
                root, rt::make<RowComponent>(log, label).as<xaml::IDataTemplateComponent>());
            root->Loaded(
                xaml::RoutedEventHandler([this, raw = root.get()](const auto&, const auto&) {
                    log.push_back("loaded " +
                                  Narrow(raw->FindName(u"label").as<xaml::TextBlock>()->Text()));
                }));
            return rt::com_ptr<xaml::UIElement>(root);
        }));
    }

    static rt::com_ptr<rt::IObservableVector<RowRef>>
    Rows(std::initializer_list<const char16_t*> labels) {
        std::vector<RowRef> rows;
        for (const char16_t* label : labels)
            rows.push_back(rt::make<Row>(label));
        return rt::single_threaded_observable_vector<RowRef>(std::move(rows));
    }

    // `count` rows labelled "r0", "r1", ...
    static rt::com_ptr<rt::IObservableVector<RowRef>> NumberedRows(std::uint32_t count) {
        std::vector<RowRef> rows;
        for (std::uint32_t i = 0; i < count; ++i)
            rows.push_back(rt::make<Row>(rt::hstring(u"r" + Digits(i))));
        return rt::single_threaded_observable_vector<RowRef>(std::move(rows));
    }
    // Each ASCII digit is widened on its own to a char16_t.
    static std::u16string Digits(std::uint32_t value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }
    // The realised items' indexes, first and last.
    std::pair<std::uint32_t, std::uint32_t> Realised() {
        // For example, first index 20 with 20 realised items gives {20, 39}.
        return {list->FirstRealizedIndex(), list->FirstRealizedIndex() + list->RealizedCount() - 1};
    }

    std::string LabelAt(std::uint32_t index) {
        // This assumes the index is realised and the container has a "label" TextBlock.
        return Narrow(
            list->ContainerFromIndex(index)->FindName(u"label").as<xaml::TextBlock>()->Text());
    }

    // Declared first, so it is built before the window and list and destroyed after them.
    testsupport::PrivateDesktopFolders runtimeFolder;
    rt::com_ptr<xaml::Window> window;
    rt::com_ptr<xaml::ListView> list;
    Log log;
    int templatesMade = 0;
};

TEST_F(ListViewTest, RealisesEveryItemPhaseByPhase) {
    list->ItemsSource(Rows({u"a", u"b", u"c"}));
    // All items go through phase 0, then every container is loaded with an empty label, then phase
    // 1 runs for all items, then phase 2.
    EXPECT_EQ(log, (Log{"phase 0 a @0", "phase 0 b @1", "phase 0 c @2", "loaded ", "loaded ",
                        "loaded ", "phase 1 a @0", "phase 1 b @1", "phase 1 c @2", "phase 2 a @0",
                        "phase 2 b @1", "phase 2 c @2"}));
    EXPECT_EQ(templatesMade, 3);
    EXPECT_EQ(list->RealizedCount(), 3u);
    EXPECT_EQ(LabelAt(2), "c");
    EXPECT_TRUE(list->ContainerFromIndex(0)->IsLive());
    EXPECT_TRUE(list->ContainerFromIndex(0)->IsNameScopeRoot());
    // The label lies in a row's own name scope, so the list's FindName does not reach it.
    EXPECT_FALSE(list->FindName(u"label")) << "each realised row is a name scope of its own";
}

TEST_F(ListViewTest, FollowsChangesInsideTheCollectionAndReusesContainers) {
    auto rows = Rows({u"a", u"b", u"c"});
    list->ItemsSource(rows);
    log.clear();

    // Only b's container is recycled; a and c keep theirs.
    rows->RemoveAt(1);
    EXPECT_EQ(log, (Log{"recycle b"}));
    EXPECT_EQ(list->RealizedCount(), 2u);
    EXPECT_EQ(list->RecycledCount(), 1u);

    log.clear();
    rows->Append(rt::make<Row>(u"d"));
    EXPECT_EQ(templatesMade, 3) << "the recycled container shows the new row";
    EXPECT_EQ(list->RecycledCount(), 0u);
    // The recycled container is reused instead of making a fourth one, so its Loaded still shows
    // b's text until phase 1.
    EXPECT_EQ(log, (Log{"phase 0 d @2", "loaded b", "phase 1 d @2", "phase 2 d @2"}))
        << "a reused row is loaded again, still holding its old text until phase 1";
    EXPECT_EQ(LabelAt(0), "a");
    EXPECT_EQ(LabelAt(1), "c");
    EXPECT_EQ(LabelAt(2), "d");

    log.clear();
    // Replacing an item recycles its container and binds that container to the new row.
    rows->SetAt(0, rt::make<Row>(u"e"));
    EXPECT_EQ(LabelAt(0), "e");
    EXPECT_EQ(log.front(), "recycle a");
}

TEST_F(ListViewTest, ANewCollectionRecyclesTheOldRows) {
    auto first = Rows({u"a", u"b"});
    list->ItemsSource(first);
    log.clear();
    list->ItemsSource(Rows({u"x", u"y", u"z"}));
    // The two recycled containers take x and y; only z needs a new one, so the count goes from 2
    // to 3.
    EXPECT_EQ(templatesMade, 3) << "two containers are reused, one is new";
    EXPECT_EQ(log[0], "recycle a");
    EXPECT_EQ(log[1], "recycle b");
    EXPECT_EQ(LabelAt(0), "x");
    EXPECT_EQ(LabelAt(2), "z");

    // The old collection no longer reaches the list.
    log.clear();
    // After the source changes, the old vector's changes are ignored.
    first->Append(rt::make<Row>(u"late"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list->RealizedCount(), 3u);

    // A null source recycles all three realised containers.
    list->ItemsSource(nullptr);
    EXPECT_EQ(list->RealizedCount(), 0u);
    EXPECT_EQ(list->RecycledCount(), 3u);
}

TEST_F(ListViewTest, ANewTemplateMakesNewRows) {
    list->ItemsSource(Rows({u"a", u"b"}));
    auto first = list->ContainerFromIndex(0);
    // Containers from the old template are dropped, not recycled; the new template's rows have no
    // "label".
    list->ItemTemplate(rt::make_self<xaml::DataTemplate>(
        [] { return rt::com_ptr<xaml::UIElement>(rt::make_self<xaml::ListViewItem>()); }));
    EXPECT_EQ(list->RealizedCount(), 2u);
    EXPECT_NE(list->ContainerFromIndex(0), first) << "rows of the old template are not reused";
    EXPECT_FALSE(list->ContainerFromIndex(0)->FindName(u"label"));
}

TEST_F(ListViewTest, ItemClickReportsTheClickedItemWhenEnabled) {
    auto rows = Rows({u"a", u"b"});
    list->ItemsSource(rows);
    std::vector<std::string> clicked;
    list->ItemClick(
        xaml::ItemClickEventHandler([&](const rt::com_ptr<rt::IInspectable>& sender,
                                        const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
            EXPECT_TRUE(rt::same_object(sender, list));
            clicked.push_back(Narrow(args->ClickedItem().as<IRow>()->Label()));
        }));
    list->ClickItem(1);
    EXPECT_TRUE(clicked.empty()) << "item clicks are off by default";
    list->IsItemClickEnabled(true);
    list->ClickItem(1);
    // Index 7 is past the two items, so this click raises nothing.
    list->ClickItem(7);
    EXPECT_EQ(clicked, (std::vector<std::string>{"b"}));
    // ItemAt returns the same object that the vector holds at that index.
    EXPECT_TRUE(rt::same_object(rt::box_value(rows->GetAt(1)), list->ItemAt(1)));
}

TEST_F(ListViewTest, WithoutATemplateEachItemIsTheDataContextOfItsContainer) {
    list->ItemTemplate(nullptr);
    auto rows = Rows({u"a"});
    list->ItemsSource(rows);
    auto container = list->ContainerFromIndex(0);
    ASSERT_TRUE(container);
    // Without a template, the container's DataContext is the item itself.
    EXPECT_TRUE(rt::same_object(container->DataContext(), rows->GetAt(0)));
}

// Rows 20 pixels tall in a view of 200 pixels: the ten rows in view and half a
// view (five rows) above and below are realised.
class VirtualisedListViewTest : public ListViewTest {
  protected:
    // With rows 20 pixels tall and a view of 200 pixels, 10 rows are in view, and half a view (5
    // rows) above and below forms the buffer. RealizeBuffer realises that buffer after the source
    // is set.
    void SetUp() override {
        ListViewTest::SetUp();
        list->SetItemExtent(20);
        list->SetViewport(0, 200);
        rows = NumberedRows(1000);
        list->ItemsSource(rows);
        list->RealizeBuffer();
    }
    rt::com_ptr<rt::IObservableVector<RowRef>> rows;
};

TEST_F(VirtualisedListViewTest, RealisesOnlyTheItemsInViewAndABuffer) {
    // At offset 0, rows 0 to 9 are in view with none above and 5 below, so indexes 0 to 14 make 15
    // containers.
    EXPECT_EQ(Realised(), (std::pair<std::uint32_t, std::uint32_t>{0, 14}));
    EXPECT_EQ(templatesMade, 15);
    EXPECT_FALSE(list->ContainerFromIndex(15));
    // 1000 rows of 20 pixels give 20000.
    EXPECT_DOUBLE_EQ(list->ExtentHeight(), 20000.0) << "the extent covers every item";
    EXPECT_EQ(LabelAt(14), "r14");

    list->SetViewport(500, 200);
    // Offset 500 puts rows 25 to 34 in view; with five on each side the range is 20 to 39.
    EXPECT_EQ(Realised(), (std::pair<std::uint32_t, std::uint32_t>{20, 39}));
    EXPECT_EQ(LabelAt(25), "r25");
    EXPECT_EQ(list->IndexFromContainer(*list->ContainerFromIndex(25)), 25);
    EXPECT_EQ(list->ContainerFromIndex(25)->LogicalParent(), list.get());
}

TEST_F(VirtualisedListViewTest, ScrollingRecyclesContainersAndRunsThePhasesOfTheItemsThatEnter) {
    list->SetViewport(5000, 200); // rows 250 to 259 in view
    const int made = templatesMade;
    EXPECT_LE(made, 20) << "no more containers than one realised range holds";
    log.clear();
    // Rows 251 to 260 are now in view and the buffer gives 246 to 265. r245 leaves and r265 enters
    // in the same container.
    list->SetViewport(5020, 200); // one row further
    EXPECT_EQ(Realised(), (std::pair<std::uint32_t, std::uint32_t>{246, 265}));
    EXPECT_EQ(templatesMade, made) << "the row that left is reused for the row that entered";
    EXPECT_EQ(log, (Log{"recycle r245", "phase 0 r265 @265", "loaded r245", "phase 1 r265 @265",
                        "phase 2 r265 @265"}));
    EXPECT_EQ(LabelAt(265), "r265");

    list->SetViewport(100, 200);
    list->SetViewport(19800, 200); // the end
    // Offset 19800 shows rows 990 to 999. Five above gives 985, and nothing lies past 999.
    EXPECT_EQ(Realised(), (std::pair<std::uint32_t, std::uint32_t>{985, 999}));
    EXPECT_EQ(templatesMade, made);
    EXPECT_LE(list->RecycledCount() + list->RealizedCount(), static_cast<std::uint32_t>(made));
}

TEST_F(VirtualisedListViewTest, ANewSourceOfTheSameLengthReusesEveryContainer) {
    list->SetViewport(3000, 200);
    const int made = templatesMade;
    std::vector<RowRef> copies;
    for (std::uint32_t i = 0; i < rows->Size(); ++i)
        copies.push_back(rt::make<Row>(rt::hstring(u"n" + Digits(i))));
    log.clear();
    // Offset 3000 shows rows 150 to 159. Those are bound first, and the buffer up to 145 to 164
    // waits for RealizeBuffer. That makes 10 plus 10 phase-0 bindings, all in containers that
    // already exist.
    list->ItemsSource(rt::single_threaded_observable_vector<RowRef>(std::move(copies)));
    EXPECT_EQ(Realised(), (std::pair<std::uint32_t, std::uint32_t>{150, 159}))
        << "a new collection shows the items in view first";
    EXPECT_TRUE(list->HasPendingBuffer());
    list->RealizeBuffer();
    EXPECT_FALSE(list->HasPendingBuffer());
    EXPECT_EQ(templatesMade, made);
    EXPECT_EQ(Realised(), (std::pair<std::uint32_t, std::uint32_t>{145, 164}));
    EXPECT_EQ(LabelAt(150), "n150");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.starts_with("phase 0"); }),
              20)
        << "only the realised items are bound";
}

TEST_F(VirtualisedListViewTest, AChangeInViewTouchesOneContainerAndOneOutsideNone) {
    log.clear();
    // Inserting at 3 pushes r14 to index 15, outside 0 to 14, and its container is reused for the
    // new row.
    rows->InsertAt(3, rt::make<Row>(u"new"));
    EXPECT_EQ(templatesMade, 15) << "the row pushed out of the range makes room";
    EXPECT_EQ(log, (Log{"recycle r14", "phase 0 new @3", "loaded r14", "phase 1 new @3",
                        "phase 2 new @3"}));
    EXPECT_EQ(LabelAt(3), "new");
    EXPECT_EQ(LabelAt(4), "r3");

    log.clear();
    // Removing the row pulls r14 back to index 14, into the freed container.
    rows->RemoveAt(3);
    EXPECT_EQ(log, (Log{"recycle new", "phase 0 r14 @14", "loaded new", "phase 1 r14 @14",
                        "phase 2 r14 @14"}));
    EXPECT_EQ(LabelAt(3), "r3");

    log.clear();
    // Indexes 500, 600 and 700 lie outside 0 to 14, so no container is touched.
    rows->SetAt(500, rt::make<Row>(u"far"));
    rows->InsertAt(600, rt::make<Row>(u"far"));
    rows->RemoveAt(700);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Realised(), (std::pair<std::uint32_t, std::uint32_t>{0, 14}));
}

TEST_F(VirtualisedListViewTest, AnInsertAboveTheViewShiftsTheRealisedItems) {
    list->SetViewport(2000, 200); // rows 100 to 109 in view
    log.clear();
    // Offset 2000 shows rows 100 to 109, with a buffer of 95 to 114. The insert moves every item
    // down one place, r114 falls out at 115 and is recycled, and each other container moves with
    // its item.
    rows->InsertAt(0, rt::make<Row>(u"top"));
    EXPECT_EQ(Realised(), (std::pair<std::uint32_t, std::uint32_t>{95, 114}));
    EXPECT_EQ(LabelAt(96), "r95") << "the containers follow their items";
    EXPECT_EQ(LabelAt(95), "r94");
    EXPECT_EQ(log.front(), "recycle r114");
}

TEST_F(VirtualisedListViewTest, ItemClicksAfterScrollingReachTheClickedItem) {
    list->IsItemClickEnabled(true);
    std::vector<std::string> clicked;
    list->ItemClick(xaml::ItemClickEventHandler(
        [&](const auto&, const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
            clicked.push_back(Narrow(args->ClickedItem().as<IRow>()->Label()));
        }));
    // Offset 8000 shows rows 400 to 409, so 403 is realised.
    list->SetViewport(8000, 200);
    auto container = list->ContainerFromIndex(403);
    ASSERT_TRUE(container);
    list->ClickItem(static_cast<std::uint32_t>(list->IndexFromContainer(*container)));
    EXPECT_EQ(clicked, (std::vector<std::string>{"r403"}));
}

TEST_F(VirtualisedListViewTest, AShorterListShowsItsEnd) {
    list->SetViewport(19800, 200);
    // Two rows of 40 pixels fit inside the 200-pixel view, so the offset goes back to 0 and both
    // rows are realised.
    rows->ReplaceAll({rt::make<Row>(u"a"), rt::make<Row>(u"b")});
    EXPECT_DOUBLE_EQ(list->VerticalOffset(), 0.0);
    EXPECT_EQ(Realised(), (std::pair<std::uint32_t, std::uint32_t>{0, 1}));
    EXPECT_EQ(LabelAt(1), "b");
    // Clearing the vector leaves nothing realised.
    rows->Clear();
    EXPECT_EQ(list->RealizedCount(), 0u);
}

} // namespace
