// The presenter hook: what a front end (the Qt presenter) needs to hear from the
// element model to draw it. Every method has an empty default, so a presenter
// overrides only what it shows. Calls arrive on the UI thread, after the model
// has changed.
#pragma once

#include "rt/collections.h"
#include "rt/rt.h"

#include <memory>

namespace xaml {

class Window;
class DependencyObject;
class DependencyProperty;
class UIElement;
class ContentDialog;
class FlyoutBase;
class FrameworkElement;
class AppNotification;

class Presenter {
  public:
    virtual ~Presenter() = default;

    // Window life: made visible and activated, content replaced, title-bar mode
    // changed, closed for good.
    virtual void OnWindowActivated(Window&) {}
    virtual void OnWindowContentChanged(Window&) {}
    virtual void OnWindowTitleBarChanged(Window&) {}
    virtual void OnWindowClosed(Window&) {}

    // An element gained or lost a child (content, a list's realised items, or
    // any change that is easiest redrawn whole).
    virtual void OnTreeChanged(DependencyObject& /*parent*/) {}
    // One of an object's child collections changed: one child inserted, removed
    // or replaced at `index`, or the whole collection replaced (Reset).
    // `collection` is the identity of the collection object, so a presenter can
    // tell the owner's collections apart. By default the owner is redrawn.
    virtual void OnChildrenChanged(DependencyObject& owner, const void* /*collection*/,
                                   rt::CollectionChange /*change*/, std::uint32_t /*index*/) {
        OnTreeChanged(owner);
    }
    // A dependency property of an object took a new effective value.
    virtual void OnPropertyChanged(DependencyObject&, const DependencyProperty&) {}
    // A layout pass was asked for (UpdateLayout).
    virtual void OnLayoutRequested(UIElement&) {}
    // The cursor an element asks for over itself changed.
    virtual void OnCursorChanged(UIElement&) {}
    // An element's rendering was held back or resumed (phased item rendering).
    virtual void OnRenderingSuspendedChanged(UIElement&) {}
    // The phases of a list's new rows run in one go between these two calls: an element held
    // back and resumed again within them shows as it did, so a presenter may wait for the end
    // to show or hide what changed. The calls nest.
    virtual void OnRenderingBatchBegun() {}
    virtual void OnRenderingBatchEnded() {}

    // A content dialog opened or closed.
    virtual void OnDialogShown(ContentDialog&) {}
    virtual void OnDialogHidden(ContentDialog&) {}
    // A flyout opened at an element, or closed.
    virtual void OnFlyoutShown(FlyoutBase&, FrameworkElement* /*placementTarget*/) {}
    virtual void OnFlyoutHidden(FlyoutBase&) {}
};

// Installs the presenter (null removes it) and returns the previous one.
std::shared_ptr<Presenter> SetPresenter(std::shared_ptr<Presenter> presenter);
// The installed presenter, or null.
std::shared_ptr<Presenter> CurrentPresenter();

// Calls `f` with the installed presenter, if there is one.
template <typename F> void NotifyPresenter(F&& f) {
    if (auto presenter = CurrentPresenter())
        f(*presenter);
}

} // namespace xaml
