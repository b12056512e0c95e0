// The Qt presenter: draws the xaml element model with Qt widgets and keeps both
// in step. Windows become top-level widgets, content dialogs modal dialogs over
// their window, flyouts pop-up menus; typed text, check states, choices, clicks
// and pointer input go back into the model. The window manager's close of a
// window closes it also while one of its dialogs is open.
#pragma once

#include "qt/blocked_close.h"
#include "qt/element_view.h"

#include "win32/window.h"
#include "xaml/presenter.h"
#include "xaml/window.h"

#include <QDialog>
#include <QMenu>
#include <QPointer>

#include <map>
#include <vector>

namespace qt {

class WindowWidget;

class QtPresenter final : public xaml::Presenter {
  public:
    QtPresenter();
    ~QtPresenter() override;

    void OnWindowActivated(xaml::Window& window) override;
    void OnWindowContentChanged(xaml::Window& window) override;
    void OnWindowTitleBarChanged(xaml::Window& window) override;
    void OnWindowClosed(xaml::Window& window) override;
    void OnTreeChanged(xaml::DependencyObject& parent) override;
    void OnChildrenChanged(xaml::DependencyObject& owner, const void* collection,
                           rt::CollectionChange change, std::uint32_t index) override;
    void OnPropertyChanged(xaml::DependencyObject& object,
                           const xaml::DependencyProperty& property) override;
    void OnCursorChanged(xaml::UIElement& element) override;
    void OnRenderingSuspendedChanged(xaml::UIElement& element) override;
    void OnRenderingBatchBegun() override;
    void OnRenderingBatchEnded() override;
    void OnDialogShown(xaml::ContentDialog& dialog) override;
    void OnDialogHidden(xaml::ContentDialog& dialog) override;
    void OnFlyoutShown(xaml::FlyoutBase& flyout, xaml::FrameworkElement* target) override;
    void OnFlyoutHidden(xaml::FlyoutBase& flyout) override;

    // From the native window layer: a show command or a title-bar wish.
    void ApplyShowCommand(win32::HWND hwnd, int command);
    void ApplyTitleBar(win32::HWND hwnd, bool dark);

    // For callers and tests: the widget that draws an element or a window.
    QWidget* WidgetOf(const xaml::DependencyObject& element) const;
    QWidget* WindowWidgetOf(const xaml::Window& window) const;
    QDialog* DialogOf(const xaml::ContentDialog& dialog) const;
    QMenu* OpenMenu() const { return menu_.data(); }
    ViewRegistry& Registry() { return registry_; }

    // The top-level palettes follow the desktop's colour scheme again.
    void RefreshDesktopTheme();
    // The desktop now prefers dark (or light) windows: those that follow it change.
    void FollowDesktopTheme(bool dark);

  private:
    WindowWidget* EnsureWindow(xaml::Window& window);
    void RebuildDialogContent(xaml::ContentDialog& dialog);
    // The window manager asks to close the native window `id`: when it is a window of ours that
    // an open dialog blocks, its dialogs close and then the window, as a close of the window
    // without a dialog does (true); otherwise Qt handles the request (false).
    bool CloseBlockedWindow(WId id);

    ViewRegistry registry_;
    // Within a rendering batch: how deep, and the views whose element's rendering changed
    // meanwhile (their visibility is brought in line at its end). Showing or hiding a widget in
    // a shown window lays its window out again and asks the X server where the pointer is.
    int renderingBatch_ = 0;
    std::vector<QPointer<ElementView>> renderingChanged_;
    std::map<const xaml::Window*, QPointer<WindowWidget>> windows_;
    std::map<const xaml::ContentDialog*, QPointer<QDialog>> dialogs_;
    QPointer<QMenu> menu_;
    const xaml::FlyoutBase* menuFlyout_ = nullptr;
    // The context of queued calls that use this presenter: they are dropped
    // when it goes.
    QObject queuedWork_;
    BlockedCloseFilter blockedClose_{[this](WId id) { return CloseBlockedWindow(id); }};
};

// Passes the native window layer's show commands and icons to the presenter.
class QtWindowPresenter final : public win32::WindowPresenter {
  public:
    explicit QtWindowPresenter(std::shared_ptr<QtPresenter> presenter)
        : presenter_(std::move(presenter)) {}
    void OnShowWindow(win32::HWND hwnd, int command) override;
    void OnIconChanged(win32::HWND hwnd, int index, win32::HICON icon) override;
    void OnWindowDestroyed(win32::HWND hwnd) override;

  private:
    std::shared_ptr<QtPresenter> presenter_;
};

} // namespace qt
