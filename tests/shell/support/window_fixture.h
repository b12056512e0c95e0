// What a test of the main window sets up: the program's own markup served as the application's
// package, the markup loader, an application on the glue's base (with the real App.xaml), a
// private data store, a loopback session with English UI texts, and the window itself. Also
// ways to reach its elements: by name, and every text-bearing element with the text properties
// that the translated captions set.
#pragma once

#include "shell/main_window.h"
#include "shell/support/shell_session.h"
#include "support/data_store.h"

#include "markup/app_t.h"
#include "xaml/flyouts.h"

#include "markup_support.h"
#include "support/desktop_folders.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace windowtest {

using Object = rt::com_ptr<rt::IInspectable>;
using markuptest::CodeOf;

// The program's application markup on the glue's base.
class WindowApp final : public markup::AppT<WindowApp> {
  public:
    explicit WindowApp(std::optional<xaml::ApplicationTheme> theme) {
        InitializeComponent();
        if (theme)
            RequestedTheme(*theme);
    }
    void OnLaunched(const rt::com_ptr<xaml::LaunchActivatedEventArgs>&) override {}
};

// Serves the program's markup folder as "ms-appx:///" with the loader installed while it lives.
class MarkupFolderScope {
  public:
    MarkupFolderScope();
    ~MarkupFolderScope();
    MarkupFolderScope(const MarkupFolderScope&) = delete;
    MarkupFolderScope& operator=(const MarkupFolderScope&) = delete;
};

// One text property of one element of the window.
struct ShownText {
    rt::com_ptr<xaml::DependencyObject> element;
    xaml::DependencyPropertyRef property;
    std::u16string Text() const;
};

// Every caption property of the window's tree (menu items' Text, menus' Title, info bars'
// Title and Content, text boxes' PlaceholderText, dialogs' button texts, navigation items' and
// the check box's Content), flyouts included, in tree order.
std::vector<ShownText> CaptionsOf(xaml::DependencyObject& root);

// The window and everything it needs, made in this order and let go in reverse.
class WindowScope {
  public:
    // With a theme, the application asks for it before the window is made (as the program's
    // application does with the stored theme).
    explicit WindowScope(std::optional<xaml::ApplicationTheme> theme = std::nullopt);
    ~WindowScope();
    WindowScope(const WindowScope&) = delete;
    WindowScope& operator=(const WindowScope&) = delete;

    // The element of that name in the window's content, as T (a failure of the test when
    // there is none).
    template <typename T> rt::com_ptr<T> Named(std::u16string_view name) {
        const Object found = window->NavView()->FindName(rt::hstring(name));
        EXPECT_TRUE(found) << rt::to_utf8(name);
        return found ? found.as<T>() : nullptr;
    }
    // The first menu item whose caption (as the bindings set it) is this text, among the
    // window's menus and flyouts, or inside the named element (a failure of the test when there
    // is none).
    rt::com_ptr<xaml::MenuFlyoutItem> MenuItem(std::u16string_view caption,
                                               std::u16string_view inside = {});
    // Chooses that menu item, as a click on it does.
    void Choose(std::u16string_view caption, std::u16string_view inside = {}) {
        if (const auto item = MenuItem(caption, inside))
            item->Invoke();
    }
    // Gives the window a size, activates it (the first activation starts the bindings) and
    // lays it out.
    void Show(float width = 1280, float height = 800);

    testsupport::PrivateDesktopFolders desktop;
    testsupport::PrivateDataStore dataStore;
    shelltest::ShellSession session;
    MarkupFolderScope markupFolder;
    rt::com_ptr<WindowApp> app;
    rt::com_ptr<MainWindow> window;
};

class MainWindowTest : public ::testing::Test, public WindowScope {};

} // namespace windowtest
