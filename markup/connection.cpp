/*
 * Wires the numbered elements that the markup loader builds to the main window.
 * ConnectWindowEvents finds an element's row in kEventRows and runs that row's wire function,
 * which subscribes one delegate to the element's event. MakeBindingConnector makes the bindings
 * wrapper for the window itself or for an item-template root. Each delegate captures only a weak
 * reference to the window; when the event fires, it resolves the window and calls the member
 * pointer fixed by its template instantiation. To wire one more element, add a row that pairs its
 * id with a wire template of the right element kind.
 */
#include "markup/connection.h"

#include "markup/connection_ids.h"
#include "markup/item_template_bindings.h"
#include "markup/main_window_bindings.h"
#include "markup/main_window_handlers.h"

#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/flyouts.h"
#include "xaml/list_view.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/text_controls.h"
#include "xaml/window.h"

namespace markup {
namespace {

using WindowRef = rt::weak_ref<IMainWindow>;
using H = MainWindowHandlers;
using Id = ConnectionId;

// Calls `call` with the window's handlers while the window lives; nothing once it is gone.
template <typename F> void WithWindow(const WindowRef& window, F&& call) {
    // The strong pointer lives only for this statement, so the window cannot be destroyed while
    // the handler runs. The handler reaches MainWindowHandlers through the implementation object,
    // not through the IMainWindow interface.
    if (rt::com_ptr<IMainWindow> strong = window.get())
        if (H* handlers = rt::get_self<H>(strong))
            call(*handlers);
}

// How each kind of element reaches its handler.
template <void (H::*Handler)()> void WindowClosed(const Object& target, const WindowRef& window) {
    // The window is the target itself, so it is cast with as<> rather than ElementAs. Closed
    // carries no data the handler needs, so its arguments are dropped.
    target.as<xaml::IWindow>()->Closed(xaml::WindowClosedEventHandler(
        [window](const Object&, const rt::com_ptr<xaml::WindowEventArgs>&) {
            // Only the weak reference is copied into the delegate, so the subscription does not
            // keep the window alive.
            WithWindow(window, [](H& h) { (h.*Handler)(); });
        }));
}

// The handler receives the invoked-item arguments so that it can tell which navigation item was
// chosen.
template <void (H::*Handler)(const rt::com_ptr<xaml::NavigationViewItemInvokedEventArgs>&)>
void ItemInvoked(const Object& target, const WindowRef& window) {
    ElementAs<xaml::NavigationView>(target)->ItemInvoked(
        xaml::NavigationViewItemInvokedEventHandler(
            [window](const rt::com_ptr<xaml::NavigationView>&,
                     const rt::com_ptr<xaml::NavigationViewItemInvokedEventArgs>& args) {
                // args is captured by reference; WithWindow calls synchronously, so the reference
                // is used only within this event invocation.
                WithWindow(window, [&](H& h) { (h.*Handler)(args); });
            }));
}

// All three dialogs (Input1, YesNo1 and Info1) share this wiring and the same handler, which gets
// no arguments.
template <void (H::*Handler)()>
void PrimaryButtonClick(const Object& target, const WindowRef& window) {
    // A target that ElementAs cannot treat as a ContentDialog fails here, before any subscription
    // is made.
    ElementAs<xaml::ContentDialog>(target)->PrimaryButtonClick(
        xaml::ContentDialogButtonClickEventHandler(
            [window](const rt::com_ptr<xaml::ContentDialog>&,
                     const rt::com_ptr<xaml::ContentDialogButtonClickEventArgs>&) {
                WithWindow(window, [](H& h) { (h.*Handler)(); });
            }));
}

// The sender is passed through, so one handler type can serve several lists; the table gives each
// list its own handler.
template <void (H::*Handler)(const Object&, const rt::com_ptr<xaml::ItemClickEventArgs>&)>
void ItemClick(const Object& target, const WindowRef& window) {
    // ListViewBase covers every list used in the table (List1, List2 and List3).
    ElementAs<xaml::ListViewBase>(target)->ItemClick(xaml::ItemClickEventHandler(
        [window](const Object& sender, const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
            WithWindow(window, [&](H& h) { (h.*Handler)(sender, args); });
        }));
}

// The Click of a menu item (Element MenuFlyoutItem) or a button (Element ButtonBase).
template <typename Element, void (H::*Handler)()>
void Click(const Object& target, const WindowRef& window) {
    // Element picks the interface whose Click is subscribed: MenuFlyoutItem for menu items,
    // ButtonBase for buttons.
    ElementAs<Element>(target)->Click(xaml::RoutedEventHandler(
        [window](const Object&, const rt::com_ptr<xaml::RoutedEventArgs>&) {
            WithWindow(window, [](H& h) { (h.*Handler)(); });
        }));
}
// MenuClick and ButtonClick are function pointers to Click instantiations, which is why the table
// uses them without the & that the other rows need.
template <void (H::*Handler)()> constexpr auto MenuClick = &Click<xaml::MenuFlyoutItem, Handler>;
template <void (H::*Handler)()> constexpr auto ButtonClick = &Click<xaml::ButtonBase, Handler>;

// A menu item that passes its fixed number (a priority mode, a theme).
template <void (H::*Handler)(std::int32_t), std::int32_t Number>
void MenuClickWith(const Object& target, const WindowRef& window) {
    // The number is a template argument, so each menu item gets its own instantiation with no
    // captured state beyond the window. For example, PriorityLowMenuItem's click calls
    // SetFilePriority(1).
    ElementAs<xaml::MenuFlyoutItem>(target)->Click(xaml::RoutedEventHandler(
        [window](const Object&, const rt::com_ptr<xaml::RoutedEventArgs>&) {
            WithWindow(window, [](H& h) { (h.*Handler)(Number); });
        }));
}

// The tap arguments are passed on, so the handler can read details of the tap; ButtonStyle uses
// this form.
template <void (H::*Handler)(const Object&, const rt::com_ptr<xaml::TappedRoutedEventArgs>&)>
void TappedWithArgs(const Object& target, const WindowRef& window) {
    ElementAs<xaml::UIElement>(target)->Tapped(xaml::TappedEventHandler(
        [window](const Object& sender, const rt::com_ptr<xaml::TappedRoutedEventArgs>& args) {
            WithWindow(window, [&](H& h) { (h.*Handler)(sender, args); });
        }));
}

// This is the argument-free variant of Tapped, used by ButtonHide.
template <void (H::*Handler)()> void Tapped(const Object& target, const WindowRef& window) {
    ElementAs<xaml::UIElement>(target)->Tapped(xaml::TappedEventHandler(
        [window](const Object&, const rt::com_ptr<xaml::TappedRoutedEventArgs>&) {
            WithWindow(window, [](H& h) { (h.*Handler)(); });
        }));
}

// A filter box's TextChanged reaches the window's IMainWindow filter handler with the box and
// the event's arguments.
template <void (IMainWindow::*Handler)(const Object&,
                                       const rt::com_ptr<xaml::TextChangedEventArgs>&)>
void TextChanged(const Object& target, const WindowRef& window) {
    // The subscription goes through TextBox, even though the handler lives on IMainWindow rather
    // than MainWindowHandlers.
    ElementAs<xaml::TextBox>(target)->TextChanged(xaml::TextChangedEventHandler(
        [window](const Object& sender, const rt::com_ptr<xaml::TextChangedEventArgs>& args) {
            // Because the handler is an IMainWindow member, it is called on the interface pointer
            // itself and needs no get_self step.
            if (rt::com_ptr<IMainWindow> strong = window.get())
                ((*strong).*Handler)(sender, args);
        }));
}

// One wired element: the markup id it answers to and the function that subscribes that element's
// handler.
struct EventRow {
    ConnectionId id;
    // This pointer is a template instantiation chosen in kEventRows, so the event, element kind
    // and handler are all fixed at compile time.
    void (*wire)(const Object& target, const WindowRef& window);
};

// Every element whose events reach a handler of the window.
constexpr EventRow kEventRows[] = {
    {Id::Window, &WindowClosed<&H::OnClosed>},
    {Id::NavView, &ItemInvoked<&H::OnNavigationItemInvoked>},
    {Id::Input1, &PrimaryButtonClick<&H::OnDialogPrimaryButtonClick>},
    {Id::YesNo1, &PrimaryButtonClick<&H::OnDialogPrimaryButtonClick>},
    {Id::Info1, &PrimaryButtonClick<&H::OnDialogPrimaryButtonClick>},
    {Id::FileFilter, &TextChanged<&IMainWindow::OnFileFilterChanged>},
    {Id::List2, &ItemClick<&H::OnFileItemClick>},
    {Id::PriorityOffMenuItem, &MenuClickWith<&H::SetFilePriority, 0>},
    {Id::PriorityLowMenuItem, &MenuClickWith<&H::SetFilePriority, 1>},
    {Id::PriorityNormalMenuItem, &MenuClickWith<&H::SetFilePriority, 2>},
    {Id::PriorityHighMenuItem, &MenuClickWith<&H::SetFilePriority, 3>},
    {Id::SelectAllFilesMenuItem, MenuClick<&H::OnSelectAllFilesClick>},
    {Id::SelectNoFilesMenuItem, MenuClick<&H::OnSelectNoFilesClick>},
    {Id::TorrentFilter, &TextChanged<&IMainWindow::OnTorrentFilterChanged>},
    {Id::List1, &ItemClick<&H::OnTorrentItemClick>},
    {Id::List3, &ItemClick<&H::OnFolderItemClick>},
    {Id::TorrentDirectoryButton, ButtonClick<&H::OnTorrentDirectoryClick>},
    {Id::TCPPortButton, ButtonClick<&H::OnTcpPortClick>},
    {Id::AboutMenuItem, MenuClick<&H::OnAboutClick>},
    {Id::RegisterTorrentMenuItem, MenuClick<&H::OnRegisterTorrentClick>},
    {Id::RegisterMagnetMenuItem, MenuClick<&H::OnRegisterMagnetClick>},
    {Id::UnregisterTorrentMenuItem, MenuClick<&H::OnUnregisterTorrentClick>},
    {Id::UnregisterMagnetMenuItem, MenuClick<&H::OnUnregisterMagnetClick>},
    {Id::SelectCompletedMenuItem, MenuClick<&H::OnSelectCompletedClick>},
    {Id::SelectAllMenuItem, MenuClick<&H::OnSelectAllClick>},
    {Id::SelectNoneMenuItem, MenuClick<&H::OnSelectNoneClick>},
    {Id::PauseSelectedMenuItem, MenuClick<&H::OnPauseSelectedClick>},
    {Id::ResumeSelectedMenuItem, MenuClick<&H::OnResumeSelectedClick>},
    {Id::ViewSelectedMenuItem, MenuClick<&H::OnViewSelectedClick>},
    {Id::DeleteSelectedMenuItem, MenuClick<&H::OnDeleteSelectedClick>},
    {Id::OpenMenuItem, MenuClick<&H::OnOpenClick>},
    {Id::MagnetMenuItem, MenuClick<&H::OnMagnetClick>},
    {Id::SettingsMenuItem, MenuClick<&H::ShowSettingsPage>},
    {Id::ButtonStyle, &TappedWithArgs<&H::OnStyleTapped>},
    {Id::ButtonHide, &Tapped<&H::HideToTray>},
    {Id::DefaultThemeMenuItem, &MenuClickWith<&H::OnThemeClick, 0>},
    {Id::LightThemeMenuItem, &MenuClickWith<&H::OnThemeClick, 1>},
    {Id::DarkThemeMenuItem, &MenuClickWith<&H::OnThemeClick, 2>},
};

// The window's bindings: started by the window's first activation.
rt::com_ptr<XamlBindings> MakeWindowConnector(const Object& target) {
    // The bindings' data root is the window itself, not a data context.
    const rt::com_ptr<xaml::IWindow> window = target.as<xaml::IWindow>();
    const std::shared_ptr<XamlBindingsBase> bindings = MakeMainWindowBindings();
    bindings->SetDataRoot(target);
    auto wrapper = rt::make_self<XamlBindings>(bindings);
    // The window owns the wrapper; the handler holds it weakly, so that a wrapper the window
    // has replaced is never reached.
    rt::weak_ref<XamlBindings> weak = wrapper->get_weak();
    // This runs on each Activated event while the wrapper lives, and each run calls Initialize on
    // the current wrapper.
    window->Activated(xaml::WindowActivatedEventHandler(
        [weak](const Object&, const rt::com_ptr<xaml::WindowActivatedEventArgs>&) {
            if (rt::com_ptr<XamlBindings> strong = weak.get())
                strong->Initialize();
        }));
    // The caller receives the only strong reference made here; the delegate above holds only a
    // weak one.
    return wrapper;
}

// A realised template root's bindings: the root owns them.
rt::com_ptr<XamlBindings> MakeTemplateConnector(std::int32_t rootId,
                                                const rt::com_ptr<xaml::FrameworkElement>& root) {
    // A target that ElementAs turned into null yields no connector, and no bindings object is
    // made.
    if (!root)
        return nullptr;
    // rootId is always one of the three template roots here, because MakeBindingConnector switches
    // on it before calling.
    const std::shared_ptr<XamlBindingsBase> bindings = MakeItemTemplateBindings(rootId);
    // The data context seeds the bindings. Phase 0 of ProcessBindings later replaces this data
    // root with the list's item and removes the DataContextChanged subscription made below.
    bindings->SetDataRoot(root->DataContext());
    auto wrapper = rt::make_self<XamlBindings>(bindings);
    wrapper->SubscribeForDataContextChanged(root);
    // Registering the wrapper as both the extension and the component is what attaches it to the
    // root, so the root's lifetime decides the wrapper's.
    xaml::DataTemplate::SetExtensionInstance(root, wrapper.as<xaml::IDataTemplateExtension>());
    xaml::XamlBindingHelper::SetDataTemplateComponent(root,
                                                      wrapper.as<xaml::IDataTemplateComponent>());
    return wrapper;
}

} // namespace

// One entry per table row, in table order; each id appears in exactly one row, so the list has no
// duplicates.
std::vector<ConnectionId> ConnectionIdsWithEvents() {
    std::vector<ConnectionId> ids;
    for (const EventRow& row : kEventRows)
        ids.push_back(row.id);
    return ids;
}

// A null target wires nothing. Otherwise every row is scanned and the row whose number matches
// subscribes its handler; an id with no row adds nothing. For example, 37 (PriorityOffMenuItem)
// subscribes a click that calls SetFilePriority(0).
void ConnectWindowEvents(std::int32_t connectionId, const Object& target, const WindowRef& window) {
    if (!target)
        return;
    for (const EventRow& row : kEventRows)
        if (NumberOf(row.id) == connectionId)
            row.wire(target, window);
}

// NumberOf is constexpr, so the enum values work as case labels. For example, 1 gives the window
// connector, 4 a Grid root, and 18 or 23 a SelectorItem root; 2 (NavView) gives null.
rt::com_ptr<XamlBindings> MakeBindingConnector(std::int32_t connectionId, const Object& target) {
    switch (connectionId) {
    case NumberOf(Id::Window):
        return MakeWindowConnector(target);
    case NumberOf(Id::FolderEntryRoot):
        return MakeTemplateConnector(connectionId, ElementAs<xaml::Grid>(target));
    case NumberOf(Id::FileRowRoot):
    case NumberOf(Id::TorrentRowRoot):
        // FileRowRoot and TorrentRowRoot are ListViewItems in the markup, so the shared
        // SelectorItem view fits both.
        return MakeTemplateConnector(connectionId, ElementAs<xaml::SelectorItem>(target));
    default:
        return nullptr;
    }
}

} // namespace markup
