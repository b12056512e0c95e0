// The top-level window: its content, activation, closing, title-bar mode, the
// native window handle that window messages reach (win32/window.h) and the
// dispatcher queue of the thread that made it.
#pragma once

#include "xaml/interface_macros.h"

#include "win32/types.h"
#include "xaml/dispatcher_queue.h"
#include "xaml/input.h"

#include "rt/rt.h"

namespace xaml {

class UIElement;

enum class WindowActivationState : std::int32_t {
    CodeActivated = 0,
    Deactivated = 1,
    PointerActivated = 2,
};

XAML_NAMED_INTERFACE(IWindowActivatedEventArgs, "Microsoft.UI.Xaml.IWindowActivatedEventArgs")

class WindowActivatedEventArgs final
    : public rt::implements<WindowActivatedEventArgs, IWindowActivatedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.WindowActivatedEventArgs";
    explicit WindowActivatedEventArgs(xaml::WindowActivationState state) : state_(state) {}
    xaml::WindowActivationState WindowActivationState() const { return state_; }
    bool Handled() const { return handled_; }
    void Handled(bool value) { handled_ = value; }

  private:
    xaml::WindowActivationState state_;
    bool handled_ = false;
};

XAML_NAMED_INTERFACE(IWindowEventArgs, "Microsoft.UI.Xaml.IWindowEventArgs")

class WindowEventArgs final : public rt::implements<WindowEventArgs, IWindowEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.WindowEventArgs";
    // A Closed handler that sets Handled keeps the window open.
    bool Handled() const { return handled_; }
    void Handled(bool value) { handled_ = value; }

  private:
    bool handled_ = false;
};

using WindowActivatedEventHandler =
    rt::TypedEventHandler<rt::com_ptr<rt::IInspectable>, rt::com_ptr<WindowActivatedEventArgs>>;
using WindowClosedEventHandler =
    rt::TypedEventHandler<rt::com_ptr<rt::IInspectable>, rt::com_ptr<WindowEventArgs>>;

struct IWindow : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("Microsoft.UI.Xaml.IWindow");
    static constexpr std::u16string_view interface_name = u"Microsoft.UI.Xaml.IWindow";

    virtual rt::com_ptr<UIElement> Content() = 0;
    virtual void Content(const rt::com_ptr<UIElement>& value) = 0;
    virtual rt::hstring Title() = 0;
    virtual void Title(const rt::hstring& value) = 0;
    // Shows the window (the first time) and raises Activated.
    virtual void Activate() = 0;
    // Raises Closed; unless a handler marks it handled, the window closes for good.
    virtual void Close() = 0;
    virtual bool ExtendsContentIntoTitleBar() = 0;
    virtual void ExtendsContentIntoTitleBar(bool value) = 0;
    // The queue of the thread that made the window.
    virtual rt::com_ptr<xaml::DispatcherQueue> DispatcherQueue() = 0;

    virtual rt::event_token Activated(const WindowActivatedEventHandler& handler) = 0;
    virtual void Activated(rt::event_token token) noexcept = 0;
    virtual rt::event_token Closed(const WindowClosedEventHandler& handler) = 0;
    virtual void Closed(rt::event_token token) noexcept = 0;

  protected:
    ~IWindow() = default;
};

// The native handle behind a window (an interface of COM style).
struct IWindowNative : rt::IUnknown {
    static constexpr rt::guid iid{"EECDBF0E-BAE9-4CB6-A68E-9598E1CB57BB"};
    virtual rt::HRESULT get_WindowHandle(win32::HWND* hwnd) noexcept = 0;

  protected:
    ~IWindowNative() = default;
};

class Window : public rt::implements<Window, IWindow, IWindowNative> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Window";

    // Made on the UI thread: the window belongs to the calling thread, and so do
    // its native window and dispatcher queue. Its members other than the queue and
    // the native handle check that they are called there (win32/owner_thread.h).
    Window();
    ~Window() override;

    rt::com_ptr<UIElement> Content() override;
    void Content(const rt::com_ptr<UIElement>& value) override;
    rt::hstring Title() override { return title_; }
    void Title(const rt::hstring& value) override { title_ = value; }
    void Activate() override;
    void Close() override;
    bool ExtendsContentIntoTitleBar() override { return extendsContentIntoTitleBar_; }
    void ExtendsContentIntoTitleBar(bool value) override;
    rt::com_ptr<xaml::DispatcherQueue> DispatcherQueue() override { return dispatcherQueue_; }

    rt::event_token Activated(const WindowActivatedEventHandler& handler) override {
        return activated_.add(handler);
    }
    void Activated(rt::event_token token) noexcept override { activated_.remove(token); }
    rt::event_token Closed(const WindowClosedEventHandler& handler) override {
        return closed_.add(handler);
    }
    void Closed(rt::event_token token) noexcept override { closed_.remove(token); }

    rt::HRESULT get_WindowHandle(win32::HWND* hwnd) noexcept override;

    // For the presenter: the user focused or left the window.
    void RaiseActivated(WindowActivationState state);
    win32::HWND WindowHandle() const { return hwnd_; }
    // The size of the window's content area (set by the presenter; the model's
    // layout uses it). A new size lays the content out again.
    xaml::Size ClientSize() const { return clientSize_; }
    void ClientSize(xaml::Size value);
    bool IsClosed() const { return closedForGood_; }

  private:
    static win32::LRESULT WindowProcedure(win32::HWND hwnd, win32::UINT message,
                                          win32::WPARAM wParam, win32::LPARAM lParam);
    rt::com_ptr<rt::IInspectable> Sender();

    win32::HWND hwnd_ = nullptr;
    rt::com_ptr<xaml::DispatcherQueue> dispatcherQueue_;
    rt::com_ptr<UIElement> content_;
    rt::hstring title_;
    xaml::Size clientSize_{1280, 800};
    bool extendsContentIntoTitleBar_ = false;
    bool everActivated_ = false;
    bool closedForGood_ = false;
    rt::event<WindowActivatedEventHandler> activated_;
    rt::event<WindowClosedEventHandler> closed_;
};

} // namespace xaml
