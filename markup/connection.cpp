#include "markup/connection.h"

#include "markup/item_template_bindings.h"
#include "markup/main_window_bindings.h"
#include "markup/main_window_handlers.h"

#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/flyouts.h"
#include "xaml/list_view.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/window.h"

namespace markup {
namespace {

using WindowRef = rt::weak_ref<IMainWindow>;
using H = MainWindowHandlers;

// Calls `call` with the window's handlers while the window lives; nothing once it is gone.
template <typename F> void WithWindow(const WindowRef& window, F&& call) {
    if (rt::com_ptr<IMainWindow> strong = window.get())
        if (H* handlers = rt::get_self<H>(strong))
            call(*handlers);
}

// How each kind of element reaches its handler.
template <void (H::*Handler)()> void WindowClosed(const Object& target, const WindowRef& window) {
    target.as<xaml::IWindow>()->Closed(xaml::WindowClosedEventHandler(
        [window](const Object&, const rt::com_ptr<xaml::WindowEventArgs>&) {
            WithWindow(window, [](H& h) { (h.*Handler)(); });
        }));
}

template <void (H::*Handler)(const rt::com_ptr<xaml::NavigationViewItemInvokedEventArgs>&)>
void ItemInvoked(const Object& target, const WindowRef& window) {
    ElementAs<xaml::NavigationView>(target)->ItemInvoked(
        xaml::NavigationViewItemInvokedEventHandler(
            [window](const rt::com_ptr<xaml::NavigationView>&,
                     const rt::com_ptr<xaml::NavigationViewItemInvokedEventArgs>& args) {
                WithWindow(window, [&](H& h) { (h.*Handler)(args); });
            }));
}

template <void (H::*Handler)()>
void PrimaryButtonClick(const Object& target, const WindowRef& window) {
    ElementAs<xaml::ContentDialog>(target)->PrimaryButtonClick(
        xaml::ContentDialogButtonClickEventHandler(
            [window](const rt::com_ptr<xaml::ContentDialog>&,
                     const rt::com_ptr<xaml::ContentDialogButtonClickEventArgs>&) {
                WithWindow(window, [](H& h) { (h.*Handler)(); });
            }));
}

template <void (H::*Handler)(const Object&, const rt::com_ptr<xaml::ItemClickEventArgs>&)>
void ItemClick(const Object& target, const WindowRef& window) {
    ElementAs<xaml::ListViewBase>(target)->ItemClick(xaml::ItemClickEventHandler(
        [window](const Object& sender, const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
            WithWindow(window, [&](H& h) { (h.*Handler)(sender, args); });
        }));
}

// The Click of a menu item (Element MenuFlyoutItem) or a button (Element ButtonBase).
template <typename Element, void (H::*Handler)()>
void Click(const Object& target, const WindowRef& window) {
    ElementAs<Element>(target)->Click(xaml::RoutedEventHandler(
        [window](const Object&, const rt::com_ptr<xaml::RoutedEventArgs>&) {
            WithWindow(window, [](H& h) { (h.*Handler)(); });
        }));
}
template <void (H::*Handler)()> constexpr auto MenuClick = &Click<xaml::MenuFlyoutItem, Handler>;
template <void (H::*Handler)()> constexpr auto ButtonClick = &Click<xaml::ButtonBase, Handler>;

// A menu item that passes its fixed number (a priority mode, a theme).
template <void (H::*Handler)(std::int32_t), std::int32_t Number>
void MenuClickWith(const Object& target, const WindowRef& window) {
    ElementAs<xaml::MenuFlyoutItem>(target)->Click(xaml::RoutedEventHandler(
        [window](const Object&, const rt::com_ptr<xaml::RoutedEventArgs>&) {
            WithWindow(window, [](H& h) { (h.*Handler)(Number); });
        }));
}

template <void (H::*Handler)(const Object&, const rt::com_ptr<xaml::TappedRoutedEventArgs>&)>
void TappedWithArgs(const Object& target, const WindowRef& window) {
    ElementAs<xaml::UIElement>(target)->Tapped(xaml::TappedEventHandler(
        [window](const Object& sender, const rt::com_ptr<xaml::TappedRoutedEventArgs>& args) {
            WithWindow(window, [&](H& h) { (h.*Handler)(sender, args); });
        }));
}

template <void (H::*Handler)()> void Tapped(const Object& target, const WindowRef& window) {
    ElementAs<xaml::UIElement>(target)->Tapped(xaml::TappedEventHandler(
        [window](const Object&, const rt::com_ptr<xaml::TappedRoutedEventArgs>&) {
            WithWindow(window, [](H& h) { (h.*Handler)(); });
        }));
}

struct EventRow {
    std::int32_t id;
    void (*wire)(const Object& target, const WindowRef& window);
};

// The elements whose events reach a handler, by ConnectionId.
constexpr EventRow kEventRows[] = {
    {1, &WindowClosed<&H::OnClosed>},
    {2, &ItemInvoked<&H::OnNavigationItemInvoked>},
    {11, &PrimaryButtonClick<&H::OnDialogPrimaryButtonClick>},
    {12, &PrimaryButtonClick<&H::OnDialogPrimaryButtonClick>},
    {13, &PrimaryButtonClick<&H::OnDialogPrimaryButtonClick>},
    {34, &ItemClick<&H::OnFileItemClick>},
    {37, &MenuClickWith<&H::SetFilePriority, 0>},
    {38, &MenuClickWith<&H::SetFilePriority, 1>},
    {39, &MenuClickWith<&H::SetFilePriority, 2>},
    {40, &MenuClickWith<&H::SetFilePriority, 3>},
    {41, MenuClick<&H::OnSelectAllFilesClick>},
    {42, MenuClick<&H::OnSelectNoFilesClick>},
    {44, &ItemClick<&H::OnTorrentItemClick>},
    {46, &ItemClick<&H::OnFolderItemClick>},
    {49, ButtonClick<&H::OnTorrentDirectoryClick>},
    {51, ButtonClick<&H::OnTcpPortClick>},
    {56, MenuClick<&H::OnAboutClick>},
    {57, MenuClick<&H::OnRegisterTorrentClick>},
    {58, MenuClick<&H::OnRegisterMagnetClick>},
    {59, MenuClick<&H::OnUnregisterTorrentClick>},
    {60, MenuClick<&H::OnUnregisterMagnetClick>},
    {61, MenuClick<&H::OnSelectCompletedClick>},
    {62, MenuClick<&H::OnSelectAllClick>},
    {63, MenuClick<&H::OnSelectNoneClick>},
    {64, MenuClick<&H::OnPauseSelectedClick>},
    {65, MenuClick<&H::OnResumeSelectedClick>},
    {66, MenuClick<&H::OnViewSelectedClick>},
    {67, MenuClick<&H::OnDeleteSelectedClick>},
    {68, MenuClick<&H::OnOpenClick>},
    {69, MenuClick<&H::OnMagnetClick>},
    {70, MenuClick<&H::ShowSettingsPage>},
    {77, &TappedWithArgs<&H::OnStyleTapped>},
    {78, &Tapped<&H::HideToTray>},
    {79, &MenuClickWith<&H::OnThemeClick, 0>},
    {80, &MenuClickWith<&H::OnThemeClick, 1>},
    {81, &MenuClickWith<&H::OnThemeClick, 2>},
};

// The window's bindings: started by the window's first activation.
rt::com_ptr<XamlBindings> MakeWindowConnector(const Object& target) {
    const rt::com_ptr<xaml::IWindow> window = target.as<xaml::IWindow>();
    const std::shared_ptr<XamlBindingsBase> bindings = MakeMainWindowBindings();
    bindings->SetDataRoot(target);
    auto wrapper = rt::make_self<XamlBindings>(bindings);
    // The window owns the wrapper; the handler holds it weakly, so that a wrapper the window
    // has replaced is never reached.
    rt::weak_ref<XamlBindings> weak = wrapper->get_weak();
    window->Activated(xaml::WindowActivatedEventHandler(
        [weak](const Object&, const rt::com_ptr<xaml::WindowActivatedEventArgs>&) {
            if (rt::com_ptr<XamlBindings> strong = weak.get())
                strong->Initialize();
        }));
    return wrapper;
}

// A realised template root's bindings: the root owns them.
rt::com_ptr<XamlBindings> MakeTemplateConnector(std::int32_t rootId,
                                                const rt::com_ptr<xaml::FrameworkElement>& root) {
    if (!root)
        return nullptr;
    const std::shared_ptr<XamlBindingsBase> bindings = MakeItemTemplateBindings(rootId);
    bindings->SetDataRoot(root->DataContext());
    auto wrapper = rt::make_self<XamlBindings>(bindings);
    wrapper->SubscribeForDataContextChanged(root);
    xaml::DataTemplate::SetExtensionInstance(root, wrapper.as<xaml::IDataTemplateExtension>());
    xaml::XamlBindingHelper::SetDataTemplateComponent(root,
                                                      wrapper.as<xaml::IDataTemplateComponent>());
    return wrapper;
}

} // namespace

void ConnectWindowEvents(std::int32_t connectionId, const Object& target, const WindowRef& window) {
    if (!target)
        return;
    for (const EventRow& row : kEventRows)
        if (row.id == connectionId)
            row.wire(target, window);
}

rt::com_ptr<XamlBindings> MakeBindingConnector(std::int32_t connectionId, const Object& target) {
    switch (connectionId) {
    case 1:
        return MakeWindowConnector(target);
    case 4:
        return MakeTemplateConnector(connectionId, ElementAs<xaml::Grid>(target));
    case 18:
    case 23:
        return MakeTemplateConnector(connectionId, ElementAs<xaml::SelectorItem>(target));
    default:
        return nullptr;
    }
}

} // namespace markup
