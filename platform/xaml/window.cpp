#include "xaml/window.h"

#include "win32/messages.h"
#include "win32/window.h"
#include "xaml/first_failure.h"
#include "xaml/presenter.h"
#include "xaml/ui_element.h"

namespace xaml {

Window::Window() : m_dispatcherQueue(DispatcherQueue::GetForCurrentThread()) {
    m_hwnd = win32::CreateNativeWindow(&Window::WindowProcedure,
                                       reinterpret_cast<win32::LONG_PTR>(this));
}

Window::~Window() {
    // A failing Unloaded handler has nobody to report to from here.
    if (m_content)
        FirstFailure().Run([&] { m_content->SetHostWindow(nullptr); });
    if (m_hwnd) {
        // The procedure must not reach this object any more.
        win32::SetWindowLongPtrW(m_hwnd, win32::GWLP_USERDATA, 0);
        win32::DestroyWindow(m_hwnd);
    }
}

rt::com_ptr<UIElement> Window::Content() {
    return m_content;
}

void Window::Content(const rt::com_ptr<UIElement>& value) {
    if (m_content == value)
        return;
    FirstFailure failure;
    if (auto old = std::exchange(m_content, value))
        failure.Run([&] { old->SetHostWindow(nullptr); });
    if (m_content)
        failure.Run([&] { m_content->SetHostWindow(this); });
    NotifyPresenter([&](Presenter& p) { p.OnWindowContentChanged(*this); });
    failure.Rethrow();
}

void Window::Activate() {
    if (m_closedForGood)
        return;
    if (!m_everActivated) {
        m_everActivated = true;
        if (m_hwnd && !win32::IsWindowVisible(m_hwnd))
            win32::ShowWindow(m_hwnd, win32::SW_SHOW);
    }
    // A shown window has a laid-out content (its elements know their sizes).
    if (m_content)
        m_content->UpdateLayout();
    NotifyPresenter([&](Presenter& p) { p.OnWindowActivated(*this); });
    RaiseActivated(WindowActivationState::CodeActivated);
}

void Window::ClientSize(xaml::Size value) {
    m_clientSize = value;
    if (m_content && m_everActivated)
        m_content->UpdateLayout();
}

void Window::RaiseActivated(WindowActivationState state) {
    m_activated(Sender(), rt::make_self<WindowActivatedEventArgs>(state));
}

void Window::Close() {
    if (m_closedForGood)
        return;
    auto keepAlive = get_strong();
    auto args = rt::make_self<WindowEventArgs>();
    m_closed(Sender(), args);
    if (args->Handled())
        return;
    m_closedForGood = true;
    // A closed window shows its tree no more.
    FirstFailure failure;
    if (m_content)
        failure.Run([&] { m_content->SetHostWindow(nullptr); });
    if (m_hwnd) {
        win32::HWND hwnd = std::exchange(m_hwnd, nullptr);
        win32::SetWindowLongPtrW(hwnd, win32::GWLP_USERDATA, 0);
        win32::DestroyWindow(hwnd);
    }
    NotifyPresenter([&](Presenter& p) { p.OnWindowClosed(*this); });
    failure.Rethrow();
}

void Window::ExtendsContentIntoTitleBar(bool value) {
    if (m_extendsContentIntoTitleBar == value)
        return;
    m_extendsContentIntoTitleBar = value;
    NotifyPresenter([&](Presenter& p) { p.OnWindowTitleBarChanged(*this); });
}

rt::HRESULT Window::get_WindowHandle(win32::HWND* hwnd) noexcept {
    if (!hwnd)
        return rt::E_POINTER;
    *hwnd = m_hwnd;
    return rt::S_OK;
}

rt::com_ptr<rt::IInspectable> Window::Sender() {
    return rt::com_ptr<IWindow>(get_strong()).as<rt::IInspectable>();
}

win32::LRESULT Window::WindowProcedure(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                                       win32::LPARAM lParam) {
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
