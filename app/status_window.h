// The window Harrowmere shows until its full main window exists: the window the core reports
// to, listing every torrent of the session with its progress and state. The core refreshes it
// through IMainWindow; a finished torrent reaches it as WM_TORRENT_FINISHED and becomes a
// desktop notification.
//
// The torrents are the rows of a list that realises only what is in view. A burst of notices
// (one per torrent added while the stored torrents load, four progress notices a second) is
// answered by one pass once the notices queued before it have run; the pass reads every
// torrent's status in one call into the session and sets only the rows whose text changed.
#pragma once

#include "core/main_window_interface.h"
#include "xaml/panels.h"
#include "xaml/text_controls.h"
#include "xaml/window.h"

class StatusWindow : public rt::composes<StatusWindow, xaml::Window, IMainWindow> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Harrowmere.StatusWindow";

    StatusWindow();

    // Takes over the native window's procedure (for WM_TORRENT_FINISHED) and points
    // g_mainHwnd at it.
    void AttachNativeWindow();

    void Refresh() override { ScheduleRebuild(); }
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

    rt::com_ptr<xaml::TextBlock> folder_;
    rt::com_ptr<xaml::TextBlock> hint_;
    rt::com_ptr<rt::IObservableVector<rt::hstring>> rows_;
    bool rebuildPending_ = false;
};
