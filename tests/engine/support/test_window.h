// A main window for engine tests: a real xaml window (its dispatcher queue belongs to the
// thread that made it, the test's main thread) that records what the engine posts to it and
// the WM_TORRENT_FINISHED messages its native window receives.
#pragma once

#include "support/null_main_window.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

class TestMainWindow : public testsupport::NullMainWindowT<TestMainWindow> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Harrowmere.Tests.MainWindow";

    // Makes the window on the calling thread and points g_mainHwnd at its native window.
    static rt::com_ptr<TestMainWindow> Create();
    TestMainWindow();
    ~TestMainWindow() override;

    void Refresh() override;
    void UpdateProgress(const StatusChanges* changes) override;

    int RefreshCount() const { return refreshes_; }
    int ProgressCount() const { return progress_; }
    // False once a notice ran on another thread than the one that made the window.
    bool AllOnOwnThread() const { return onOwnThread_; }
    // What one progress notice carried of a torrent.
    struct CarriedStatus {
        std::string name;
        int state = 0;
        std::int64_t totalDone = 0;
    };
    // What each progress notice carried, in order: whether its torrents were not known, and
    // the statuses of those that changed.
    struct Notice {
        bool unknown = false;
        std::vector<CarriedStatus> statuses;
    };
    std::vector<Notice> Notices() const;

    // The (title, name) pairs of every WM_TORRENT_FINISHED received, in order.
    std::vector<std::pair<std::u16string, std::u16string>> Finished() const;

  private:
    static win32::LRESULT Procedure(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                                    win32::LPARAM lParam);
    void CheckThread();

    std::atomic<int> refreshes_{0};
    std::atomic<int> progress_{0};
    std::atomic<bool> onOwnThread_{true};
    win32::DWORD thread_;
    mutable std::mutex lock_;
    std::vector<std::pair<std::u16string, std::u16string>> finished_;
    std::vector<Notice> notices_;
};

} // namespace enginetest
