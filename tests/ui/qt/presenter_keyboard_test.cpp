// The presented window from the keyboard: Tab and Shift+Tab walk every control in reading
// order, the arrow keys move between a list's rows and Space or Enter click the focused one,
// a menu bar opens and walks its menus, F10 reaches it, a control the mouse drags moves with
// the arrow keys, and a content dialog starts in its text box, where Enter presses its
// primary button.
#include "element_tree.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PresenterKeyboardTest : public qt_test::PresentedTreeTest {
  protected:
    void SetUp() override {
        PresentedTreeTest::SetUp();
        QApplication::setActiveWindow(Top());
        testsupport::PumpPending();
    }

    // Presses a key where the focus is (or on the window when nothing has it).
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : Top(), key, modifiers);
        testsupport::PumpPending();
    }

    QWidget* Row(std::uint32_t index) {
        auto container = e_.list->ContainerFromIndex(index);
        return container ? WidgetOf(*container) : nullptr;
    }
};

TEST_F(PresenterKeyboardTest, TabWalksEveryControlInReadingOrderAndShiftTabWalksBack) {
    // The menu bar spans the top; below it the side column, then the splitter beside it, then
    // the list beside that.
    const std::vector<QWidget*> expected = {
        WidgetOf(*e_.menuBar),   WidgetOf(*e_.search),   WidgetOf(*e_.button), WidgetOf(*e_.check),
        WidgetOf(*e_.languages), WidgetOf(*e_.splitter), WidgetOf(*e_.list)};
    // From nothing focused, Tab starts at the first control.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    std::vector<QWidget*> visited;
    for (int i = 0; i < 40; ++i) {
        Press(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // A row of the list holds the focus for its list.
        for (QWidget* stop : expected)
            if (stop->isAncestorOf(focused))
                focused = stop;
        visited.push_back(focused);
    }
    // Each control is reached, in reading order, and the walk comes round.
    std::vector<std::ptrdiff_t> firstVisits;
    for (QWidget* stop : expected) {
        const auto at = std::find(visited.begin(), visited.end(), stop);
        ASSERT_NE(at, visited.end()) << "never reached: " << stop->metaObject()->className();
        firstVisits.push_back(at - visited.begin());
    }
    EXPECT_EQ(firstVisits.front(), 0);
    EXPECT_TRUE(std::is_sorted(firstVisits.begin(), firstVisits.end()));

    // Shift+Tab from the list goes back to the splitter, then to the controls before it.
    WidgetOf(*e_.list)->setFocus(Qt::TabFocusReason);
    testsupport::PumpPending();
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*e_.splitter));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget* before = QApplication::focusWidget();
    EXPECT_TRUE(before == WidgetOf(*e_.languages) || WidgetOf(*e_.theme)->isAncestorOf(before) ||
                WidgetOf(*e_.info)->isAncestorOf(before))
        << before->metaObject()->className();
}

TEST_F(PresenterKeyboardTest, ArrowKeysMoveBetweenRowsAndSpaceOrEnterClickTheFocusedOne) {
    std::vector<std::u16string> clicked;
    e_.list->ItemClick([&](const auto&, const auto& args) {
        clicked.push_back(rt::unbox_value<rt::hstring>(args->ClickedItem()).str());
    });
    // The list takes the focus as a Tab stop: its first row holds it.
    WidgetOf(*e_.list)->setFocus(Qt::TabFocusReason);
    testsupport::PumpPending();
    ASSERT_NE(Row(0), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), Row(0));

    Press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), Row(1));
    Press(Qt::Key_Down); // the last row stays
    EXPECT_EQ(QApplication::focusWidget(), Row(1));
    Press(Qt::Key_Space);
    Press(Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), Row(0));
    Press(Qt::Key_Return);
    Press(Qt::Key_End);
    Press(Qt::Key_Up);
    Press(Qt::Key_Enter);
    EXPECT_EQ(clicked, (std::vector<std::u16string>{u"ubuntu.iso", u"debian.iso", u"debian.iso"}));

    // A new collection keeps the focus on the row at the same place.
    e_.list->ItemsSource(rt::single_threaded_observable_vector<rt::com_ptr<rt::IInspectable>>(
        {rt::box_value(u"arch.iso"), rt::box_value(u"fedora.iso"), rt::box_value(u"mint.iso")}));
    testsupport::PumpPending();
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);
    ASSERT_EQ(clicked.size(), 4u);
    EXPECT_EQ(clicked.back(), u"fedora.iso");
}

TEST_F(PresenterKeyboardTest, AFocusedMenuBarOpensWalksAndClosesItsMenusFromTheKeyboard) {
    auto help = rt::make_self<xaml::MenuBarItem>();
    help->Title(u"Help");
    auto about = rt::make_self<xaml::MenuFlyoutItem>();
    about->Text(u"About");
    help->Items()->Append(about);
    e_.menuBar->Items()->Append(help);
    testsupport::PumpPending();
    int opened = 0;
    e_.openItem->Click([&](const auto&, const auto&) { ++opened; });
    int abouts = 0;
    about->Click([&](const auto&, const auto&) { ++abouts; });

    auto* bar = qobject_cast<QMenuBar*>(WidgetOf(*e_.menuBar));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus);
    // F10 takes the focus to the menu bar.
    WidgetOf(*e_.search)->setFocus();
    testsupport::PumpPending();
    Press(Qt::Key_F10);
    ASSERT_EQ(QApplication::focusWidget(), bar);

    // Enter opens the marked (first) menu with its first item marked; Enter chooses it.
    Press(Qt::Key_Return);
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_TRUE(file->isVisible());
    EXPECT_EQ(file->activeAction(), file->actions()[0]);
    QTest::keyClick(file, Qt::Key_Return);
    testsupport::PumpPending();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(file->isVisible());

    // Right marks the next menu; Down opens it; in it, Left opens the one beside it.
    bar->setFocus();
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    QMenu* helpMenu = bar->actions()[1]->menu();
    ASSERT_TRUE(helpMenu->isVisible());
    EXPECT_FALSE(file->isVisible());
    QTest::keyClick(helpMenu, Qt::Key_Left);
    testsupport::PumpPending();
    file = bar->actions()[0]->menu();
    EXPECT_TRUE(file->isVisible());
    EXPECT_FALSE(helpMenu->isVisible());
    // Escape closes it and leaves the focus on the bar; Space opens the marked menu again.
    QTest::keyClick(file, Qt::Key_Escape);
    testsupport::PumpPending();
    EXPECT_FALSE(file->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar);
    Press(Qt::Key_Space);
    EXPECT_TRUE(bar->actions()[0]->menu()->isVisible());
    QTest::keyClick(bar->actions()[0]->menu(), Qt::Key_Escape);
    testsupport::PumpPending();

    // Tab leaves the bar for the next control.
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*e_.search));
    EXPECT_EQ(abouts, 0);
}

TEST_F(PresenterKeyboardTest, ArrowKeysDragAFocusedControlByAStep) {
    QWidget* splitter = WidgetOf(*e_.splitter);
    ASSERT_NE(splitter, nullptr);
    EXPECT_TRUE(splitter->focusPolicy() & Qt::TabFocus);
    splitter->setFocus(Qt::TabFocusReason);
    testsupport::PumpPending();
    const QPoint center = splitter->mapTo(Top(), splitter->rect().center());
    Press(Qt::Key_Right);
    EXPECT_EQ(e_.splitter->calls, (std::vector<std::string>{"pressed", "moved", "released"}));
    ASSERT_EQ(e_.splitter->positions.size(), 2u);
    EXPECT_NEAR(e_.splitter->positions[1].X - e_.splitter->positions[0].X, 10.0, 0.01);
    EXPECT_NEAR(e_.splitter->positions[0].X, center.x(), 1.0);
    EXPECT_FALSE(xaml::UIElement::PointerCaptureOwner(1));
    EXPECT_DOUBLE_EQ(e_.fixedColumn->ActualWidth(), 210.0);
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    EXPECT_DOUBLE_EQ(e_.fixedColumn->ActualWidth(), 190.0);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*e_.splitter));
}

TEST_F(PresenterKeyboardTest, ADialogStartsInItsTextBoxWhereEnterPressesThePrimaryButton) {
    int primary = 0;
    e_.dialog->PrimaryButtonClick([&](const auto&, const auto&) {
        ++primary;
        EXPECT_EQ(e_.dialogInput->Text(), u"6881");
    });
    e_.dialogInput->Text(u"7008");
    auto operation = e_.dialog->ShowAsync();
    testsupport::PumpPending();
    QDialog* dialog = session_->Presenter().DialogOf(*e_.dialog);
    ASSERT_NE(dialog, nullptr);
    auto* input = qobject_cast<QLineEdit*>(WidgetOf(*e_.dialogInput));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(dialog->focusWidget(), input);
    // Its text is selected: what is typed takes its place.
    EXPECT_EQ(input->selectedText(), QStringLiteral("7008"));

    // Tab walks the text box, then the buttons.
    std::vector<QString> order;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        auto* button = qobject_cast<QPushButton*>(dialog->focusWidget());
        order.push_back(button ? button->text() : QStringLiteral("text box"));
    }
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("OK"), QStringLiteral("Cancel"),
                                           QStringLiteral("text box")}));

    QTest::keyClicks(input, QStringLiteral("6881"));
    QTest::keyClick(input, Qt::Key_Return);
    testsupport::PumpPending();
    EXPECT_EQ(primary, 1);
    EXPECT_FALSE(e_.dialog->IsOpen());
    EXPECT_EQ(operation->GetResults(), xaml::ContentDialogResult::Primary);

    // Enter on a focused button presses that button.
    operation = e_.dialog->ShowAsync();
    testsupport::PumpPending();
    dialog = session_->Presenter().DialogOf(*e_.dialog);
    ASSERT_NE(dialog, nullptr);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Cancel"))
            button->setFocus();
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    testsupport::PumpPending();
    EXPECT_EQ(operation->GetResults(), xaml::ContentDialogResult::Secondary);
    EXPECT_EQ(primary, 1);
}

} // namespace
