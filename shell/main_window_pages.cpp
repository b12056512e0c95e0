// The window's handlers of its dialogs, pages, navigation, theme and registry items.
#include "shell/main_window.h"

#include "core/core_start.h"
#include "core/settings.h"

namespace {

constexpr std::u16string_view kTorrentsArea = u"PageTorrents";
constexpr std::u16string_view kFolderArea = u"Grid3";
constexpr std::u16string_view kSettingsArea = u"PageSettings";

} // namespace

void MainWindow::SetAreas(
    std::initializer_list<std::pair<std::u16string_view, xaml::Visibility>> areas) {
    for (const auto& [name, visibility] : areas) {
        const rt::com_ptr<xaml::UIElement> area = FindElement<xaml::UIElement>(name);
        if (!area)
            return;
        area->Visibility(visibility);
    }
}

void MainWindow::OnMagnetClick() {}

void MainWindow::OnTcpPortClick() {}

void MainWindow::OnAboutClick() {}

void MainWindow::HideToTray() {}

void MainWindow::OnDialogPrimaryButtonClick() {}

void MainWindow::OnOpenClick() {}

void MainWindow::OnTorrentDirectoryClick() {}

void MainWindow::ShowSettingsPage() {
    using xaml::Visibility;
    SetAreas({{kFolderArea, Visibility::Collapsed},
              {kTorrentsArea, Visibility::Collapsed},
              {kSettingsArea, Visibility::Visible}});
    const auto folderButton = FindElement<xaml::ContentControl>(u"TorrentDirectoryButton");
    const auto portButton = FindElement<xaml::ContentControl>(u"TCPPortButton");
    if (!folderButton || !portButton)
        return;
    folderButton->Content(
        rt::box_value(rt::hstring(Setting(SETTING_TORRENTDIR, DEFAULT_TORRENTDIR, false).w)));
    portButton->Content(
        rt::box_value(rt::hstring(Setting(SETTING_TCPPORT, DEFAULT_TCPPORT, false).w)));
    if (const auto themes = FindElement<xaml::RadioButtons>(u"ThemeRB"))
        themes->SelectedIndex(SettingNumber(SETTING_THEME, DEFAULT_THEME));
}

void MainWindow::OnNavigationItemInvoked(
    const rt::com_ptr<xaml::NavigationViewItemInvokedEventArgs>& args) {
    using xaml::Visibility;
    if (args->IsSettingsInvoked()) {
        ShowSettingsPage();
        return;
    }
    const rt::com_ptr<xaml::NavigationViewItemBase> container = args->InvokedItemContainer();
    if (!container)
        return;
    const rt::hstring name = container->Name();
    if (name == u"ButtonTorrents")
        SetAreas({{kTorrentsArea, Visibility::Visible},
                  {kSettingsArea, Visibility::Collapsed},
                  {kFolderArea, Visibility::Collapsed}});
    else if (name == u"ButtonFolders")
        SetAreas({{kFolderArea, Visibility::Visible},
                  {kSettingsArea, Visibility::Collapsed},
                  {kTorrentsArea, Visibility::Collapsed}});
    else if (name == u"ButtonHide" && g_mainHwnd)
        HideToTray();
}

void MainWindow::OnStyleTapped(const rt::com_ptr<rt::IInspectable>&,
                               const rt::com_ptr<xaml::TappedRoutedEventArgs>&) {}

void MainWindow::OnThemeClick(std::int32_t) {}

void MainWindow::ApplyTheme(std::int32_t) {}

void MainWindow::OnClosed() {
    Shutdown();
}

void MainWindow::OnRegisterTorrentClick() {}

void MainWindow::OnRegisterMagnetClick() {}

void MainWindow::OnUnregisterTorrentClick() {}

void MainWindow::OnUnregisterMagnetClick() {}
