// The main window as the core sees it: the interface the window implements (the engine posts
// Refresh and UpdateProgress to it; the markup binds to the rest) and its native handle. The
// shell implements it; the core uses it without depending on the shell.
#pragma once

#include "rt/collections.h"
#include "rt/grid_length.h"
#include "rt/rt.h"
#include "win32/types.h"

#include <cstdint>

// The row view models' interfaces, declared by the shell.
struct ITorrentItem;
struct ITorrentFileItem;

namespace xaml {
class TextChangedEventArgs;
}

// What the engine's state updates since the previous progress notice carried (core/alerts.h).
struct StatusChanges;

struct IMainWindow : rt::IInspectable {
    static constexpr std::u16string_view interface_name = u"Harrowmere.IMainWindow";
    static constexpr rt::guid iid = rt::guid_from_name("Harrowmere.IMainWindow");

    // Every binding of the window reads again (the lists are rebuilt).
    virtual void Refresh() = 0;
    // The torrent rows, and the file rows of the selected torrent, refresh their progress;
    // `changes` holds what the state updates since the previous progress notice carried, null
    // for a pass that is no such notice (every row is read again).
    virtual void UpdateProgress(const StatusChanges* changes) = 0;
    // The torrent rows.
    virtual rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentItem>>> Children() = 0;
    // The file rows of the one selected torrent.
    virtual rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>> Files() = 0;
    // The entries of the torrent folder.
    virtual rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>> Torrents() = 0;
    // The UPNPNAT setting as a switch; writing it re-maps the listening port.
    virtual bool upch() = 0;
    virtual void upch(bool value) = 0;
    // The TextChanged handlers of the torrent and file filter boxes.
    virtual void OnTorrentFilterChanged(const rt::com_ptr<rt::IInspectable>& sender,
                                        const rt::com_ptr<xaml::TextChangedEventArgs>& args) = 0;
    virtual void OnFileFilterChanged(const rt::com_ptr<rt::IInspectable>& sender,
                                     const rt::com_ptr<xaml::TextChangedEventArgs>& args) = 0;
    virtual bool IsPackaged() = 0;
    virtual bool IsUnPackaged() = 0;
    // Index of the selected UI language in the language list.
    virtual std::int32_t WhatLanguage() = 0;
    virtual void WhatLanguage(std::int32_t index) = 0;
    // The splitter offset in pixels.
    virtual double V1() = 0;
    virtual void V1(double value) = 0;
    // The width of the window grid's first column.
    virtual rt::GridLength VV1() = 0;

  protected:
    ~IMainWindow() = default;
};

using MainWindowRef = rt::com_ptr<IMainWindow>;

// The main window's native handle, set by the launch before the core starts; the engine sends
// it WM_TORRENT_FINISHED, and the window host uses it. Null until then (a send to it reaches
// nothing). Defined beside this interface, whose window it names.
extern win32::HWND g_mainHwnd;
