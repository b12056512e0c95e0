// The main window on its own markup, presented on Qt's offscreen platform, as assistive
// technologies read it: every control a user operates (buttons, tabs, fields, choices, menu
// entries, list rows), on every page, in every dialog and in the Style flyout, carries a
// meaningful name: one with a letter or a digit, never a bare symbol.
#include "shell/support/window_fixture.h"

#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/wait.h"

#include "core/torrent_record.h"
#include "qt/desktop.h"
#include "xaml/flyouts.h"
#include "xaml/navigation_view.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <libtorrent/torrent_status.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace windowtest {
namespace {

namespace lt = libtorrent;
using namespace shelltest;

bool Operable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

bool Meaningful(const QString& name) {
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// The role and name of every operable control below `root` that has no meaningful name, as
// "role 'name' (class)"; `named` counts those that have one. What a user can reach counts: a
// control that shows, and every entry of a menu, open or not.
void Unnamed(QAccessibleInterface* root, std::vector<std::string>& unnamed, int& named,
             std::set<QAccessibleInterface*>& seen, int depth = 0) {
    if (!root || depth > 60 || !seen.insert(root).second)
        return;
    const bool reachable = !root->state().invisible || root->role() == QAccessible::MenuItem;
    if (reachable && Operable(root->role())) {
        const QString name = root->text(QAccessible::Name);
        if (Meaningful(name))
            ++named;
        else
            unnamed.push_back(
                QString("%1 '%2' (%3)")
                    .arg(qAccessibleRoleString(root->role()), name,
                         root->object() ? root->object()->metaObject()->className() : "?")
                    .toStdString());
    }
    for (int i = 0; i < root->childCount(); ++i)
        Unnamed(root->child(i), unnamed, named, seen, depth + 1);
}

class AccessibleNames : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureApplication("offscreen");
        desktop_ = std::make_unique<qt::DesktopSession>();
        scope_ = std::make_unique<WindowScope>();
        // A finished torrent of several files, marked, so the detail panel shows its files.
        auto made = scope_->session.MakeTorrent(
            "Big Buck Bunny", {{"Big Buck Bunny.mp4", kMiB}, {"Subtitles/English.srt", 42000}});
        marked_ =
            scope_->session.Add(made, scope_->session.Root() / "content", CreateTorrentUserData(1));
        scope_->session.AddWithoutMetadata("Fedora Workstation 40", CreateTorrentUserData(2));
        ASSERT_TRUE(WaitForState(marked_, lt::torrent_status::seeding));
        scope_->Show();
        Window().UpdateProgress(nullptr);
        auto rows = Window().List1();
        for (std::uint32_t i = 0; i < rows->ItemCount(); ++i)
            if (rows->ItemAt(i).as<ITorrentItem>()->Name1() == u"Big Buck Bunny")
                rows->ClickItem(i);
        Settle();
    }
    void TearDown() override {
        if (auto open = xaml::ContentDialog::OpenDialog())
            open->Hide();
        if (scope_ && scope_->window)
            scope_->window->Close();
        testsupport::PumpPending();
        scope_.reset();
        desktop_.reset();
    }

    MainWindow& Window() { return *scope_->window; }
    static void Settle() {
        for (int i = 0; i < 20; ++i)
            testsupport::PumpPending();
    }

    // Walks every top-level widget of the program (the window, an open dialog, an open menu).
    void ExpectEveryOperableControlNamed(const std::string& where, int atLeast) {
        Settle();
        std::vector<std::string> unnamed;
        int named = 0;
        std::set<QAccessibleInterface*> seen;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                Unnamed(QAccessible::queryAccessibleInterface(top), unnamed, named, seen);
        EXPECT_GE(named, atLeast) << where << ": the walk found too few controls";
        std::string list;
        for (const std::string& entry : unnamed)
            list += "\n  " + entry;
        EXPECT_TRUE(unnamed.empty()) << where << ": controls without a meaningful name:" << list;
    }

    testsupport::PrivateDesktopFolders folders_;
    std::unique_ptr<qt::DesktopSession> desktop_;
    std::unique_ptr<WindowScope> scope_;
    lt::torrent_handle marked_;
};

TEST_F(AccessibleNames, EveryPageNamesEveryControl) {
    ASSERT_EQ(scope_->Named<xaml::UIElement>(u"SingleItemPanel")->Visibility(),
              xaml::Visibility::Visible);
    // The navigation, both menu bars with every entry, the filters, the torrent and file rows.
    ExpectEveryOperableControlNamed("the torrents page", 40);

    Window().NavView()->InvokeItem(Window().ButtonFolders());
    ExpectEveryOperableControlNamed("the folder page", 40);

    Window().ShowSettingsPage();
    ExpectEveryOperableControlNamed("the settings page", 40);
}

TEST_F(AccessibleNames, EveryDialogAndTheStyleFlyoutNameEveryControl) {
    // Each dialog as its openers fill it: the prompt, the text, the buttons.
    struct Case {
        const char16_t* dialog;
        const char16_t* prompt;
    };
    for (const Case& c :
         {Case{u"Input1", u"Input2"}, Case{u"YesNo1", u"YesNo2"}, Case{u"Info1", u"Info2"}}) {
        auto prompt = scope_->Named<xaml::InfoBar>(c.prompt);
        prompt->Message(u"Magnet Link");
        prompt->Title(u"Harrowmere");
        auto dialog = scope_->Named<xaml::ContentDialog>(c.dialog);
        dialog->ShowAsync();
        ExpectEveryOperableControlNamed(rt::to_utf8(c.dialog), 3);
        dialog->Hide();
    }

    auto style = Window().ButtonTheme().as<xaml::FrameworkElement>();
    xaml::FlyoutBase::SetAttachedFlyout(style, style->ContextFlyout());
    xaml::FlyoutBase::ShowAttachedFlyout(style);
    ExpectEveryOperableControlNamed("the Style flyout", 3);
}

// The tabs that read as selected, by name.
QStringList SelectedTabs(QAccessibleInterface* root, std::set<QAccessibleInterface*>& seen,
                         int depth = 0) {
    QStringList tabs;
    if (!root || depth > 60 || !seen.insert(root).second)
        return tabs;
    if (root->role() == QAccessible::PageTab && !root->state().invisible && root->state().selected)
        tabs << root->text(QAccessible::Name);
    for (int i = 0; i < root->childCount(); ++i)
        tabs << SelectedTabs(root->child(i), seen, depth + 1);
    return tabs;
}

TEST_F(AccessibleNames, WhileTheSettingsPageShowsNoNavigationItemIsSelected) {
    auto selected = [] {
        Settle();
        std::set<QAccessibleInterface*> seen;
        QStringList tabs;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                tabs << SelectedTabs(QAccessible::queryAccessibleInterface(top), seen);
        return tabs;
    };
    EXPECT_EQ(selected(), QStringList{QStringLiteral("Torrent Activity")});
    Window().ShowSettingsPage();
    EXPECT_EQ(selected(), QStringList()) << "the settings page is none of the items' pages";
    auto selectedWidget = [&](const rt::com_ptr<xaml::NavigationViewItem>& item) {
        auto* widget = desktop_->Presenter().WidgetOf(*item);
        return widget && QAccessible::queryAccessibleInterface(widget)->state().selected;
    };
    Window().NavView()->InvokeItem(Window().ButtonFolders());
    EXPECT_EQ(selected(), QStringList{QStringLiteral("Torrent Directory")});
    EXPECT_TRUE(selectedWidget(Window().ButtonFolders()));
}

} // namespace
} // namespace windowtest
