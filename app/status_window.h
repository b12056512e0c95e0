// The window Harrowmere shows until its full main window exists: the window the core reports
// to, listing every torrent of the session with its progress and state. The core refreshes it
// through IMainWindow; a finished torrent reaches it as WM_TORRENT_FINISHED and becomes a
// desktop notification.
//
// The torrents are the rows of a list that realises only what is in view. A burst of notices
// (one per torrent added while the stored torrents load, four progress notices a second) is
// answered by one pass once the notices queued before it have run. After an addition or a
// removal the pass lists every torrent anew (one call into the session for all statuses);
// after progress notices alone it reads the statuses of the rows the list has realised, so
// an idle program with thousands of torrents does not format every row four times a second.
// Either way only the rows whose text changed are set.
#pragma once

#include "core/main_window_interface.h"
#include "xaml/list_view.h"
#include "xaml/panels.h"
#include "xaml/text_controls.h"
#include "xaml/window.h"

#include <libtorrent/torrent_handle.hpp>

#include <vector>

class StatusWindow : public rt::composes<StatusWindow, xaml::Window, IMainWindow> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Harrowmere.StatusWindow";

    StatusWindow();

    // Takes over the native window's procedure (for WM_TORRENT_FINISHED) and points
    // g_mainHwnd at it.
    void AttachNativeWindow();

    void Refresh() override {
        listPending_ = true;
        ScheduleRebuild();
    }
    void UpdateProgress() override { ScheduleRebuild(); }
    // This window has no lists, filters, settings page or splitter of its own.
    rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentItem>>> Children() override {
        return nullptr;
    }
    rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>> Files() override {
        return nullptr;
    }
    rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>> Torrents() override {
        return nullptr;
    }
    bool upch() override;
    void upch(bool) override {}
    void OnTorrentFilterChanged(const rt::com_ptr<rt::IInspectable>&,
                                const rt::com_ptr<xaml::TextChangedEventArgs>&) override {}
    void OnFileFilterChanged(const rt::com_ptr<rt::IInspectable>&,
                             const rt::com_ptr<xaml::TextChangedEventArgs>&) override {}
    bool IsPackaged() override;
    bool IsUnPackaged() override { return !IsPackaged(); }
    std::int32_t WhatLanguage() override { return 0; }
    void WhatLanguage(std::int32_t) override {}
    double V1() override { return 0; }
    void V1(double) override {}
    rt::GridLength VV1() override { return {1, rt::GridUnitType::Star}; }

  private:
    static win32::LRESULT Procedure(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                                    win32::LPARAM lParam);
    void ScheduleRebuild();
    void Rebuild();
    // Lists every torrent anew, sorted by name.
    void RebuildList();
    // Reads again the statuses of the realised rows.
    void RefreshRealizedRows();
    void ShowText(std::uint32_t row, const rt::hstring& text);

    rt::com_ptr<xaml::TextBlock> folder_;
    rt::com_ptr<xaml::TextBlock> hint_;
    rt::com_ptr<xaml::ListView> list_;
    rt::com_ptr<rt::IObservableVector<rt::hstring>> rows_;
    std::vector<libtorrent::torrent_handle> handles_; // the torrent of each row
    bool rebuildPending_ = false;
    bool listPending_ = true;
};
