// A window holding every element kind, presented on Qt's offscreen platform:
// the widgets made for each element, model changes reaching them, and themes.
#include "qt/busy_bar.h"
#include "qt/desktop.h"
#include "qt/themes.h"
#include "win32/messages.h"
#include "win32/window.h"
#include "xaml/application.h"
#include "xaml/flyouts.h"
#include "xaml/markup_loader.h"

#include "element_tree.h"
#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

class PresenterTreeTest : public qt_test::PresentedTreeTest {
  protected:
    void TearDown() override {
        PresentedTreeTest::TearDown();
        // The base teardown runs first, and only then is the desktop theme override cleared, so a
        // test that forced a light or dark desktop leaves later tests reading the real one.
        qt::OverrideDesktopTheme(std::nullopt);
    }

    // Looks up the element's widget and casts it to W. A missing widget or one of another class
    // records a non-fatal failure, naming the class that was found (or "none"), and returns null
    // instead of aborting the test.
    template <typename W> W* TypedWidgetOf(const xaml::DependencyObject& element) {
        QWidget* widget = WidgetOf(element);
        EXPECT_NE(widget, nullptr);
        auto* typed = qobject_cast<W*>(widget);
        EXPECT_NE(typed, nullptr) << (widget ? widget->metaObject()->className() : "none");
        return typed;
    }
    // Gathers the list's texts in row order. It walks only the realised containers from index 0
    // up, skips any container that has no widget yet, and takes every non-empty label inside each
    // one.
    QStringList ListTexts() {
        QStringList texts;
        for (std::uint32_t i = 0; i < e_.list->RealizedCount(); ++i) {
            auto container = e_.list->ContainerFromIndex(i);
            QWidget* widget = WidgetOf(*container);
            if (!widget)
                continue;
            for (QLabel* label : widget->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
        }
        return texts;
    }
};

TEST_F(PresenterTreeTest, EveryElementKindGetsItsWidget) {
    // The window's own widget is the top-level one; it must already be shown and carry the
    // window's title once the fixture has activated it.
    QWidget* top = session_->Presenter().WindowWidgetOf(*window_);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->windowTitle(), QStringLiteral("Harrowmere"));

    auto* bar = TypedWidgetOf<QMenuBar>(*e_.menuBar);
    // The bar holds a single top-level action; its menu holds the items in model order, so index 1
    // is the second item.
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("File"));
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 2);
    EXPECT_EQ(file->actions()[1]->text(), QStringLiteral("Magnet"));

    EXPECT_EQ(TypedWidgetOf<QLabel>(*e_.title)->text(), QStringLiteral("Torrents"));
    EXPECT_EQ(TypedWidgetOf<QLineEdit>(*e_.search)->placeholderText(), QStringLiteral("Filter"));
    EXPECT_EQ(TypedWidgetOf<QPushButton>(*e_.button)->text(), QStringLiteral("7008"));
    EXPECT_EQ(TypedWidgetOf<QCheckBox>(*e_.check)->checkState(), Qt::Unchecked);
    // The combo box mirrors the model's three entries, including the non-ASCII one, which checks
    // that text reaches Qt as proper Unicode; nothing is selected past the first entry at start.
    auto* combo = TypedWidgetOf<QComboBox>(*e_.languages);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Fran\u00e7ais"));
    EXPECT_EQ(combo->currentIndex(), 0);
    // The theme selector has no widget type of its own to cast to, so its radio buttons are found
    // as children; the first being checked reflects selected index 0.
    const auto radios = WidgetOf(*e_.theme)->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    EXPECT_TRUE(radios[0]->isChecked());
    auto* busy = TypedWidgetOf<QProgressBar>(*e_.busy);
    EXPECT_EQ(busy->maximum(), 0); // a busy bar
    // The progress widget works on an integer scale, so this is the model value after conversion,
    // not the model value itself.
    EXPECT_EQ(TypedWidgetOf<QProgressBar>(*e_.progress)->value(), 250);
    // The info bar must be both present and shown, since it starts open; its texts are searched in
    // any order among its labels.
    QWidget* info = WidgetOf(*e_.info);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    QStringList infoTexts;
    for (QLabel* label : info->findChildren<QLabel*>())
        infoTexts << label->text();
    EXPECT_TRUE(infoTexts.contains(QStringLiteral("Harrowmere")));
    EXPECT_TRUE(infoTexts.contains(QStringLiteral("Magnet Link")));

    // The rectangle paints its colour with its alpha.
    QWidget* mark = WidgetOf(*e_.mark);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->height(), 12);
    // The widget is rendered into a fully transparent ARGB image, so the alpha read back is the
    // rectangle's own and not mixed with a window background. Pixel (2,2) lies well inside the
    // 12-pixel-high widget; the colour channels allow a difference of 2 for rounding in blending.
    QImage image(mark->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    mark->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor painted = image.pixelColor(2, 2);
    EXPECT_EQ(painted.alpha(), 0x80);
    EXPECT_NEAR(painted.red(), 0x20, 2);
    EXPECT_NEAR(painted.green(), 0xC0, 2);
    EXPECT_NEAR(painted.blue(), 0x40, 2);

    QWidget* splitter = WidgetOf(*e_.splitter);
    ASSERT_NE(splitter, nullptr);
    // A splitter shows the horizontal resize cursor and has a fixed width; that width is what the
    // auto-sized grid column picks up in the column test.
    EXPECT_EQ(splitter->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(splitter->width(), 8);

    // Only the two rows the fixture starts with are expected, in model order.
    EXPECT_EQ(ListTexts(),
              (QStringList{QStringLiteral("debian.iso"), QStringLiteral("ubuntu.iso")}));
    QWidget* frame = WidgetOf(*e_.frame);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(frame->findChild<QLabel*>()->text(), QStringLiteral("frame text"));

    // A content dialog takes no room until it is shown.
    QWidget* dialog = WidgetOf(*e_.dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    // The dialog's widget exists but is hidden, and the presenter reports no open dialog for it.
    EXPECT_EQ(session_->Presenter().DialogOf(*e_.dialog), nullptr);
}

// Busy bars share one low-rate step that repaints only the bars that can be seen; with none to
// be seen (the window minimised or hidden, or no bar busy) the step stops, and a busy bar
// painted again starts it.
TEST_F(PresenterTreeTest, BusyBarsAnimateOnlyWhileOneCanBeSeen) {
    // A maximum of 0 is Qt's busy-indicator mode for a progress bar, so this bar starts out busy.
    auto* busy = TypedWidgetOf<QProgressBar>(*e_.busy);
    ASSERT_EQ(busy->maximum(), 0);
    // Polls events for up to 10 seconds until the shared busy step is running (or stopped) as
    // asked; a false result means the state never arrived within the limit.
    const auto stepRuns = [](bool runs) {
        return testsupport::PumpUntil([&] { return qt::BusyStepRunning() == runs; },
                                      std::chrono::seconds(10));
    };
    // The native window handle is what win32::ShowWindow acts on, so minimising and hiding go
    // through the same path the application uses.
    const win32::HWND window = window_->WindowHandle();
    ASSERT_TRUE(stepRuns(true));
    EXPECT_EQ(qt::SeenBusyBars(), 1);

    // Minimised, then hidden: nothing to be seen, until the window is back.
    const std::pair<int, int> awayAndBack[] = {{win32::SW_MINIMIZE, win32::SW_RESTORE},
                                               {win32::SW_HIDE, win32::SW_SHOW}};
    // Each pair sends the window away and brings it back; the trace names the "away" command so a
    // failure shows which pair it came from.
    for (const auto& [away, back] : awayAndBack) {
        SCOPED_TRACE(away);
        win32::ShowWindow(window, away);
        // The count of visible bars drops at once, while the step itself is only awaited, because
        // it stops on a later pass of the loop.
        EXPECT_EQ(qt::SeenBusyBars(), 0);
        EXPECT_TRUE(stepRuns(false));
        win32::ShowWindow(window, back);
        EXPECT_TRUE(stepRuns(true));
        EXPECT_EQ(qt::SeenBusyBars(), 1);
    }

    // A bar that shows an amount is no busy bar.
    e_.busy->IsIndeterminate(false);
    // Leaving busy mode sets the bar's range to 1000, so it no longer counts as a seen busy bar
    // and the step stops even though the window stays visible.
    EXPECT_EQ(busy->maximum(), 1000);
    EXPECT_EQ(qt::SeenBusyBars(), 0);
    EXPECT_TRUE(stepRuns(false));
    e_.busy->IsIndeterminate(true);
    EXPECT_EQ(busy->maximum(), 0);
    // Going back to busy mode restores maximum 0 and restarts the step without any repaint being
    // forced by the test.
    EXPECT_TRUE(stepRuns(true));
}

TEST_F(PresenterTreeTest, GridColumnsAreSizedInPixelsByContentAndByStars) {
    QWidget* top = session_->Presenter().WindowWidgetOf(*window_);
    // The window is resized to a known width, and pending layout is processed before any widths
    // are read.
    top->resize(1000, 600);
    testsupport::PumpPending();
    EXPECT_DOUBLE_EQ(e_.fixedColumn->ActualWidth(), 200.0);
    EXPECT_DOUBLE_EQ(e_.autoColumn->ActualWidth(), 8.0); // the splitter's width
    // The star column takes what is left: 1000 − 200 (fixed) − 8 (auto, the splitter) = 792; the
    // list sits in it at x = 200 + 8 = 208.
    EXPECT_DOUBLE_EQ(e_.starColumn->ActualWidth(), 792.0);
    QWidget* list = WidgetOf(*e_.list);
    EXPECT_EQ(list->x(), 208);
    EXPECT_EQ(list->width(), 792);
    EXPECT_DOUBLE_EQ(e_.list->ActualWidth(), 792.0);

    // A new column width takes effect at once (the splitter's way of working).
    e_.fixedColumn->Width(rt::GridLength{300, rt::GridUnitType::Pixel});
    // With the fixed column at 300: the list moves to 300 + 8 = 308 and the star column shrinks to
    // 1000 − 308 = 692.
    testsupport::PumpPending();
    EXPECT_EQ(list->x(), 308);
    EXPECT_DOUBLE_EQ(e_.starColumn->ActualWidth(), 692.0);
}

TEST_F(PresenterTreeTest, PropertyChangesReachTheWidgets) {
    // Each model property change is checked straight after the call with no pumping, so these
    // updates must reach the widgets synchronously.
    e_.title->Text(u"Folders");
    EXPECT_EQ(TypedWidgetOf<QLabel>(*e_.title)->text(), QStringLiteral("Folders"));
    e_.search->Text(u"iso");
    EXPECT_EQ(TypedWidgetOf<QLineEdit>(*e_.search)->text(), QStringLiteral("iso"));
    e_.button->Content(rt::box_value(u"6881"));
    EXPECT_EQ(TypedWidgetOf<QPushButton>(*e_.button)->text(), QStringLiteral("6881"));
    e_.check->IsChecked(true);
    EXPECT_EQ(TypedWidgetOf<QCheckBox>(*e_.check)->checkState(), Qt::Checked);
    // An unset check state maps to Qt's partially checked state.
    e_.check->IsChecked(std::nullopt);
    EXPECT_EQ(TypedWidgetOf<QCheckBox>(*e_.check)->checkState(), Qt::PartiallyChecked);
    e_.languages->SelectedIndex(2);
    EXPECT_EQ(TypedWidgetOf<QComboBox>(*e_.languages)->currentIndex(), 2);
    e_.theme->SelectedIndex(2);
    const auto radios = WidgetOf(*e_.theme)->findChildren<QRadioButton*>();
    EXPECT_FALSE(radios[0]->isChecked());
    EXPECT_TRUE(radios[2]->isChecked());
    e_.progress->Value(100.0);
    // Model value 100.0 maps to widget value 1000, the top of the same 0–1000 range that a bar
    // leaving busy mode gets below.
    EXPECT_EQ(TypedWidgetOf<QProgressBar>(*e_.progress)->value(), 1000);
    e_.busy->IsIndeterminate(false);
    EXPECT_EQ(TypedWidgetOf<QProgressBar>(*e_.busy)->maximum(), 1000);
    e_.info->IsOpen(false);
    EXPECT_FALSE(WidgetOf(*e_.info)->isVisible());
    // Collapsed hides the widget; setting Visible shows it again, so the same widget is reused
    // rather than rebuilt.
    e_.side->Visibility(xaml::Visibility::Collapsed);
    EXPECT_FALSE(WidgetOf(*e_.side)->isVisible());
    e_.side->Visibility(xaml::Visibility::Visible);
    EXPECT_TRUE(WidgetOf(*e_.side)->isVisible());
    // Renaming a menu item reaches the action text through the bar's first menu.
    e_.openItem->Text(u"Open\u2026");
    auto* bar = TypedWidgetOf<QMenuBar>(*e_.menuBar);
    EXPECT_EQ(bar->actions()[0]->menu()->actions()[0]->text(), QStringLiteral("Open\u2026"));
    e_.frame->Content(rt::box_value(u"another"));
    EXPECT_EQ(WidgetOf(*e_.frame)->findChild<QLabel*>()->text(), QStringLiteral("another"));

    // The rows start as debian, ubuntu. Appending fedora and removing index 0 leaves ubuntu,
    // fedora. Unlike the property changes above, the list is read only after pumping.
    e_.rows->Append(rt::box_value(u"fedora.iso"));
    e_.rows->RemoveAt(0);
    testsupport::PumpPending();
    EXPECT_EQ(ListTexts(),
              (QStringList{QStringLiteral("ubuntu.iso"), QStringLiteral("fedora.iso")}));

    // Children added later are presented too.
    auto late = rt::make_self<xaml::TextBlock>();
    late->Text(u"late");
    // Appending to the panel's children after presentation must create a widget for the new child.
    e_.side->Children()->Append(late);
    EXPECT_EQ(TypedWidgetOf<QLabel>(*late)->text(), QStringLiteral("late"));
    // Children kept across the change keep their widgets.
    EXPECT_EQ(TypedWidgetOf<QLabel>(*e_.title)->text(), QStringLiteral("Folders"));
}

TEST_F(PresenterTreeTest, MenuBarRebuiltOnItemChangesKeepsOneMenuPerItem) {
    auto* bar = TypedWidgetOf<QMenuBar>(*e_.menuBar);
    ASSERT_NE(bar, nullptr);
    // The text alternates over five changes, i = 0 to 4, with an even i giving "Open…", so it ends
    // on "Open…". Each change rebuilds the bar's menus.
    for (int i = 0; i < 5; ++i)
        e_.openItem->Text(i % 2 ? u"Open" : u"Open\u2026");
    // Menus dropped by the rebuilds are deleted later, so deferred deletes are flushed first;
    // after that, the count of direct child menus must equal the number of model items, with no
    // stale menus left over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::PumpPending();
    EXPECT_EQ(bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(),
              e_.menuBar->Items()->Items().size());
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->menu()->actions()[0]->text(), QStringLiteral("Open\u2026"));
}

TEST_F(PresenterTreeTest, MenuOpenWhenTheSessionEndsGoesWithIt) {
    // Attaching the flyout to the button and showing it opens a Qt menu that the presenter reports
    // as its open menu.
    xaml::FlyoutBase::SetAttachedFlyout(e_.button, e_.flyout);
    xaml::FlyoutBase::ShowAttachedFlyout(e_.button);
    // A QPointer is used because the menu may be deleted with the presenter; it becomes null when
    // the QMenu is destroyed.
    QPointer<QMenu> menu = session_->Presenter().OpenMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    // The menu's pending work must not outlive the presenter it refers to.
    session_.reset();
    EXPECT_TRUE(menu.isNull());
    // After the session has gone, posted events and deferred deletes are run, so anything queued
    // by the menu executes here, without the presenter it referred to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::PumpPending();
}

TEST_F(PresenterTreeTest, MenuClosedJustBeforeTheSessionEndsLeavesNothingQueued) {
    int invoked = 0;
    e_.flyoutItem->Click([&](const auto&, const auto&) { ++invoked; });
    xaml::FlyoutBase::SetAttachedFlyout(e_.button, e_.flyout);
    xaml::FlyoutBase::ShowAttachedFlyout(e_.button);
    // A raw pointer is enough here because the menu is only used before the session is reset.
    QMenu* menu = session_->Presenter().OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Chosen and hidden by the user; the session ends before the loop runs.
    menu->actions()[1]->trigger();
    menu->hide();
    EXPECT_EQ(invoked, 1);
    session_.reset();
    // Called with no arguments, this delivers every posted event for all objects, including the
    // close queued by the hide above.
    QCoreApplication::sendPostedEvents();
    testsupport::PumpPending();
    // The queued close was dropped with the presenter (memcheck shows a read
    // of the freed presenter otherwise).
    EXPECT_FALSE(e_.flyout->IsOpen());
}

TEST_F(PresenterTreeTest, RequestedThemeSwitchesPalettesAndDefaultFollowsTheDesktop) {
    // The expected colours are taken from the palettes themselves, so the test follows any change
    // to the palette definitions.
    const QColor dark = qt::DarkPalette().color(QPalette::Window);
    const QColor light = qt::LightPalette().color(QPalette::Window);
    QWidget* root = WidgetOf(*e_.root);
    QWidget* title = WidgetOf(*e_.title);

    e_.root->RequestedTheme(xaml::ElementTheme::Dark);
    EXPECT_EQ(root->palette().color(QPalette::Window), dark);
    // A child left at Default inherits the root's dark palette.
    EXPECT_EQ(title->palette().color(QPalette::WindowText),
              qt::DarkPalette().color(QPalette::WindowText));
    e_.root->RequestedTheme(xaml::ElementTheme::Light);
    EXPECT_EQ(root->palette().color(QPalette::Window), light);

    // Default: the window's palette, which follows the desktop.
    e_.root->RequestedTheme(xaml::ElementTheme::Default);
    // Overriding the desktop as dark and calling RefreshDesktopTheme makes the presenter read it
    // again; a root at Default follows each change.
    qt::OverrideDesktopTheme(true);
    session_->Presenter().RefreshDesktopTheme();
    EXPECT_EQ(root->palette().color(QPalette::Window), dark);
    qt::OverrideDesktopTheme(false);
    session_->Presenter().RefreshDesktopTheme();
    EXPECT_EQ(root->palette().color(QPalette::Window), light);
}

} // namespace

namespace {

// The application's requested theme decides the window's palette, an explicit
// Light included; only a theme never set follows the desktop.
TEST(PresenterApplicationThemeTest, ExplicitThemeWinsAndUnsetFollowsTheDesktop) {
    // A real Qt application and private runtime and home folders are needed before a session can
    // present windows.
    testsupport::EnsureApplication();
    testsupport::PrivateDesktopFolders folders;
    qt::DesktopSession session;
    struct Case {
        std::optional<xaml::ApplicationTheme> requested;
        bool desktopDark;
        bool expectDark;
    };
    // The last case leaves an application without a theme as the current one.
    const Case cases[] = {
        {xaml::ApplicationTheme::Light, true, false},
        {xaml::ApplicationTheme::Dark, false, true},
        {std::nullopt, true, true},
        {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        // The trace prints −1 for a theme never set, so unset cases can be told apart in failure
        // output.
        SCOPED_TRACE(testing::Message() << "requested " << (c.requested ? int(*c.requested) : -1)
                                        << ", desktop dark " << c.desktopDark);
        // A fresh application is made for each case, so a theme set in one case cannot leak into
        // the next.
        auto application = rt::make_self<xaml::Application>();
        if (c.requested)
            application->RequestedTheme(*c.requested);
        EXPECT_EQ(application->HasRequestedTheme(), c.requested.has_value());
        qt::OverrideDesktopTheme(c.desktopDark);
        auto window = rt::make_self<xaml::Window>();
        auto content = rt::make_self<xaml::TextBlock>();
        window->Content(content);
        window->Activate();
        QWidget* top = session.Presenter().WindowWidgetOf(*window);
        ASSERT_NE(top, nullptr);
        // PaletteFor(true) gives the dark palette and PaletteFor(false) the light one; the window
        // must match the case's expectation.
        const QPalette expected = qt::PaletteFor(c.expectDark);
        EXPECT_EQ(top->palette().color(QPalette::Window), expected.color(QPalette::Window));
        // An element left at Default takes the window's palette.
        QWidget* text = session.Presenter().WidgetOf(*content);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->palette().color(QPalette::WindowText),
                  expected.color(QPalette::WindowText));
        // A desktop change leaves an explicit theme alone.
        qt::OverrideDesktopTheme(!c.desktopDark);
        session.Presenter().RefreshDesktopTheme();
        // After the desktop flips, an explicit theme keeps its palette (expectDark), while an
        // unset theme follows the flip (the opposite of expectDark).
        EXPECT_EQ(
            top->palette().color(QPalette::Window),
            qt::PaletteFor(c.requested ? c.expectDark : !c.expectDark).color(QPalette::Window));
        window->Close();
    }
    // Clears the override so the tests that follow read the real desktop theme.
    qt::OverrideDesktopTheme(std::nullopt);
}

// Widgets left to the event loop (a replaced content, the windows of a session
// that ends) are deleted after their presenter without touching it.
TEST(PresenterLifetimeTest, WidgetsDeletedAfterTheSessionEndsAreGone) {
    testsupport::EnsureApplication();
    testsupport::PrivateDesktopFolders folders;
    auto window = rt::make_self<xaml::Window>();
    auto first = rt::make_self<xaml::TextBlock>();
    // The QPointers live outside the session's scope so they can be checked after the session has
    // gone; each becomes null when its widget is deleted.
    QPointer<QWidget> top;
    QPointer<QWidget> replaced;
    QPointer<QWidget> current;
    {
        qt::DesktopSession session;
        window->Content(first);
        window->Activate();
        top = session.Presenter().WindowWidgetOf(*window);
        replaced = session.Presenter().WidgetOf(*first);
        auto second = rt::make_self<xaml::TextBlock>();
        // Replacing the content leaves the first text's widget to be deleted later, while the
        // second one gets its own widget.
        window->Content(second);
        current = session.Presenter().WidgetOf(*second);
        ASSERT_TRUE(top && replaced && current);
    }
    // The inner block ended the session; flushing deferred deletes here removes every widget left
    // behind, and all three pointers must then be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::PumpPending();
    EXPECT_TRUE(top.isNull());
    EXPECT_TRUE(replaced.isNull());
    EXPECT_TRUE(current.isNull());
}

TEST(PresenterMarkupTest, TreeBuiltFromMarkupIsPresented) {
    testsupport::EnsureApplication();
    testsupport::PrivateDesktopFolders folders;
    qt::DesktopSession session;
    auto window = rt::make_self<xaml::Window>();
    // The markup names the grid's children, so the widgets can be found through FindName; the
    // button is placed in the star column.
    xaml::LoadMarkupText(
        window.as<rt::IInspectable>(),
        "<Window xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
        "        xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n"
        "  <Grid x:Name=\"Root\">\n"
        "    <Grid.ColumnDefinitions>\n"
        "      <ColumnDefinition Width=\"120\"/>\n"
        "      <ColumnDefinition Width=\"*\"/>\n"
        "    </Grid.ColumnDefinitions>\n"
        "    <TextBlock x:Name=\"Label\" Text=\"TCP Port\"/>\n"
        "    <Button x:Name=\"Port\" Grid.Column=\"1\" Content=\"7008\"/>\n"
        "  </Grid>\n"
        "</Window>\n",
        u"presented.xaml");
    window->Activate();
    QWidget* top = session.Presenter().WindowWidgetOf(*window);
    ASSERT_NE(top, nullptr);
    // With columns of 120 and *, a 600-pixel-wide window puts the button at x = 120 with a width
    // of 600 − 120 = 480.
    top->resize(600, 200);
    testsupport::PumpPending();
    auto root = window->Content().as<xaml::FrameworkElement>();
    auto* label = qobject_cast<QLabel*>(
        session.Presenter().WidgetOf(*root->FindName(u"Label").as<xaml::DependencyObject>()));
    auto* button = qobject_cast<QPushButton*>(
        session.Presenter().WidgetOf(*root->FindName(u"Port").as<xaml::DependencyObject>()));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("TCP Port"));
    EXPECT_EQ(button->text(), QStringLiteral("7008"));
    EXPECT_EQ(button->x(), 120);
    EXPECT_EQ(button->width(), 480);
    window->Close();
}

} // namespace
