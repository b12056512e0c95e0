// The presented widgets as assistive technologies read them through Qt's accessibility
// interfaces: roles, names (their own, their text, a placeholder, the label before a field,
// what a list row shows), and the actions that operate them.
#include "xaml/automation_properties.h"
#include "xaml/flyouts.h"
#include "xaml/selectors.h"

#include "element_tree.h"
#include "support/wait.h"

#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using rt::com_ptr;

// Adds helpers that turn presented widgets into the accessibility interfaces a screen reader would
// query.
class PresenterAccessibilityTest : public qt_test::PresentedTreeTest {
  protected:
    QAccessibleInterface* Interface(QObject* object) {
        // EXPECT rather than ASSERT because gtest's ASSERT only works in void functions; a null
        // object or interface still fails the test and is returned to the caller.
        EXPECT_NE(object, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(accessible, nullptr);
        return accessible;
    }
    static QString Name(QAccessibleInterface* accessible) {
        // Gives an empty string for a null interface, so a missing interface fails the comparison
        // with a message instead of crashing.
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }
    // The names of the rows under the list, as a reader walks it (depth first, in child
    // order): those that show, or every row item it finds.
    QStringList ListRows(bool onlyShowing) {
        QStringList names;
        // An explicit stack instead of recursion; it starts at the list's own interface.
        std::vector<QAccessibleInterface*> stack{Interface(WidgetOf(*e_.list))};
        while (!stack.empty()) {
            QAccessibleInterface* at = stack.back();
            stack.pop_back();
            // With onlyShowing set, rows whose state is invisible are skipped; without it every
            // ListItem counts, which is what a reader that just counts children sees.
            if (at->role() == QAccessible::ListItem && !(onlyShowing && at->state().invisible))
                names << Name(at);
            // Children are pushed last to first so the first child is popped first: with children
            // A, B, C the pushes are C, B, A and A is visited next, giving depth-first child
            // order.
            for (int i = at->childCount() - 1; i >= 0; --i)
                if (QAccessibleInterface* child = at->child(i))
                    stack.push_back(child);
        }
        return names;
    }
    // The interface of the menu bar's entry `index`, as the bar's accessible children give it.
    QAccessibleInterface* MenuBarEntry(int index) {
        QAccessibleInterface* bar = Interface(WidgetOf(*e_.menuBar));
        // child() on an index past the end gives null, so callers must check the result.
        return bar ? bar->child(index) : nullptr;
    }
};

TEST_F(PresenterAccessibilityTest, AMenuWhoseTitleIsASymbolReadsTheNameItIsGiven) {
    auto menu = rt::make_self<xaml::MenuBarItem>();
    menu->Title(u"\u2630");
    xaml::AutomationProperties::SetName(*menu, u"Main menu");
    auto none = rt::make_self<xaml::MenuFlyoutItem>();
    none->Text(u"\u2205");
    xaml::AutomationProperties::SetName(*none, u"None");
    int clicks = 0;
    none->Click([&](const auto&, const auto&) { ++clicks; });
    menu->Items()->Append(none);
    e_.menuBar->Items()->Append(menu);
    testsupport::PumpPending();

    // Entry 0 is the File entry from the built tree, so the menu appended here sits at index 1.
    QAccessibleInterface* file = MenuBarEntry(0);
    QAccessibleInterface* entry = MenuBarEntry(1);
    ASSERT_TRUE(file && entry);
    EXPECT_EQ(Name(file), QStringLiteral("File")) << "an entry without a name reads its text";
    EXPECT_EQ(entry->role(), QAccessible::MenuItem);
    EXPECT_EQ(Name(entry), QStringLiteral("Main menu"));
    // The entry's one accessible child is its popup menu, which takes the entry's given name
    // rather than the symbol.
    ASSERT_EQ(entry->childCount(), 1) << "its menu";
    QAccessibleInterface* popup = entry->child(0);
    EXPECT_EQ(Name(popup), QStringLiteral("Main menu"));
    ASSERT_EQ(popup->childCount(), 1);
    QAccessibleInterface* item = popup->child(0);
    EXPECT_EQ(Name(item), QStringLiteral("None"));
    // The entry offers only the show-menu action; its items carry the press action.
    EXPECT_EQ(entry->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::showMenuAction()});

    // Pressed by an assistive technology, the item does what a click does.
    ASSERT_NE(item->actionInterface(), nullptr);
    // Pressing through the accessibility action must raise the model's Click exactly once.
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);

    // The bar's own rectangle holds the entry's.
    EXPECT_TRUE(Interface(WidgetOf(*e_.menuBar))->rect().contains(entry->rect()));
}

TEST_F(PresenterAccessibilityTest, AFieldIsNamedByItsPlaceholderOrByTheLabelBeforeIt) {
    // The built search field has no name of its own, so its placeholder names it.
    EXPECT_EQ(Name(Interface(WidgetOf(*e_.search))), QStringLiteral("Filter"));

    // The dialog's field has no placeholder: the prompt above it names it.
    auto prompt = rt::make_self<xaml::InfoBar>();
    prompt->Message(u"Magnet Link");
    prompt->IsOpen(true);
    // Inserted at index 0 so the prompt comes before the field in the panel, making it the label
    // before the field.
    e_.dialog->Content().as<xaml::StackPanel>()->Children()->InsertAt(0, prompt);
    e_.dialog->ShowAsync();
    testsupport::PumpPending();
    EXPECT_EQ(Name(Interface(WidgetOf(*e_.dialogInput))), QStringLiteral("Magnet Link"));
    // Hidden and shown again after the message changes: the second check shows the name follows
    // the prompt's current text rather than the text at the first show.
    e_.dialog->Hide();
    prompt->Message(u"TCP Port");
    e_.dialog->ShowAsync();
    testsupport::PumpPending();
    EXPECT_EQ(Name(Interface(WidgetOf(*e_.dialogInput))), QStringLiteral("TCP Port"));

    // A name of its own comes first.
    xaml::AutomationProperties::SetName(*e_.search, u"Torrent filter");
    testsupport::PumpPending();
    EXPECT_EQ(Name(Interface(WidgetOf(*e_.search))), QStringLiteral("Torrent filter"));
}

TEST_F(PresenterAccessibilityTest, TextThatAnAssistiveTechnologyWritesReachesTheModel) {
    QAccessibleInterface* field = Interface(WidgetOf(*e_.search));
    ASSERT_NE(field->editableTextInterface(), nullptr);
    // Inserted at offset 0 of the empty field, so the model's text becomes exactly the inserted
    // string.
    field->editableTextInterface()->insertText(0, QStringLiteral("ubuntu"));
    EXPECT_EQ(e_.search->Text(), u"ubuntu");
    // Removes the first two characters: the six-letter word becomes its last four letters, as the
    // next check expects.
    field->editableTextInterface()->deleteText(0, 2);
    EXPECT_EQ(e_.search->Text(), u"untu");
    // A text the model sets shows and is not sent back.
    e_.search->Text(u"debian");
    testsupport::PumpPending();
    EXPECT_EQ(qobject_cast<QLineEdit*>(WidgetOf(*e_.search))->text(), QStringLiteral("debian"));
    EXPECT_EQ(e_.search->Text(), u"debian");
}

TEST_F(PresenterAccessibilityTest, AListsRowsAreItemsNamedByWhatTheyShowAndPressedAsAClick) {
    xaml::AutomationProperties::SetName(*e_.list, u"Torrents");
    std::vector<std::u16string> clicked;
    // Records the clicked item, unboxed to its string, so the check can tell which row the press
    // reached.
    e_.list->ItemClick([&](const auto&, const com_ptr<xaml::ItemClickEventArgs>& args) {
        clicked.push_back(rt::unbox_value<rt::hstring>(args->ClickedItem()).c_str());
    });
    // Waits until both rows are realized; the extra pump lets the widgets and their accessibility
    // settle before they are read.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return e_.list->RealizedCount() == 2; }));
    testsupport::PumpPending();

    QAccessibleInterface* list = Interface(WidgetOf(*e_.list));
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(Name(list), QStringLiteral("Torrents"));
    // The row's interface comes from the container's own widget, not from walking the list.
    QAccessibleInterface* second = Interface(WidgetOf(*e_.list->ContainerFromIndex(1)));
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    // The row is named by its template's text joined to its progress bar's percentage.
    EXPECT_EQ(Name(second), QStringLiteral("ubuntu.iso, 50 %")) << "its name and its bar";
    ASSERT_NE(second->actionInterface(), nullptr);
    ASSERT_TRUE(second->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    // Pressing the row through accessibility must raise ItemClick with the second item, as a mouse
    // click would.
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked, std::vector<std::u16string>{u"ubuntu.iso"});
}

TEST_F(PresenterAccessibilityTest,
       AListsRowsAreReadInTheirOrderAfterANewCollectionWithAnItemAbove) {
    // Only rows not marked invisible count, as a reader walking what is on screen.
    const auto readRows = [&] { return ListRows(/*onlyShowing=*/true); };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return readRows().size() == 2; }));
    // A new collection with an item above the others, as a refresh of the program's lists.
    e_.list->ItemsSource(rt::single_threaded_observable_vector<com_ptr<rt::IInspectable>>(
        {rt::box_value(u"arch.iso"), rt::box_value(u"debian.iso"), rt::box_value(u"ubuntu.iso")}));
    // Waits for the new first row to be read with its bar; on failure the rows read so far are
    // printed.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return readRows().contains(u"arch.iso, 50 %"); }))
        << readRows().join(u',').toStdString();
    // The rows that fit, in the list's order (the list may show the last one no more).
    const QStringList read = readRows();
    // Only the first two are compared, because the third row may have scrolled out of view.
    ASSERT_GE(read.size(), 2);
    EXPECT_EQ(read.mid(0, 2),
              (QStringList{QStringLiteral("arch.iso, 50 %"), QStringLiteral("debian.iso, 50 %")}));
}

TEST_F(PresenterAccessibilityTest, AFilteredListHasAsManyRowsForAReaderAsItShows) {
    // Every row item under the list, shown or not, as a reader that counts children finds it.
    const auto everyRow = [&] { return ListRows(/*onlyShowing=*/false); };
    std::vector<com_ptr<rt::IInspectable>> many;
    // Sixty rows, more than the list can show at once, so some rows are realized and later
    // dropped.
    for (int i = 0; i < 60; ++i)
        many.push_back(
            rt::box_value(rt::hstring(QStringLiteral("row %1").arg(i).toStdU16String())));
    e_.list->ItemsSource(
        rt::single_threaded_observable_vector<com_ptr<rt::IInspectable>>(std::move(many)));
    // At least two realized rows before the filter, so the final count of one proves stale rows
    // were removed.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return e_.list->RealizedCount() > 1; }));
    testsupport::PumpPending();
    ASSERT_GT(everyRow().size(), 1);

    // A filter that keeps one row: a new collection of that row alone.
    e_.list->ItemsSource(rt::single_threaded_observable_vector<com_ptr<rt::IInspectable>>(
        {rt::box_value(u"row 7")}));
    // Until the list shows its one row (read from the widgets: a reader's question before the
    // row is placed would keep an interface made for it before it was a row).
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        // WidgetOf is only called once the container exists, since there is no row to look up
        // before that.
        const auto container = e_.list->ContainerFromIndex(0);
        QWidget* row = container ? WidgetOf(*container) : nullptr;
        return e_.list->RealizedCount() == 1 && row && row->isVisible();
    }));
    testsupport::PumpPending();
    // Exactly one row item, so no interface for a row of the old collection remains under the
    // list.
    EXPECT_EQ(everyRow(), QStringList{QStringLiteral("row 7, 50 %")});
}

TEST_F(PresenterAccessibilityTest, TheWindowIsAWindowAndAnInfoBarAGroupNamedByItsTitle) {
    QAccessibleInterface* window = Interface(Top());
    // The top-level widget reads as a window, named by the window's title.
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(Name(window), QStringLiteral("Harrowmere"));

    QAccessibleInterface* info = Interface(WidgetOf(*e_.info));
    // The info bar reads as a group named by its title, which in the built tree is the same text
    // as the window title.
    EXPECT_EQ(info->role(), QAccessible::Grouping);
    EXPECT_EQ(Name(info), QStringLiteral("Harrowmere"));
    // The close button is the info bar's QToolButton child; it must read as Close, not as the
    // symbol it draws.
    auto* close = WidgetOf(*e_.info)->findChild<QToolButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(Name(Interface(close)), QStringLiteral("Close")) << "not its symbol";
}

TEST_F(PresenterAccessibilityTest, AnOpenFlyoutIsAChildOfItsWindowWhileItShows) {
    QAccessibleInterface* window = Interface(Top());
    // The child count before the flyout opens, so the flyout's position can be checked relative to
    // it.
    const int before = window->childCount();
    xaml::FlyoutBase::SetAttachedFlyout(e_.button, e_.flyout);
    xaml::FlyoutBase::ShowAttachedFlyout(e_.button);
    // The presenter's currently open menu; the wait that follows is needed because showing the
    // menu is not synchronous.
    QMenu* menu = session_->Presenter().OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return menu->isVisible(); }));

    // The open menu is added as one extra child at the end of the window's children.
    ASSERT_EQ(window->childCount(), before + 1);
    QAccessibleInterface* flyout = window->child(before);
    ASSERT_NE(flyout, nullptr);
    EXPECT_EQ(flyout->object(), menu);
    EXPECT_EQ(flyout->role(), QAccessible::PopupMenu);
    // indexOfChild must agree with child(), or a reader walking the window would lose its place.
    EXPECT_EQ(window->indexOfChild(flyout), before);
    ASSERT_EQ(flyout->childCount(), 2);
    EXPECT_EQ(Name(flyout->child(1)), QStringLiteral("Dark"));

    e_.flyout->Hide();
    // Once hidden, the menu is no longer a child and the count returns to what it was.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window->childCount() == before; }));
}

TEST_F(PresenterAccessibilityTest, AMenuWhoseTitleIsASymbolIsNamedByItsItemsInTheirLanguage) {
    auto menu = rt::make_self<xaml::MenuBarItem>();
    menu->Title(u"\u2630");
    auto open = rt::make_self<xaml::MenuFlyoutItem>();
    open->Text(u"Open");
    auto magnet = rt::make_self<xaml::MenuFlyoutItem>();
    magnet->Text(u"Magnet");
    menu->Items()->Append(open);
    menu->Items()->Append(magnet);
    e_.menuBar->Items()->Append(menu);
    testsupport::PumpPending();
    // With a symbol title and no given name, the entry is named by its items' texts joined with a
    // comma and a space, here Open and Magnet; its popup reads the same.
    EXPECT_EQ(Name(MenuBarEntry(1)), QStringLiteral("Open, Magnet"));
    EXPECT_EQ(Name(MenuBarEntry(1)->child(0)), QStringLiteral("Open, Magnet"));

    // Another language: the items' new texts name it.
    open->Text(u"\u00d6ffnen");
    testsupport::PumpPending();
    EXPECT_EQ(Name(MenuBarEntry(1)), QStringLiteral("\u00d6ffnen, Magnet"));
    // An entry titled with words is named by its title, not by its items.
    EXPECT_EQ(Name(MenuBarEntry(0)), QStringLiteral("File")) << "a title of words names itself";
}

TEST_F(PresenterAccessibilityTest, AProgressBarReportsItsValueAsAPercentage) {
    struct Case {
        double minimum, maximum, value, percent;
    };
    // The reported value is the value's place in the range scaled to 0 to 100: the case 0 to 1
    // with value 0.5 gives (0.5 - 0) / (1 - 0) * 100 = 50.
    for (const Case& c : {Case{0, 100, 25, 25}, Case{0, 100, 42.5, 42.5}, Case{0, 1, 0.5, 50},
                          Case{0, 100, 100, 100}}) {
        e_.progress->Minimum(c.minimum);
        e_.progress->Maximum(c.maximum);
        e_.progress->Value(c.value);
        testsupport::PumpPending();
        QAccessibleInterface* bar = Interface(WidgetOf(*e_.progress));
        ASSERT_NE(bar->valueInterface(), nullptr);
        EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
        // The range reported to the reader is always 0 to 100, whatever the model's minimum and
        // maximum.
        EXPECT_DOUBLE_EQ(bar->valueInterface()->minimumValue().toDouble(), 0.0);
        EXPECT_DOUBLE_EQ(bar->valueInterface()->maximumValue().toDouble(), 100.0);
        EXPECT_NEAR(bar->valueInterface()->currentValue().toDouble(), c.percent, 0.1)
            << c.value << " of " << c.maximum;
    }
    QAccessibleInterface* busy = Interface(WidgetOf(*e_.busy));
    // The busy bar of the built tree reports the busy state instead of a percentage only.
    EXPECT_TRUE(busy->state().busy);
}

TEST_F(PresenterAccessibilityTest, AListRowSaysWhatItShowsAndWhetherItIsMarked) {
    ASSERT_TRUE(testsupport::PumpUntil([&] { return e_.list->RealizedCount() == 2; }));
    testsupport::PumpPending();
    // Cast to SelectorItem so the test can set the row's selection directly.
    auto container = e_.list->ContainerFromIndex(0).as<xaml::SelectorItem>();
    QAccessibleInterface* row = Interface(WidgetOf(*container));
    // The template's name and its bar at 50 of 100.
    EXPECT_EQ(Name(row), QStringLiteral("debian.iso, 50 %"));
    // A row is always selectable; selected follows IsSelected both ways on the same interface
    // object, so the interface updates in place.
    EXPECT_TRUE(row->state().selectable);
    EXPECT_FALSE(row->state().selected);
    container->IsSelected(true);
    testsupport::PumpPending();
    EXPECT_TRUE(row->state().selected) << "a marked row reads as selected";
    container->IsSelected(false);
    testsupport::PumpPending();
    EXPECT_FALSE(row->state().selected);
}

TEST_F(PresenterAccessibilityTest, AChoiceIsNamedForWhatItChoosesNotItsCurrentValue) {
    QAccessibleInterface* choice = Interface(WidgetOf(*e_.languages));
    EXPECT_EQ(choice->role(), QAccessible::ComboBox);
    const QString name = Name(choice);
    // The choice's name is built from every option joined with a comma and a space, not from the
    // current selection, which goes in the Value text.
    EXPECT_NE(name, QStringLiteral("English"));
    EXPECT_EQ(name, QStringLiteral("English, Deutsch, Fran\u00e7ais"));
    EXPECT_EQ(choice->text(QAccessible::Value), QStringLiteral("English"));
    e_.languages->SelectedIndex(1);
    testsupport::PumpPending();
    // Changing the selection changes the Value text but leaves the name as it was.
    EXPECT_EQ(Name(choice), name) << "the name stays when the choice changes";
    EXPECT_EQ(choice->text(QAccessible::Value), QStringLiteral("Deutsch"));
}

} // namespace
