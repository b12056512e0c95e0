// The handlers of the window's elements: what the markup's connector wires the events of the
// numbered elements to. The window class implements them; the connector reaches them through
// a weak reference to the window, so an event that fires after the window is gone does
// nothing. All run on the UI thread.
#pragma once

#include "xaml/input.h"
#include "xaml/list_view.h"
#include "xaml/navigation_view.h"

#include "rt/rt.h"

#include <cstdint>

namespace markup {

class MainWindowHandlers {
  public:
    // The torrent menu over the marked torrents, and its selection commands.
    virtual void OnPauseSelectedClick() = 0;
    virtual void OnResumeSelectedClick() = 0;
    virtual void OnViewSelectedClick() = 0;
    virtual void OnDeleteSelectedClick() = 0;
    virtual void OnSelectCompletedClick() = 0;
    virtual void OnSelectAllClick() = 0;
    virtual void OnSelectNoneClick() = 0;

    // Clicks on the rows of the torrent list, the torrent folder's list and the file list.
    virtual void OnTorrentItemClick(const rt::com_ptr<rt::IInspectable>& sender,
                                    const rt::com_ptr<xaml::ItemClickEventArgs>& args) = 0;
    virtual void OnFolderItemClick(const rt::com_ptr<rt::IInspectable>& sender,
                                   const rt::com_ptr<xaml::ItemClickEventArgs>& args) = 0;
    virtual void OnFileItemClick(const rt::com_ptr<rt::IInspectable>& sender,
                                 const rt::com_ptr<xaml::ItemClickEventArgs>& args) = 0;

    // The file menu: selection and the priority of the marked files (mode 0 to 3).
    virtual void OnSelectAllFilesClick() = 0;
    virtual void OnSelectNoFilesClick() = 0;
    virtual void SetFilePriority(std::int32_t mode) = 0;

    // Dialogs, the file-open command, the settings page's buttons and navigation.
    virtual void OnMagnetClick() = 0;
    virtual void OnTcpPortClick() = 0;
    virtual void OnAboutClick() = 0;
    virtual void HideToTray() = 0;
    virtual void OnDialogPrimaryButtonClick() = 0;
    virtual void OnOpenClick() = 0;
    virtual void OnTorrentDirectoryClick() = 0;
    virtual void ShowSettingsPage() = 0;
    virtual void
    OnNavigationItemInvoked(const rt::com_ptr<xaml::NavigationViewItemInvokedEventArgs>& args) = 0;
    virtual void OnStyleTapped(const rt::com_ptr<rt::IInspectable>& sender,
                               const rt::com_ptr<xaml::TappedRoutedEventArgs>& args) = 0;
    // The theme choices: 0 follow the desktop, 1 light, 2 dark.
    virtual void OnThemeClick(std::int32_t theme) = 0;
    virtual void OnClosed() = 0;

    // The registry menu: the desktop associations.
    virtual void OnRegisterTorrentClick() = 0;
    virtual void OnRegisterMagnetClick() = 0;
    virtual void OnUnregisterTorrentClick() = 0;
    virtual void OnUnregisterMagnetClick() = 0;

  protected:
    ~MainWindowHandlers() = default;
};

} // namespace markup
