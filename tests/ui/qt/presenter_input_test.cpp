// Input on the presented widgets reaching the model: typed text, clicks,
// checks, choices, item clicks, dialogs, flyouts, navigation, pointer drags and
// closing the window.
#include "qt/desktop.h"

#include "win32/messages.h"
#include "win32/window.h"

#include "element_tree.h"
#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PresenterInputTest = qt_test::PresentedTreeTest;

TEST_F(PresenterInputTest, TypedTextClicksChecksAndChoicesReachTheModel) {
    std::vector<std::u16string> typed;
    // The handler records the model text each time it changes, so the vector holds one entry per
    // change.
    e_.search->TextChanged(
        [&](const auto&, const auto&) { typed.push_back(e_.search->Text().str()); });
    // keyClicks sends one key event per character, so three characters give three changes: i, is,
    // iso.
    QTest::keyClicks(qobject_cast<QLineEdit*>(WidgetOf(*e_.search)), QStringLiteral("iso"));
    EXPECT_EQ(e_.search->Text(), u"iso");
    EXPECT_EQ(typed, (std::vector<std::u16string>{u"i", u"is", u"iso"}));

    int clicks = 0;
    e_.button->Click([&](const auto&, const auto&) { ++clicks; });
    QTest::mouseClick(WidgetOf(*e_.button), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    int checkClicks = 0;
    e_.check->Click([&](const auto&, const auto&) { ++checkClicks; });
    auto* check = qobject_cast<QCheckBox*>(WidgetOf(*e_.check));
    // Clicked near the left end and vertically centred, so the press lands inside the check box's
    // hit area.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    // IsChecked is an optional bool; after one click it must hold true, not be empty.
    EXPECT_EQ(e_.check->IsChecked(), std::optional<bool>(true));
    EXPECT_EQ(checkClicks, 1);
    EXPECT_EQ(check->checkState(), Qt::Checked);

    // Down arrow on the combo box moves the selection from the first option to the second.
    QTest::keyClick(qobject_cast<QComboBox*>(WidgetOf(*e_.languages)), Qt::Key_Down);
    EXPECT_EQ(e_.languages->SelectedIndex(), 1);

    // The theme's widget holds one QRadioButton per option; the built tree has three.
    const auto radios = WidgetOf(*e_.theme)->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    QTest::mouseClick(radios[1], Qt::LeftButton, {}, QPoint(5, radios[1]->height() / 2));
    EXPECT_EQ(e_.theme->SelectedIndex(), 1);

    int opened = 0;
    e_.openItem->Click([&](const auto&, const auto&) { ++opened; });
    auto* bar = qobject_cast<QMenuBar*>(WidgetOf(*e_.menuBar));
    // Triggers the first action of the first menu directly, without opening the menu; it must
    // reach the Open item's Click.
    bar->actions()[0]->menu()->actions()[0]->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(PresenterInputTest, ClickOnAListItemRaisesItemClickWithItsItem) {
    std::vector<std::u16string> clicked;
    e_.list->ItemClick([&](const auto&, const auto& args) {
        clicked.push_back(rt::unbox_value<rt::hstring>(args->ClickedItem()).str());
    });
    auto second = e_.list->ContainerFromIndex(1);
    ASSERT_TRUE(second);
    QWidget* row = WidgetOf(*second);
    ASSERT_NE(row, nullptr);
    // A click just inside the row's top-left corner, far from any child, lands on the row itself.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicked, (std::vector<std::u16string>{u"ubuntu.iso"}));

    // A selected item is drawn in the highlight colour.
    second->IsSelected(true);
    // The background role changes at once, without a pump, when the model sets IsSelected.
    EXPECT_EQ(row->backgroundRole(), QPalette::Highlight);
    second->IsSelected(false);
    EXPECT_EQ(row->backgroundRole(), QPalette::Window);
}

TEST_F(PresenterInputTest, OneDialogAtATimeModalOverTheWindowWithOkAndCancel) {
    int primary = 0;
    e_.dialog->PrimaryButtonClick([&](const auto&, const auto&) {
        ++primary;
        // Checked inside the handler: the typed text must already be in the model when the primary
        // button's click arrives.
        EXPECT_EQ(e_.dialogInput->Text(), u"6881");
    });
    auto operation = e_.dialog->ShowAsync();
    QDialog* dialog = session_->Presenter().DialogOf(*e_.dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The dialog is parented to the window and window-modal, so it blocks only that window.
    EXPECT_EQ(dialog->parentWidget(), Top());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Harrowmere"));

    // A second dialog while one is open is refused and changes nothing.
    auto other = rt::make_self<xaml::ContentDialog>();
    other->PrimaryButtonText(u"OK");
    // Showing a second dialog while one is open throws and creates no QDialog for it.
    EXPECT_THROW(other->ShowAsync(), rt::hresult_error);
    EXPECT_EQ(session_->Presenter().DialogOf(*other), nullptr);
    EXPECT_EQ(session_->Presenter().DialogOf(*e_.dialog), dialog);

    QStringList buttons;
    // Only buttons visible within the dialog are listed, so any hidden ones do not count.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisibleTo(dialog))
            buttons << button->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));

    auto* input = qobject_cast<QLineEdit*>(WidgetOf(*e_.dialogInput));
    ASSERT_NE(input, nullptr);
    // The field's widget lives inside the dialog, so keys typed into it belong to the dialog's
    // window.
    EXPECT_EQ(input->window(), dialog);
    QTest::keyClicks(input, QStringLiteral("6881"));
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("OK"))
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(primary, 1);
    EXPECT_FALSE(e_.dialog->IsOpen());
    // Closing with OK completes the operation returned by ShowAsync with the primary result.
    EXPECT_EQ(operation->GetResults(), xaml::ContentDialogResult::Primary);
    // After closing, the presenter no longer holds a dialog for the model object.
    EXPECT_EQ(session_->Presenter().DialogOf(*e_.dialog), nullptr);

    // Cancel closes it with the secondary result; Escape with none.
    operation = e_.dialog->ShowAsync();
    // Fetched again because each ShowAsync can give a new QDialog; the old pointer is not reused.
    dialog = session_->Presenter().DialogOf(*e_.dialog);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Cancel"))
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(operation->GetResults(), xaml::ContentDialogResult::Secondary);
    operation = e_.dialog->ShowAsync();
    // Escape on the dialog closes it with no result and raises no primary click, as the count of
    // one shows.
    QTest::keyClick(session_->Presenter().DialogOf(*e_.dialog), Qt::Key_Escape);
    EXPECT_FALSE(e_.dialog->IsOpen());
    EXPECT_EQ(operation->GetResults(), xaml::ContentDialogResult::None);
    EXPECT_EQ(primary, 1);
}

TEST_F(PresenterInputTest, DragOnACustomControlCapturesThePointerAndResizesTheColumn) {
    QWidget* splitter = WidgetOf(*e_.splitter);
    ASSERT_NE(splitter, nullptr);
    // The press point mapped into the top window, since the control records positions in window
    // coordinates.
    const QPoint inWindow = splitter->mapTo(Top(), QPoint(4, 10));
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(4, 10));
    EXPECT_TRUE(e_.splitter->captured);
    // The pointer moves beyond the control: the capture keeps it there.
    QMouseEvent move(QEvent::MouseMove, QPointF(54, 10), splitter->mapToGlobal(QPointF(54, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(54, 10));
    testsupport::PumpPending();

    EXPECT_EQ(e_.splitter->calls, (std::vector<std::string>{"pressed", "moved", "released"}));
    ASSERT_GE(e_.splitter->positions.size(), 2u);
    EXPECT_FLOAT_EQ(e_.splitter->positions[0].X, static_cast<float>(inWindow.x()));
    EXPECT_FLOAT_EQ(e_.splitter->positions[1].X, static_cast<float>(inWindow.x() + 50));
    // After release no element owns the pointer capture.
    EXPECT_FALSE(xaml::UIElement::PointerCaptureOwner(1));
    // The 50 pixel drag widens the fixed column to 250, and the splitter widget moves to x = 250
    // with it.
    EXPECT_DOUBLE_EQ(e_.fixedColumn->ActualWidth(), 250.0);
    EXPECT_EQ(splitter->x(), 250);
}

TEST_F(PresenterInputTest, ContextFlyoutOpensAsAMenuAndItsChoiceIsInvoked) {
    int dark = 0;
    e_.flyoutItem->Click([&](const auto&, const auto&) { ++dark; });
    QWidget* title = WidgetOf(*e_.title);
    // A context-menu request on the title opens the flyout, as a right click would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            title->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(title, &event);
    EXPECT_TRUE(e_.flyout->IsOpen());
    QMenu* menu = session_->Presenter().OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The presenter shows the flyout as a QMenu with one action per item; the second is Dark.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Dark"));
    menu->actions()[1]->trigger();
    testsupport::PumpPending();
    EXPECT_EQ(dark, 1);
    // Choosing an item closes the flyout.
    EXPECT_FALSE(e_.flyout->IsOpen());

    // Shown by the program at an element (its attached flyout), closed by it.
    xaml::FlyoutBase::SetAttachedFlyout(e_.button, e_.flyout);
    xaml::FlyoutBase::ShowAttachedFlyout(e_.button);
    ASSERT_NE(session_->Presenter().OpenMenu(), nullptr);
    EXPECT_TRUE(session_->Presenter().OpenMenu()->isVisible());
    e_.flyout->Hide();
    EXPECT_EQ(session_->Presenter().OpenMenu(), nullptr);
}

TEST_F(PresenterInputTest, NavigationItemsTapAndInvokeTheSettingsItemToo) {
    auto navigation = rt::make_self<xaml::NavigationView>();
    auto torrents = rt::make_self<xaml::NavigationViewItem>();
    torrents->Name(u"ButtonTorrents");
    torrents->Content(rt::box_value(u"Torrents"));
    auto hide = rt::make_self<xaml::NavigationViewItem>();
    hide->Name(u"ButtonHide");
    hide->Content(rt::box_value(u"Hide to tray"));
    navigation->MenuItems()->Append(torrents->AsInspectable());
    navigation->FooterMenuItems()->Append(hide->AsInspectable());
    navigation->IsSettingsVisible(true);
    auto page = rt::make_self<xaml::TextBlock>();
    page->Text(u"page");
    navigation->Content(page->AsInspectable());
    // Replacing the window's content with the navigation view makes the presenter build widgets
    // for it before the clicks.
    window_->Content(navigation);
    testsupport::PumpPending();

    std::vector<std::u16string> invoked;
    navigation->ItemInvoked([&](const auto&, const auto& args) {
        // The settings item is recorded under a fixed label, since it is not one of the named
        // items.
        invoked.push_back(args->IsSettingsInvoked() ? u"settings"
                                                    : args->InvokedItemContainer()->Name().str());
    });
    int tapped = 0;
    hide->Tapped([&](const auto&, const auto&) { ++tapped; });

    auto* torrentsButton = qobject_cast<QPushButton*>(WidgetOf(*torrents));
    ASSERT_NE(torrentsButton, nullptr);
    EXPECT_EQ(torrentsButton->text(), QStringLiteral("Torrents"));
    QTest::mouseClick(torrentsButton, Qt::LeftButton);
    // A footer item raises both ItemInvoked and its own Tapped, which the tapped count of one
    // checks.
    QTest::mouseClick(WidgetOf(*hide), Qt::LeftButton);
    auto settings = navigation->SettingsItem().as<xaml::NavigationViewItem>();
    QWidget* settingsWidget = WidgetOf(*settings);
    ASSERT_NE(settingsWidget, nullptr);
    QTest::mouseClick(settingsWidget, Qt::LeftButton);
    EXPECT_EQ(invoked,
              (std::vector<std::u16string>{u"ButtonTorrents", u"ButtonHide", u"settings"}));
    EXPECT_EQ(tapped, 1);
    ASSERT_NE(WidgetOf(*page), nullptr);
    // The navigation view's content page is presented and shown.
    EXPECT_TRUE(WidgetOf(*page)->isVisible());
}

TEST_F(PresenterInputTest, ShowCommandsAndActivationReachTheWindow) {
    std::vector<xaml::WindowActivationState> states;
    window_->Activated(
        [&](const auto&, const auto& args) { states.push_back(args->WindowActivationState()); });
    // A show command sent through the win32 layer to the window handle must maximize, minimize and
    // restore the Qt window.
    win32::ShowWindow(window_->WindowHandle(), win32::SW_SHOWMAXIMIZED);
    EXPECT_TRUE(Top()->isMaximized());
    win32::ShowWindow(window_->WindowHandle(), win32::SW_MINIMIZE);
    EXPECT_TRUE(Top()->isMinimized());
    win32::ShowWindow(window_->WindowHandle(), win32::SW_RESTORE);
    EXPECT_FALSE(Top()->isMinimized());

    QWidget other;
    other.show();
    // Another window taking activation must raise Activated with the Deactivated state.
    QApplication::setActiveWindow(&other);
    testsupport::PumpPending();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), xaml::WindowActivationState::Deactivated);
    QApplication::setActiveWindow(Top());
    testsupport::PumpPending();
    // Activating the window again reports PointerActivated.
    EXPECT_EQ(states.back(), xaml::WindowActivationState::PointerActivated);
}

TEST_F(PresenterInputTest, ClosingTheWindowAsksTheModelFirst) {
    int closedEvents = 0;
    bool keepOpen = true;
    window_->Closed([&](const auto&, const auto& args) {
        ++closedEvents;
        // Setting Handled to true keeps the window open; the first close is refused this way.
        args->Handled(keepOpen);
    });
    // A QPointer because the widget may be deleted when the window really closes.
    QPointer<QWidget> top = Top();
    top->close();
    EXPECT_EQ(closedEvents, 1);
    EXPECT_TRUE(top->isVisible());
    EXPECT_FALSE(window_->IsClosed());

    keepOpen = false;
    top->close();
    testsupport::PumpPending();
    EXPECT_EQ(closedEvents, 2);
    EXPECT_TRUE(window_->IsClosed());
    // After the real close the widget is either deleted or hidden, and the presenter drops it.
    EXPECT_TRUE(top.isNull() || !top->isVisible());
    EXPECT_EQ(session_->Presenter().WindowWidgetOf(*window_), nullptr);
}

} // namespace
