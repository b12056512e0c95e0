#include "xaml/flyouts.h"

#include "xaml/presenter.h"

namespace xaml {

namespace {
rt::weak_ref<FlyoutBase>& OpenFlyoutSlot() {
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
    if (auto open = OpenFlyout(); open && open.get() != this)
        open->Hide();
    m_target = placementTarget;
    const bool wasOpen = std::exchange(m_isOpen, true);
    OpenFlyoutSlot() = rt::weak_ref<FlyoutBase>(get_strong());
    NotifyPresenter([&](Presenter& p) { p.OnFlyoutShown(*this, m_target.get()); });
    if (!wasOpen)
        m_opened(AsInspectable(), rt::com_ptr<rt::IInspectable>());
}

void FlyoutBase::Hide() {
    if (!m_isOpen)
        return;
    auto keepAlive = get_strong();
    m_isOpen = false;
    if (OpenFlyout().get() == this)
        OpenFlyoutSlot() = rt::weak_ref<FlyoutBase>();
    NotifyPresenter([&](Presenter& p) { p.OnFlyoutHidden(*this); });
    m_closed(AsInspectable(), rt::com_ptr<rt::IInspectable>());
}

MenuFlyout::MenuFlyout() : m_items(rt::make_self<MenuFlyoutItems>(this)) {}
MenuFlyout::~MenuFlyout() {
    m_items->DetachOwner();
}

void MenuFlyout::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    m_items->VisitChildren(visit);
}

void MenuFlyoutItem::Invoke() {
    if (!IsEnabled())
        return;
    auto keepAlive = get_strong();
    if (auto open = FlyoutBase::OpenFlyout())
        open->Hide();
    auto sender = AsInspectable();
    m_click(sender, rt::make_self<RoutedEventArgs>(sender));
}

MenuBar::MenuBar() : m_items(rt::make_self<MenuBarItems>(this)) {}
MenuBar::~MenuBar() {
    m_items->DetachOwner();
}

void MenuBar::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Control::ForEachLogicalChild(visit);
    m_items->VisitChildren(visit);
}

MenuBarItem::MenuBarItem() : m_items(rt::make_self<MenuFlyoutItems>(this)) {}
MenuBarItem::~MenuBarItem() {
    m_items->DetachOwner();
}

void MenuBarItem::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Control::ForEachLogicalChild(visit);
    m_items->VisitChildren(visit);
}

} // namespace xaml
