/*
 * Keeps at most one flyout open, recorded in a process-wide weak slot. ShowAt hides any other open
 * flyout, records its target weakly, fills the slot and tells the presenter, raising Opened only
 * when the flyout goes from closed to open. Hide reverses these steps and raises Closed. The menu
 * classes own item collections built with themselves as owner, detach them in their destructors,
 * and report those items as logical children.
 */
#include "xaml/flyouts.h"

#include "xaml/presenter.h"

namespace xaml {

namespace {
rt::weak_ref<FlyoutBase>& OpenFlyoutSlot() {
    // Weak, so the slot never keeps a flyout alive; get() answers null once that flyout is gone.
    static rt::weak_ref<FlyoutBase> open;
    return open;
}
} // namespace

void FlyoutBase::SetAttachedFlyout(const rt::com_ptr<FrameworkElement>& element,
                                   const rt::com_ptr<FlyoutBase>& value) {
    SetAttachedObject(element.get(), AttachedFlyoutProperty(), value);
}

rt::com_ptr<FlyoutBase>
FlyoutBase::GetAttachedFlyout(const rt::com_ptr<FrameworkElement>& element) {
    return GetAttachedObject<FlyoutBase>(element.get(), AttachedFlyoutProperty());
}

void FlyoutBase::ShowAttachedFlyout(const rt::com_ptr<FrameworkElement>& element) {
    if (auto flyout = GetAttachedFlyout(element))
        flyout->ShowAt(element);
}

rt::com_ptr<FlyoutBase> FlyoutBase::OpenFlyout() {
    return OpenFlyoutSlot().get();
}

void FlyoutBase::ShowAt(const rt::com_ptr<FrameworkElement>& placementTarget) {
    // The identity test lets an open flyout be shown again at a new target without hiding itself.
    // Opened is then not raised a second time, but the presenter is told again.
    if (auto open = OpenFlyout(); open && open.get() != this)
        open->Hide();
    target_ = rt::weak_ref<FrameworkElement>(placementTarget);
    const bool wasOpen = std::exchange(isOpen_, true);
    OpenFlyoutSlot() = rt::weak_ref<FlyoutBase>(get_strong());
    NotifyPresenter([&](Presenter& p) { p.OnFlyoutShown(*this, placementTarget.get()); });
    if (!wasOpen)
        opened_(AsInspectable(), rt::com_ptr<rt::IInspectable>());
}

void FlyoutBase::Hide() {
    if (!isOpen_)
        return;
    // Closed handlers may release the last reference to this flyout; the strong reference keeps it
    // alive until Hide returns.
    auto keepAlive = get_strong();
    isOpen_ = false;
    // The slot is cleared only if it still names this flyout, so hiding a stale one leaves the
    // current one recorded.
    if (OpenFlyout().get() == this)
        OpenFlyoutSlot() = rt::weak_ref<FlyoutBase>();
    NotifyPresenter([&](Presenter& p) { p.OnFlyoutHidden(*this); });
    closed_(AsInspectable(), rt::com_ptr<rt::IInspectable>());
}

MenuFlyout::MenuFlyout() : items_(rt::make_self<MenuFlyoutItems>(this)) {}
MenuFlyout::~MenuFlyout() {
    // The collection can outlive the menu through Items(), so the items' parent links to it are
    // cut here.
    items_->DetachOwner();
}

void MenuFlyout::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    items_->VisitChildren(visit);
}

void MenuFlyoutItem::Invoke() {
    if (!IsEnabled())
        return;
    auto keepAlive = get_strong();
    // Whichever flyout is open closes, not only the one holding this item, and it closes before
    // Click, so a handler that opens a flyout leaves it open.
    if (auto open = FlyoutBase::OpenFlyout())
        open->Hide();
    auto sender = AsInspectable();
    click_(sender, rt::make_self<RoutedEventArgs>(sender));
}

MenuBar::MenuBar() : items_(rt::make_self<MenuBarItems>(this)) {}
MenuBar::~MenuBar() {
    items_->DetachOwner();
}

void MenuBar::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    // The Control's own logical children are visited first, then the menus.
    Control::ForEachLogicalChild(visit);
    items_->VisitChildren(visit);
}

MenuBarItem::MenuBarItem() : items_(rt::make_self<MenuFlyoutItems>(this)) {}
MenuBarItem::~MenuBarItem() {
    items_->DetachOwner();
}

void MenuBarItem::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Control::ForEachLogicalChild(visit);
    items_->VisitChildren(visit);
}

} // namespace xaml
