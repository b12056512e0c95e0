// The window's handlers of its pages and navigation, the Style flyout and the theme, closing,
// and the registry items.
#include "shell/main_window.h"

#include "core/core_start.h"
#include "core/registrar.h"
#include "core/settings.h"
#include "shell/window_host.h"
#include "win32/registry.h"
#include "xaml/application.h"
#include "xaml/flyouts.h"
#include "xaml/navigation_view.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::u16string_view kTorrentsArea = u"PageTorrents";
constexpr std::u16string_view kFolderArea = u"Grid3";
constexpr std::u16string_view kSettingsArea = u"PageSettings";

// The settings page's buttons that show a setting's stored value.
struct SettingButton {
    const char* key;
    std::u16string_view button;
};
constexpr SettingButton kSettingButtons[] = {
    {SETTING_TORRENTDIR, u"TorrentDirectoryButton"},
    {SETTING_TCPPORT, u"TCPPortButton"},
};

// Whether the desktop asks for light windows: its "AppsUseLightTheme" value is exactly 1. A
// desktop that states no preference has no value and keeps light windows, as the program does
// at its start; a value that cannot be read otherwise means dark.
bool DesktopUsesLightTheme() {
    win32::DWORD value = 0;
    win32::DWORD size = sizeof value;
    const win32::LSTATUS status =
        win32::RegGetValueW(win32::HKEY_CURRENT_USER,
                            u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                            u"AppsUseLightTheme", win32::RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status == win32::ERROR_FILE_NOT_FOUND)
        return true;
    return status == win32::ERROR_SUCCESS && value == 1;
}

// The element theme of a theme choice: 1 is light, anything else but 0 dark. 0 follows the
// desktop: while the application follows it too (it was started with THEME 0), the elements
// are left to the application's theme, so that they follow every later change of the desktop's
// preference; otherwise they take the desktop's preference of now.
xaml::ElementTheme ElementThemeFor(std::int32_t theme) {
    if (theme == 0) {
        const auto application = xaml::Application::Current();
        if (application && !application->HasRequestedTheme())
            return xaml::ElementTheme::Default;
    }
    const bool light = theme == 0 ? DesktopUsesLightTheme() : theme == 1;
    return light ? xaml::ElementTheme::Light : xaml::ElementTheme::Dark;
}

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

void MainWindow::ShowFolderPage() {
    using xaml::Visibility;
    SetAreas({{kFolderArea, Visibility::Visible},
              {kSettingsArea, Visibility::Collapsed},
              {kTorrentsArea, Visibility::Collapsed}});
    // What the folder holds now: downloads have grown and finished, and the torrent folder may
    // be another one since the page was last read.
    RefreshFolderPage();
}

void MainWindow::RefreshFolderPage() {
    RaisePropertyChanged(u"Torrents");
}

void FollowFinishedTorrents(MainWindow& window) {
    g_afterTorrentFinished.Get() = [weak = rt::weak_ref<MainWindow>(window.get_strong())] {
        if (const rt::com_ptr<MainWindow> alive = weak.get())
            alive->RefreshFolderPage();
    };
}

void FollowDesktopTheme(MainWindow& window) {
    g_afterDesktopThemeChanged.Get() = [weak = rt::weak_ref<MainWindow>(window.get_strong())] {
        const rt::com_ptr<MainWindow> alive = weak.get();
        if (alive && SettingNumber(SETTING_THEME) == 0)
            alive->ApplyTheme(0);
    };
}

void MainWindow::ShowSettingsPage() {
    using xaml::Visibility;
    SetAreas({{kFolderArea, Visibility::Collapsed},
              {kTorrentsArea, Visibility::Collapsed},
              {kSettingsArea, Visibility::Visible}});
    // No navigation item stands for the settings page: none shows as selected while it shows.
    if (const auto navigation = Content().try_as<xaml::NavigationView>())
        navigation->SelectedItem(nullptr);
    for (const SettingButton& shown : kSettingButtons)
        if (!FindElement<xaml::ContentControl>(shown.button))
            return;
    for (const SettingButton& shown : kSettingButtons)
        ShowStoredSetting(shown.key);
    if (const auto themes = FindElement<xaml::RadioButtons>(u"ThemeRB"))
        themes->SelectedIndex(SettingNumber(SETTING_THEME));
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
        ShowFolderPage();
    else if (name == u"ButtonHide" && g_mainHwnd)
        HideToTray();
}

void MainWindow::OnStyleTapped(const rt::com_ptr<rt::IInspectable>& sender,
                               const rt::com_ptr<xaml::TappedRoutedEventArgs>& args) {
    const rt::com_ptr<xaml::FrameworkElement> item = sender.as<xaml::FrameworkElement>();
    xaml::FlyoutBase::SetAttachedFlyout(item, item->ContextFlyout());
    xaml::FlyoutBase::ShowAttachedFlyout(item);
    args->Handled(true);
}

void MainWindow::OnThemeClick(std::int32_t theme) {
    WriteSetting(SETTING_THEME, std::to_string(theme));
}

void MainWindow::WriteSetting(const char* key, const std::string& value) {
    ChangeSetting(key, value.c_str());
    switch (SettingEffectOf(key)) {
    case SettingEffect::Language:
        RaisePropertyChanged(u"");
        break;
    case SettingEffect::Theme:
        // The choice as made, also when it could not be stored.
        ApplyTheme(static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10)));
        break;
    case SettingEffect::None:
    case SettingEffect::NextStart:
    case SettingEffect::PortMapping:
        break;
    }
    ShowStoredSetting(key);
}

void MainWindow::ShowStoredSetting(const char* key) {
    for (const SettingButton& shown : kSettingButtons) {
        if (std::string_view(shown.key) != key)
            continue;
        if (const auto button = FindElement<xaml::ContentControl>(shown.button))
            button->Content(rt::box_value(rt::hstring(ReadSetting(key).w)));
    }
}

void MainWindow::ApplyTheme(std::int32_t theme) {
    // The application's theme and the title bar follow THEME only at the next start.
    const xaml::ElementTheme elementTheme = ElementThemeFor(theme);
    const rt::com_ptr<xaml::UIElement> content = Content();
    if (!content)
        return;
    content.as<xaml::FrameworkElement>()->RequestedTheme(elementTheme);
    if (const auto frame = FindElement<xaml::ContentControl>(u"contentFrame")) {
        frame->RequestedTheme(elementTheme);
        if (const auto page = frame->Content().try_as<xaml::FrameworkElement>())
            page->RequestedTheme(elementTheme);
    }
    content->UpdateLayout();
}

void MainWindow::OnClosed() {
    Shutdown();
}

void MainWindow::OnRegisterTorrentClick() {
    RunRegistryCommand(u"/tinstall", &RegisterTorrentFileTypeForUser);
}

void MainWindow::OnRegisterMagnetClick() {
    RunRegistryCommand(u"/minstall", &RegisterMagnetProtocolForUser);
}

void MainWindow::OnUnregisterTorrentClick() {
    RunRegistryCommand(u"/tuninstall", &UnregisterTorrentFileTypeForUser);
}

void MainWindow::OnUnregisterMagnetClick() {
    RunRegistryCommand(u"/muninstall", &UnregisterMagnetProtocolForUser);
}
