// MainWindow ("Harrowmere.MainWindow"): the program's only window and the data root of its
// markup. It composes the platform's Window through its markup base, which loads
// "ms-appx:///MainWindow.xaml" when the window is made and connects the named elements, their
// handlers and the window's compiled bindings. The window answers IMainWindow: the three lists,
// the UPnP switch, the language index, the splitter offset and the first column's width that
// the bindings read and write, the two filter handlers, and Refresh / UpdateProgress, which the
// engine posts to the window's dispatcher queue. Its handlers serve the window's menus, lists,
// dialogs, navigation and theme items. UI thread only.
#pragma once

#include "markup/main_window_t.h"

#include "shell/main_window_lists.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// What the last content dialog was opened for; the primary-button handler acts on it.
enum class DialogMode : std::int32_t {
    None = 0,
    AddMagnet = 1,
    About = 2,
    TcpPort = 3,
    TrayNotice = 4,
};

class MainWindow final : public markup::MainWindowT<MainWindow> {
  public:
    // Loads and connects the window's markup; a failure to load is thrown.
    MainWindow();
    ~MainWindow() override;

    // IMainWindow
    // Every binding of the window reads again (PropertyChanged with the empty name).
    void Refresh() override;
    // The rows whose torrent changed since the last pass repaint; when exactly one of them is
    // marked, the file rows whose shown amount is not the file's size repaint too.
    void UpdateProgress() override;
    TorrentList Children() override;
    FileList Files() override;
    FileList Torrents() override;
    // UPNPNAT as a switch. The put stores the setting, lets go of the current port mapping
    // and maps again as the settings now ask; it raises nothing.
    bool upch() override;
    void upch(bool value) override;
    // The filter boxes' TextChanged: the box's text, lower-cased (A to Z) and cut to 999
    // units, becomes the filter; raises "Children" / "Files". A sender that is not a text box
    // fails with E_NOINTERFACE.
    void OnTorrentFilterChanged(const rt::com_ptr<rt::IInspectable>& sender,
                                const rt::com_ptr<xaml::TextChangedEventArgs>& args) override;
    void OnFileFilterChanged(const rt::com_ptr<rt::IInspectable>& sender,
                             const rt::com_ptr<xaml::TextChangedEventArgs>& args) override;
    bool IsPackaged() override;
    bool IsUnPackaged() override;
    // The index of the item of the language list whose Tag holds the LANG setting (by default
    // the user's UI language), 0 when none does. The put stores the Tag of the item at the
    // index as LANG (an index outside the items fails and stores nothing), makes the UI texts
    // read LANG again and raises the empty name, so every caption is translated again.
    std::int32_t WhatLanguage() override;
    void WhatLanguage(std::int32_t index) override;
    // The splitter offset in pixels; a new value raises "V1" then "VV1".
    double V1() override;
    void V1(double value) override;
    // The width of the first column of "Grid1": 1 Star until the splitter first moves, then
    // the column's first measured width plus the offset, in pixels.
    rt::GridLength VV1() override;

    // INotifyPropertyChanged
    rt::event_token PropertyChanged(const rt::PropertyChangedEventHandler& handler) override;
    void PropertyChanged(rt::event_token token) noexcept override;

    // The torrent menu and the rows (markup::MainWindowHandlers).
    void OnPauseSelectedClick() override;
    void OnResumeSelectedClick() override;
    void OnViewSelectedClick() override;
    void OnDeleteSelectedClick() override;
    void OnSelectCompletedClick() override;
    void OnSelectAllClick() override;
    void OnSelectNoneClick() override;
    // Flips the clicked torrent's mark, repaints its row and shows or hides the detail panel.
    void OnTorrentItemClick(const rt::com_ptr<rt::IInspectable>& sender,
                            const rt::com_ptr<xaml::ItemClickEventArgs>& args) override;
    void OnFolderItemClick(const rt::com_ptr<rt::IInspectable>& sender,
                           const rt::com_ptr<xaml::ItemClickEventArgs>& args) override;
    void OnFileItemClick(const rt::com_ptr<rt::IInspectable>& sender,
                         const rt::com_ptr<xaml::ItemClickEventArgs>& args) override;
    void OnSelectAllFilesClick() override;
    void OnSelectNoFilesClick() override;
    void SetFilePriority(std::int32_t mode) override;
    // Shows the detail panel "SingleItemPanel" (and rebuilds the file list) while exactly one
    // listed torrent is marked, hides it otherwise.
    void UpdateDetailPanel();

    // Dialogs, pages, navigation and theme (markup::MainWindowHandlers).
    void OnMagnetClick() override;
    void OnTcpPortClick() override;
    void OnAboutClick() override;
    void HideToTray() override;
    void OnDialogPrimaryButtonClick() override;
    void OnOpenClick() override;
    void OnTorrentDirectoryClick() override;
    // Shows the settings page and collapses the two other areas.
    void ShowSettingsPage() override;
    // "ButtonTorrents" shows the torrents page, "ButtonFolders" the folder page; each collapses
    // the other two areas.
    void OnNavigationItemInvoked(
        const rt::com_ptr<xaml::NavigationViewItemInvokedEventArgs>& args) override;
    void OnStyleTapped(const rt::com_ptr<rt::IInspectable>& sender,
                       const rt::com_ptr<xaml::TappedRoutedEventArgs>& args) override;
    void OnThemeClick(std::int32_t theme) override;
    void ApplyTheme(std::int32_t theme);
    void OnClosed() override;
    void OnRegisterTorrentClick() override;
    void OnRegisterMagnetClick() override;
    void OnUnregisterTorrentClick() override;
    void OnUnregisterMagnetClick() override;

  private:
    void RaisePropertyChanged(std::u16string_view name);
    // The element of that name in the window's content (the navigation view), or null. A
    // content that is not a navigation view fails with E_NOINTERFACE.
    rt::com_ptr<rt::IInspectable> FindNamed(std::u16string_view name);
    // The same as T; an element of another kind fails with E_NOINTERFACE.
    template <typename T> rt::com_ptr<T> FindElement(std::u16string_view name) {
        const rt::com_ptr<rt::IInspectable> found = FindNamed(name);
        return found ? found.as<T>() : nullptr;
    }
    // Sets the visibility of named areas in the order given; a missing area ends it there.
    void SetAreas(std::initializer_list<std::pair<std::u16string_view, xaml::Visibility>> areas);

    std::int32_t dialogMode = static_cast<std::int32_t>(DialogMode::None);
    std::u16string torrentFilter;
    std::u16string fileFilter;
    rt::event<rt::PropertyChangedEventHandler> propertyChanged_;
    double v1_ = 0.0;
    double firstColumnWidth = 0.0;
};

// The activation factory of "Harrowmere.MainWindow": makes a new window and answers the
// window's statics (txt).
class MainWindowFactory final
    : public rt::implements<MainWindowFactory, rt::IActivationFactory, IMainWindowStatics> {
  public:
    static constexpr std::u16string_view runtime_class_name = kMainWindowClassName;
    rt::com_ptr<rt::IInspectable> ActivateInstance() override;
    rt::hstring txt(std::int32_t id) override { return MainWindowText(id); }
};
