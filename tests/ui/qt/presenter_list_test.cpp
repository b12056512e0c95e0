// Big collections on the Qt presenter: a change of one panel child touches one widget, a
// list draws only its realised rows at their places in a scroll range as tall as all its
// items, recycles their widgets as it scrolls, and repeated progress passes and list
// replacements leave no objects or widgets behind.
#include "qt/desktop.h"

#include "fixtures/list_rows/text_rows.h"

#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using fixtures::TextRowRef;

// Counts, per widget, the events by which a layout or a parent re-places or re-shows a
// widget (moves and resizes of the rows below an insert are expected; these are not).
class TouchCounter final : public QObject {
  public:
    // Returning false lets each event go on to the widget unchanged, so the counter only observes;
    // moves and resizes fall to the default branch and are never counted.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MetaCall:
        case QEvent::ParentChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // operator[] starts an unseen widget at zero, so a widget that got none of these
            // events reads 0 when the test looks it up.
            ++touches[watched];
            break;
        default:
            break;
        }
        return false;
    }
    std::map<QObject*, int> touches;
};

class PresenterListTest : public ::testing::Test {
  protected:
    // A fresh session and window per test; the window gets content and a size only in Show.
    void SetUp() override {
        testsupport::EnsureApplication();
        session_ = std::make_unique<qt::DesktopSession>();
        window_ = rt::make_self<xaml::Window>();
    }
    // The window is closed while the session still exists, and pending events are handled after
    // the reset so work posted during teardown runs before the next test.
    void TearDown() override {
        window_->Close();
        session_.reset();
        testsupport::PumpPending();
    }

    // The resize applies to the top-level widget the presenter made for the window, and Settle
    // lets layout run at that size before the test measures anything.
    void Show(const rt::com_ptr<xaml::UIElement>& content, int width, int height) {
        window_->Content(content);
        window_->Activate();
        session_->Presenter().WindowWidgetOf(*window_)->resize(width, height);
        Settle();
    }
    // Handles everything pending, deferred deletions included.
    static void Settle() {
        // Three rounds, because handling one batch can post more; sendPostedEvents with a null
        // receiver and DeferredDelete delivers every pending deleteLater, so widgets dropped in a
        // round are really gone before counting.
        for (int i = 0; i < 3; ++i) {
            testsupport::PumpPending();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QWidget* WidgetOf(const xaml::DependencyObject& element) {
        return session_->Presenter().WidgetOf(element);
    }

    testsupport::PrivateDesktopFolders folders_;
    std::unique_ptr<qt::DesktopSession> session_;
    rt::com_ptr<xaml::Window> window_;
};

rt::com_ptr<xaml::TextBlock> Text(const std::u16string& text) {
    auto block = rt::make_self<xaml::TextBlock>();
    block->Text(text);
    return block;
}

TEST_F(PresenterListTest, OneChangeOfAPanelsChildrenTouchesOneWidget) {
    auto panel = rt::make_self<xaml::StackPanel>();
    for (int i = 0; i < 200; ++i)
        panel->Children()->Append(Text(u"line"));
    Show(panel, 400, 300);
    QWidget* panelWidget = WidgetOf(*panel);
    ASSERT_NE(panelWidget, nullptr);
    auto* layout = qobject_cast<QBoxLayout*>(panelWidget->layout());
    ASSERT_NE(layout, nullptr);
    std::vector<QWidget*> before;
    TouchCounter counter;
    for (const auto& child : panel->Children()->Items()) {
        before.push_back(WidgetOf(*child));
        before.back()->installEventFilter(&counter);
    }
    // Counts every QLabel below the panel: with 200 children before and an insert, a replace and a
    // remove after, the count stays 200 only if the widgets of the replaced and removed children
    // are deleted.
    auto labels = [&] { return panelWidget->findChildren<QLabel*>().size(); };

    auto inserted = Text(u"inserted");
    // The three changes run back to back with no settling in between, so the presenter must follow
    // each of them.
    panel->Children()->InsertAt(100, inserted);
    auto replacement = Text(u"replacement");
    panel->Children()->SetAt(10, replacement);
    panel->Children()->RemoveAt(150);
    Settle();

    EXPECT_EQ(labels(), 200);
    ASSERT_NE(WidgetOf(*inserted), nullptr);
    EXPECT_EQ(layout->indexOf(WidgetOf(*inserted)), 100);
    EXPECT_EQ(layout->indexOf(WidgetOf(*replacement)), 10);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Original child 10 was replaced by SetAt; after the insert at 100 shifted it to index
        // 150, original child 149 is the one RemoveAt(150) took.
        if (i == 10 || i == 149)
            continue; // replaced, removed
        // Behind the insert at 100 the children moved one on, behind the removal
        // at 150 (child 149) one back.
        const auto index = static_cast<std::uint32_t>(i >= 100 && i < 149 ? i + 1 : i);
        // For example, original child 120 now sits at 121, while original child 160 went to 161
        // with the insert and back to 160 with the removal.
        EXPECT_EQ(WidgetOf(*panel->Children()->GetAt(index)), before[i])
            << "child " << i << " keeps its widget";
        // Any ParentChange, show/hide or MetaCall reaching a kept widget would mean the presenter
        // rebuilt or re-placed it instead of touching only the changed slot.
        EXPECT_EQ(counter.touches[before[i]], 0) << "child " << i << " was placed again";
    }

    // A collection replaced as a whole keeps the widgets of the children it keeps.
    std::vector<rt::com_ptr<xaml::UIElement>> kept(panel->Children()->Items().rbegin(),
                                                   panel->Children()->Items().rend());
    // kept is the children in reverse order, so first is the widget of the old last child, which
    // must move to index 0 without being made again.
    QWidget* first = WidgetOf(*kept.front());
    panel->Children()->ReplaceAll(kept);
    Settle();
    EXPECT_EQ(WidgetOf(*kept.front()), first);
    EXPECT_EQ(layout->indexOf(first), 0);
    EXPECT_EQ(labels(), 200);
}

TEST_F(PresenterListTest, AGridFollowsOneChangeOfItsChildren) {
    auto grid = rt::make_self<xaml::Grid>();
    for (int i = 0; i < 3; ++i) {
        auto column = rt::make_self<xaml::ColumnDefinition>();
        grid->ColumnDefinitions()->Append(column);
        auto text = Text(u"cell");
        xaml::Grid::SetColumn(text, i);
        grid->Children()->Append(text);
    }
    Show(grid, 300, 100);
    // The child at index 2 becomes index 1 once child 0 is removed.
    QWidget* kept = WidgetOf(*grid->Children()->GetAt(2));
    auto added = Text(u"added");
    xaml::Grid::SetColumn(added, 1);
    grid->Children()->Append(added);
    grid->Children()->RemoveAt(0);
    Settle();
    EXPECT_EQ(WidgetOf(*grid->Children()->GetAt(1)), kept);
    ASSERT_NE(WidgetOf(*added), nullptr);
    // Three columns sharing a 300-pixel grid are 100 pixels each, so column 1 starts at x = 100.
    EXPECT_EQ(WidgetOf(*added)->x(), 100);
    // Two of the original cells remain plus the added one, so any widget of the removed cell must
    // be gone.
    EXPECT_EQ(WidgetOf(*grid)->findChildren<QLabel*>().size(), 3);
}

// A list of 1000 rows of three texts in a window 300 pixels tall.
class PresentedListTest : public PresenterListTest {
  protected:
    // templatesMade_ is handed to the template so the tests can tell how many row widgets were
    // built from it.
    void SetUp() override {
        PresenterListTest::SetUp();
        list_ = rt::make_self<xaml::ListView>();
        list_->IsItemClickEnabled(true);
        list_->ItemTemplate(fixtures::ThreeTextTemplate(&templatesMade_));
        rows_ = fixtures::MakeTextRows(1000);
        list_->ItemsSource(rt::single_threaded_observable_vector<TextRowRef>(rows_));
        Show(list_, 500, 300);
        area_ = qobject_cast<QAbstractScrollArea*>(WidgetOf(*list_));
        ASSERT_NE(area_, nullptr);
    }

    QScrollBar& Bar() { return *area_->verticalScrollBar(); }
    // The widgets of the rows shown now.
    std::vector<QWidget*> ShownRows() {
        std::vector<QWidget*> shown;
        for (QWidget* row :
             area_->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (row->isVisible())
                shown.push_back(row);
        return shown;
    }
    // The label of text `column` of the item at `index`, when realised.
    QLabel* LabelOf(std::uint32_t index, std::size_t column) {
        // TextsOf may give null entries, for example for a row not realised or a column whose
        // phase has not run, and then no label is returned.
        auto texts = fixtures::TextsOf(list_->ContainerFromIndex(index));
        return texts[column] ? qobject_cast<QLabel*>(WidgetOf(*texts[column])) : nullptr;
    }
    // For example, a 280-pixel viewport with 24-pixel rows gives ceil(11.67) = 12 rows, counting
    // one cut at the edge.
    std::uint32_t InView() const {
        return static_cast<std::uint32_t>(
            std::ceil(area_->viewport()->height() / list_->ItemExtent()));
    }

    rt::com_ptr<xaml::ListView> list_;
    std::vector<TextRowRef> rows_;
    int templatesMade_ = 0;
    QAbstractScrollArea* area_ = nullptr;
};

TEST_F(PresentedListTest, DrawsOnlyTheRowsInViewAndABufferInAScrollRangeOfAllItems) {
    ASSERT_TRUE(list_->HasMeasuredItemExtent());
    const double extent = list_->ItemExtent();
    EXPECT_GT(extent, 8.0);
    // A QScrollBar's maximum plus its page step is the full content height: 1000 rows of 24 pixels
    // must give about 24000.
    EXPECT_NEAR(Bar().maximum() + Bar().pageStep(), 1000 * extent, 1.0)
        << "the scroll bar spans every item";
    // The realised rows are at most the ones in view plus a buffer of about as many again.
    EXPECT_LE(list_->RealizedCount(), 2 * InView() + 2);
    EXPECT_EQ(ShownRows().size(), list_->RealizedCount());
    EXPECT_LE(list_->RecycledCount(), std::max<std::uint32_t>(16, list_->RealizedCount()))
        << "containers kept for reuse are bounded too";
    // Each row template holds three labels, so labels in the scroll area are exactly three per row
    // that still has a widget.
    EXPECT_EQ(area_->findChildren<QLabel*>().size(),
              3 * (list_->RealizedCount() + list_->RecycledCount()))
        << "only realised and recycled rows have widgets";
    ASSERT_NE(LabelOf(0, 0), nullptr);
    EXPECT_EQ(LabelOf(0, 0)->text(), QStringLiteral("row 0"));
    EXPECT_TRUE(LabelOf(0, 2)->isVisible()) << "the last phase ran";
}

// A new collection reuses the rows' widgets, whose later phases are held back and resumed in
// one go: once it is set, every row in view shows all three texts of its new item.
TEST_F(PresentedListTest, ANewCollectionShowsEveryPhaseOfTheReusedRows) {
    std::vector<TextRowRef> next = fixtures::MakeTextRows(1000);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        std::u16string name = u"next ";
        // Digits are ASCII, so each char widens to the same char16_t code.
        for (const char digit : std::to_string(i))
            name += static_cast<char16_t>(digit);
        next[i].as<fixtures::TextRow>()->SetText(0, name);
    }
    list_->ItemsSource(rt::single_threaded_observable_vector<TextRowRef>(next));
    // These checks run right after ItemsSource with no pumping, so all phases of the rows in view
    // must already be done.
    for (std::uint32_t index = 0; index < InView(); ++index)
        for (std::size_t column = 0; column < 3; ++column) {
            QLabel* label = LabelOf(index, column);
            ASSERT_NE(label, nullptr) << index << ", " << column;
            EXPECT_TRUE(label->isVisible()) << index << ", " << column;
        }
    EXPECT_EQ(LabelOf(0, 0)->text(), QStringLiteral("next 0"));
    Settle();
    EXPECT_EQ(ShownRows().size(), list_->RealizedCount());
    EXPECT_TRUE(LabelOf(InView() - 1, 2)->isVisible());
}

TEST_F(PresentedListTest, ScrollingRecyclesRowsAndClicksReachTheirItems) {
    const int made = templatesMade_;
    for (int step = 1; step <= 20; ++step) {
        // Twenty steps down to the bottom make the list realise and drop rows all the way.
        Bar().setValue(Bar().maximum() * step / 20);
        Settle();
    }
    Bar().setValue(static_cast<int>(600 * list_->ItemExtent()));
    Settle();
    // Scrolling may build at most one screen of extra rows beyond those made at the start; the
    // rest must be reused.
    EXPECT_LE(templatesMade_, made + static_cast<int>(InView()))
        << "scrolling reuses the rows it made";
    EXPECT_EQ(ShownRows().size(), list_->RealizedCount());
    EXPECT_LE(area_->findChildren<QLabel*>().size(), 3 * templatesMade_);
    QLabel* name = LabelOf(603, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("row 603"));
    EXPECT_TRUE(LabelOf(603, 2)->isVisible());
    EXPECT_EQ(LabelOf(603, 2)->text(), QStringLiteral("seeding"));
    // Item 603 is three rows below item 600 at the top of the view, so its label sits about 3 ×
    // ItemExtent down the viewport.
    EXPECT_NEAR(name->mapTo(area_->viewport(), QPoint(0, 0)).y(), 3 * list_->ItemExtent(), 2.0)
        << "the row sits at its item's place";

    std::vector<std::string> clicked;
    list_->ItemClick(xaml::ItemClickEventHandler(
        [&](const auto&, const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
            clicked.push_back(rt::to_utf8(args->ClickedItem().as<fixtures::ITextRow>()->Text(0)));
        }));
    QWidget* row = WidgetOf(*list_->ContainerFromIndex(603));
    // The click lands two pixels from the row's right edge, away from the labels, so the row
    // itself must take it.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 2, row->height() / 2));
    EXPECT_EQ(clicked, (std::vector<std::string>{"row 603"}));
}

TEST_F(PresentedListTest, ANewSourceOfTheSameLengthKeepsTheRowWidgets) {
    Bar().setValue(static_cast<int>(200 * list_->ItemExtent()));
    Settle();
    const int made = templatesMade_;
    const auto labels = area_->findChildren<QLabel*>().size();
    std::set<QWidget*> before;
    for (QWidget* row : ShownRows())
        before.insert(row);

    auto fresh = fixtures::MakeTextRows(1000);
    fresh[205].as<fixtures::TextRow>()->SetText(0, u"fresh 205");
    list_->ItemsSource(rt::single_threaded_observable_vector<TextRowRef>(std::move(fresh)));
    Settle();
    // Rows outside the view may follow the new source later; the wait ends only when no buffered
    // work remains.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !list_->HasPendingBuffer(); }))
        << "the rows around the view follow";
    EXPECT_EQ(templatesMade_, made);
    EXPECT_EQ(area_->findChildren<QLabel*>().size(), labels);
    std::set<QWidget*> after;
    for (QWidget* row : ShownRows())
        after.insert(row);
    EXPECT_EQ(after, before);
    ASSERT_NE(LabelOf(205, 0), nullptr);
    EXPECT_EQ(LabelOf(205, 0)->text(), QStringLiteral("fresh 205"));
    // A source of the same length must leave the scroll position where it was.
    EXPECT_EQ(Bar().value(), static_cast<int>(200 * list_->ItemExtent()));
}

TEST_F(PresentedListTest, ProgressPassesAndRefreshesLeaveNothingBehind) {
    // Each round changes column 1 of every seventh row, alternating 1 and 2 MiB by round parity,
    // raises an empty notification on all others, then sets the same rows as a new collection.
    auto pass = [&](int round) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            auto* row = rows_[i].as<fixtures::TextRow>().get();
            if (i % 7 == static_cast<std::size_t>(round % 7))
                row->SetText(1, rt::hstring(round % 2 ? u"1 MiB" : u"2 MiB"));
            else
                row->Raise(u"");
        }
        // A refresh: the same rows in a new collection, as a rebuilt list arrives.
        list_->ItemsSource(rt::single_threaded_observable_vector<TextRowRef>(rows_));
        // max(1, …) keeps the modulo from dividing by zero when the scroll bar has no range; round
        // 3, for example, goes to 291 modulo the maximum.
        Bar().setValue((round * 97) % std::max(1, Bar().maximum()));
        Settle();
    };
    auto listeners = [&] {
        std::size_t total = 0;
        for (const auto& row : rows_)
            total += row.as<fixtures::TextRow>()->ListenerCount();
        return total;
    };
    // The baseline is taken only after ten rounds, so the counts compared include what those first
    // rounds left standing.
    for (int round = 0; round < 10; ++round)
        pass(round);
    const int measuredAt = Bar().value();
    const auto realized = list_->RealizedCount();
    const auto objects = rt::module_object_count();
    const auto widgets = QApplication::allWidgets().size();
    for (int round = 10; round < 60; ++round)
        pass(round);
    // How many rows are realised depends on where the view stands (one more where rows are
    // cut at both edges) and so on the rows' height in the installed fonts: count again where
    // the counts above were taken.
    Bar().setValue(measuredAt);
    Settle();
    // Object and widget counts are compared only once the same number of rows is realised as at
    // the baseline.
    ASSERT_EQ(list_->RealizedCount(), realized);
    EXPECT_LE(rt::module_object_count(), objects);
    EXPECT_LE(QApplication::allWidgets().size(), widgets);
    // One listener per realised row means every recycled row dropped its subscription to its old
    // item.
    EXPECT_EQ(listeners(), list_->RealizedCount()) << "recycled rows let go of their items";
}

} // namespace
