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

#include "xaml/content_dialog.h"

#include "win32/thread_owned.h"
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// The user accepted the notice before hiding to the notification area: from then on the window
// hides without asking, until the process ends. Not stored.
extern win32::ThreadOwned<bool> g_trayNoticeShown;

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
    // marked, the file rows whose shown amount is not the file's size repaint too. The statuses
    // of all rows are read in one call into the session. A pass after state updates that
    // carried no changed torrent (Quiet) reads nothing unless the list is new.
    void UpdateProgress(const StatusChanges* changes) override;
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

    // The torrent menu and the rows (markup::MainWindowHandlers). The commands over the marked
    // torrents act on the listed rows whose torrent is marked: pause (at once), resume, show
    // the data in the file manager (save path "/" name), remove (asking first while it still
    // downloads; the row goes once the engine has removed it).
    void OnPauseSelectedClick() override;
    void OnResumeSelectedClick() override;
    void OnViewSelectedClick() override;
    void OnDeleteSelectedClick() override;
    // Marks exactly the finished and seeding torrents / every torrent / none, among the listed
    // torrents that have a record and whose name the torrent filter keeps; then the detail
    // panel follows.
    void OnSelectCompletedClick() override;
    void OnSelectAllClick() override;
    void OnSelectNoneClick() override;
    // Flips the clicked torrent's mark, repaints its row and shows or hides the detail panel.
    void OnTorrentItemClick(const rt::com_ptr<rt::IInspectable>& sender,
                            const rt::com_ptr<xaml::ItemClickEventArgs>& args) override;
    // Shows the clicked folder entry selected in the file manager (nothing when it is gone).
    void OnFolderItemClick(const rt::com_ptr<rt::IInspectable>& sender,
                           const rt::com_ptr<xaml::ItemClickEventArgs>& args) override;
    // Flips the clicked file's mark and repaints its row.
    void OnFileItemClick(const rt::com_ptr<rt::IInspectable>& sender,
                         const rt::com_ptr<xaml::ItemClickEventArgs>& args) override;
    // Marks / unmarks every listed file whose name the file filter keeps; the file list is
    // built again.
    void OnSelectAllFilesClick() override;
    void OnSelectNoFilesClick() override;
    // Gives every marked listed file the priority of mode 0 to 3 (off, low, normal, high; any
    // other mode fails with E_INVALIDARG); the file list is built again.
    void SetFilePriority(std::int32_t mode) override;
    // Shows the detail panel "SingleItemPanel" (and rebuilds the file list) while exactly one
    // listed torrent is marked, hides it otherwise.
    void UpdateDetailPanel();

    // Dialogs, pages, navigation and theme (markup::MainWindowHandlers). A dialog opener does
    // nothing while any content dialog is open.
    // The magnet-link dialog (an empty box) / the TCP-port dialog (the stored port) / About.
    void OnMagnetClick() override;
    void OnTcpPortClick() override;
    void OnAboutClick() override;
    // Hides the window to the notification area; the first time it asks first.
    void HideToTray() override;
    // OK of a dialog: adds the typed magnet link; stores the typed port (0, below or no number:
    // 7008) and maps it again; hides the window after the notice.
    void OnDialogPrimaryButtonClick() override;
    // Adds the .torrent files chosen in the file-open dialog.
    void OnOpenClick() override;
    // Stores the folder chosen in the folder picker as the torrent folder.
    void OnTorrentDirectoryClick() override;
    // Shows the settings page and collapses the two other areas.
    void ShowSettingsPage() override;
    // Shows the folder page, read anew, and collapses the two other areas.
    void ShowFolderPage();
    // The folder page reads the torrent folder again ("Torrents").
    void RefreshFolderPage();
    // "ButtonTorrents" shows the torrents page, "ButtonFolders" the folder page; each collapses
    // the other two areas. "ButtonHide" hides the window; the settings item shows the settings.
    void OnNavigationItemInvoked(
        const rt::com_ptr<xaml::NavigationViewItemInvokedEventArgs>& args) override;
    // Opens the tapped item's context flyout (the theme choices) at it.
    void OnStyleTapped(const rt::com_ptr<rt::IInspectable>& sender,
                       const rt::com_ptr<xaml::TappedRoutedEventArgs>& args) override;
    // Stores the theme choice (0 follow the desktop, 1 light, 2 dark) and applies it.
    void OnThemeClick(std::int32_t theme) override;
    // Gives the window's content, "contentFrame" and its page the light or dark theme of the
    // choice (0: as the desktop prefers now).
    void ApplyTheme(std::int32_t theme);
    // Writes a setting through the settings table, which applies the core's part of a change
    // (the port mapping, the cached language), then shows the change in the window: its texts
    // anew for LANG, the theme for THEME, the stored value on the settings page's button.
    void WriteSetting(const char* key, const std::string& value);
    // The settings page's button of the key (TORRENTDIR, TCPPORT) shows its stored value.
    void ShowStoredSetting(const char* key);
    // Ends the program through the core's shutdown; does not return.
    void OnClosed() override;
    // The registry menu: the desktop associations, through an elevated copy of the program
    // (waited for) or, with package identity, for this user in this process.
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
    // What an opener shows in a dialog: the info bar's Title or Message, and the text of the
    // text box or text block.
    struct DialogTexts {
        std::u16string_view dialog;
        DialogMode mode;
        std::u16string_view bar;
        bool barTitle; // else the bar's Message
        std::u16string barText;
        std::u16string_view text;
        std::u16string textText;
    };
    // Unless a content dialog is open already: fills the named dialog's inner elements (a
    // missing one is skipped), records what it is for and shows it without waiting.
    void OpenDialog(const DialogTexts& texts);
    // Sets the visibility of named areas in the order given; a missing area ends it there.
    void SetAreas(std::initializer_list<std::pair<std::u16string_view, xaml::Visibility>> areas);

    std::int32_t dialogMode = static_cast<std::int32_t>(DialogMode::None);
    std::u16string torrentFilter;
    std::u16string fileFilter;
    rt::event<rt::PropertyChangedEventHandler> propertyChanged_;
    double v1_ = 0.0;
    double firstColumnWidth = 0.0;
    // The torrent list the last progress pass went over.
    TorrentList passedList_;
    // Set while the torrent filter's change makes the bindings read Children: the torrents
    // are those of the last read, whose rows are filtered again rather than made anew.
    bool torrentFilterOnly_ = false;
};

// Has the window's folder page read the torrent folder again whenever a torrent finishes: the
// window host's finished-torrent notice runs that once it has returned (g_afterTorrentFinished).
// Set by the launch; holds the window weakly.
void FollowFinishedTorrents(MainWindow& window);

// Has a window whose stored style is "Default" take the desktop's light or dark preference
// again whenever the desktop announces a change (g_afterDesktopThemeChanged). Set by the
// launch; holds the window weakly.
void FollowDesktopTheme(MainWindow& window);

// The activation factory of "Harrowmere.MainWindow": makes a new window and answers the
// window's statics (txt).
class MainWindowFactory final
    : public rt::implements<MainWindowFactory, rt::IActivationFactory, IMainWindowStatics> {
  public:
    static constexpr std::u16string_view runtime_class_name = kMainWindowClassName;
    rt::com_ptr<rt::IInspectable> ActivateInstance() override;
    rt::hstring txt(std::int32_t id) override { return MainWindowText(id); }
};
