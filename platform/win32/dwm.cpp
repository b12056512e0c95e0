/*
 * Records, per window, whether a dark title bar was asked for, in a process-wide set guarded by a
 * mutex, and tells an optional observer about each change. DwmSetWindowAttribute checks its
 * arguments and the window handle, then updates the set. It copies the observer while holding the
 * lock and calls it after the lock is released. An observer can therefore call UsesDarkTitleBar or
 * SetTitleBarObserver without deadlocking.
 */
#include "win32/dwm.h"

#include "win32/immortal.h"
#include "win32/window.h"

#include <mutex>
#include <set>

namespace win32 {

namespace {

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

struct TitleBars {
    std::mutex mutex;
    std::set<HWND> dark;
    TitleBarObserver observer;
};

TitleBars& State() {
    return detail::Immortal<TitleBars>();
}

} // namespace

HRESULT DwmSetWindowAttribute(HWND hwnd, DWORD attribute, LPCVOID value, DWORD size) {
    if (attribute != DWMWA_USE_IMMERSIVE_DARK_MODE || value == nullptr || size != sizeof(BOOL))
        return E_INVALIDARG;
    // A handle for which GetWindowThreadProcessId returns 0 is rejected before the set changes.
    if (hwnd == nullptr || GetWindowThreadProcessId(hwnd, nullptr) == 0)
        return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    const bool dark = *static_cast<const BOOL*>(value) != FALSE;
    TitleBarObserver observer;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        if (dark)
            state.dark.insert(hwnd);
        else
            state.dark.erase(hwnd);
        // The observer is copied under the lock, so a concurrent SetTitleBarObserver cannot swap
        // it out mid-call.
        observer = state.observer;
    }
    // Called on every successful call, even when the wish is unchanged.
    if (observer)
        observer(hwnd, dark);
    return S_OK;
}

bool UsesDarkTitleBar(HWND hwnd) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.dark.count(hwnd) != 0;
}

void SetTitleBarObserver(TitleBarObserver observer) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.observer = std::move(observer);
}

} // namespace win32
