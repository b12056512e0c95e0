/*
 * Implements the top-level window over a native window that is given this object's address, which
 * the static window procedure reads back from GWLP_USERDATA to route WM_CLOSE into Close. Setting
 * content, activating, closing and changing the title-bar mode each update the content's host
 * window or layout, then tell the presenter through NotifyPresenter. Most members first check that
 * they run on the thread of the dispatcher queue taken at construction. Failures from content
 * hooks are gathered by FirstFailure so the remaining steps still run, and are rethrown at the
 * end.
 */
#include "xaml/window.h"

#include "win32/messages.h"
#include "win32/owner_thread.h"
#include "win32/window.h"
#include "xaml/first_failure.h"
#include "xaml/presenter.h"
#include "xaml/ui_element.h"

namespace xaml {

Window::Window() : dispatcherQueue_(DispatcherQueue::GetForCurrentThread()) {
    // The procedure finds this object through GWLP_USERDATA; the destructor and Close set it to 0
    // before destroying the window, so no message reaches a dead object.
    hwnd_ = win32::CreateNativeWindow(&Window::WindowProcedure,
                                      reinterpret_cast<win32::LONG_PTR>(this));
}

Window::~Window() {
    // A failing Unloaded handler has nobody to report to from here.
    if (content_)
        FirstFailure().Run([&] { content_->SetHostWindow(nullptr); });
    if (hwnd_) {
        // The procedure must not reach this object any more.
        win32::SetWindowLongPtrW(hwnd_, win32::GWLP_USERDATA, 0);
        win32::DestroyWindow(hwnd_);
    }
}

rt::com_ptr<UIElement> Window::Content() {
    HARROWMERE_CHECK_THREAD(dispatcherQueue_->HasThreadAccess());
    return content_;
}

void Window::Content(const rt::com_ptr<UIElement>& value) {
    HARROWMERE_CHECK_THREAD(dispatcherQueue_->HasThreadAccess());
    if (content_ == value)
        return;
    FirstFailure failure;
    // The exchange stores the new value first, so Content() already answers it while the old
    // element is detached; `old` keeps that element alive until the block ends.
    if (auto old = std::exchange(content_, value))
        failure.Run([&] { old->SetHostWindow(nullptr); });
    if (content_)
        failure.Run([&] { content_->SetHostWindow(this); });
    NotifyPresenter([&](Presenter& p) { p.OnWindowContentChanged(*this); });
    // Rethrowing comes only after the presenter has heard of the change, so a failing hook does
    // not leave the presenter out of step with content_.
    failure.Rethrow();
}

void Window::Activate() {
    HARROWMERE_CHECK_THREAD(dispatcherQueue_->HasThreadAccess());
    if (closedForGood_)
        return;
    // Only the first activation shows the native window; later calls only lay out again and raise
    // Activated.
    if (!everActivated_) {
        everActivated_ = true;
        if (hwnd_ && !win32::IsWindowVisible(hwnd_))
            win32::ShowWindow(hwnd_, win32::SW_SHOW);
    }
    // A shown window has a laid-out content (its elements know their sizes).
    if (content_)
        content_->UpdateLayout();
    NotifyPresenter([&](Presenter& p) { p.OnWindowActivated(*this); });
    RaiseActivated(WindowActivationState::CodeActivated);
}

void Window::ClientSize(xaml::Size value) {
    HARROWMERE_CHECK_THREAD(dispatcherQueue_->HasThreadAccess());
    clientSize_ = value;
    // Before the first activation the size is only stored; Activate lays the content out then.
    if (content_ && everActivated_)
        content_->UpdateLayout();
}

void Window::RaiseActivated(WindowActivationState state) {
    HARROWMERE_CHECK_THREAD(dispatcherQueue_->HasThreadAccess());
    activated_(Sender(), rt::make_self<WindowActivatedEventArgs>(state));
}

void Window::Close() {
    HARROWMERE_CHECK_THREAD(dispatcherQueue_->HasThreadAccess());
    if (closedForGood_)
        return;
    // A Closed handler may drop the caller's last reference; this strong reference keeps the
    // object alive until Close returns.
    auto keepAlive = get_strong();
    auto args = rt::make_self<WindowEventArgs>();
    closed_(Sender(), args);
    // A handled close leaves closedForGood_ false, so a later Close raises Closed again.
    if (args->Handled())
        return;
    closedForGood_ = true;
    // A closed window shows its tree no more.
    FirstFailure failure;
    if (content_)
        failure.Run([&] { content_->SetHostWindow(nullptr); });
    if (hwnd_) {
        // Clearing hwnd_ first keeps the destructor from destroying the window again, and
        // get_WindowHandle answers null afterwards.
        win32::HWND hwnd = std::exchange(hwnd_, nullptr);
        win32::SetWindowLongPtrW(hwnd, win32::GWLP_USERDATA, 0);
        win32::DestroyWindow(hwnd);
    }
    NotifyPresenter([&](Presenter& p) { p.OnWindowClosed(*this); });
    failure.Rethrow();
}

void Window::ExtendsContentIntoTitleBar(bool value) {
    HARROWMERE_CHECK_THREAD(dispatcherQueue_->HasThreadAccess());
    if (extendsContentIntoTitleBar_ == value)
        return;
    extendsContentIntoTitleBar_ = value;
    NotifyPresenter([&](Presenter& p) { p.OnWindowTitleBarChanged(*this); });
}

rt::HRESULT Window::get_WindowHandle(win32::HWND* hwnd) noexcept {
    if (!hwnd)
        return rt::E_POINTER;
    *hwnd = hwnd_;
    return rt::S_OK;
}

rt::com_ptr<rt::IInspectable> Window::Sender() {
    return rt::com_ptr<IWindow>(get_strong()).as<rt::IInspectable>();
}

win32::LRESULT Window::WindowProcedure(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                                       win32::LPARAM lParam) {
    // Once the user data is 0 (after Close or during destruction), WM_CLOSE falls through to
    // DefWindowProcW.
    if (message == win32::WM_CLOSE) {
        // Closing from outside (the presenter's close button, a WM_CLOSE sent by
        // another thread) goes through Close, so Closed handlers run first.
        if (auto* window =
                reinterpret_cast<Window*>(win32::GetWindowLongPtrW(hwnd, win32::GWLP_USERDATA))) {
            window->Close();
            return 0;
        }
    }
    return win32::DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace xaml
