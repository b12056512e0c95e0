// The element connection of the window's own markup: every element event reaches its handler
// through a delegate that holds the window only weakly, ids without events or fields add
// nothing, and only the window and the item templates' roots open a binding scope.
#include "recording_window.h"

#include "markup/bindings.h"
#include "markup/connection_ids.h"

#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/flyouts.h"
#include "xaml/list_view.h"
#include "xaml/navigation_view.h"

#include <algorithm>
#include <functional>

namespace windowtest {
namespace {

using Connection = RecordingWindowTest;
using Handled = std::vector<std::string>;
using Id = markup::ConnectionId;

// Raises the menu item's Invoke, the way a user choosing it from its flyout would.
void Click(const Object& target) {
    target.as<xaml::MenuFlyoutItem>()->Invoke();
}
// Goes through ButtonBase, so this one helper serves every button kind in the cases.
void Press(const Object& target) {
    target.as<xaml::ButtonBase>()->PerformClick();
}
// Raises Tapped with fresh event args on any UI element. For a navigation item, the expected log
// is the item's own handler followed by the view's item-invoked handler.
void Tap(const Object& target) {
    target.as<xaml::UIElement>()->RaiseTapped(rt::make_self<xaml::TappedRoutedEventArgs>());
}
// The dialog is shown before its primary button is pressed, so the press acts on an open dialog.
// Every dialog case expects the same primary-button handler.
void PressOk(const Object& target) {
    const auto dialog = target.as<xaml::ContentDialog>();
    dialog->ShowAsync();
    dialog->PressPrimaryButton();
}
// A click on the first item of a list that shows plain texts.
void ClickFirstRow(const Object& target) {
    // Clearing the template lets the list show the boxed string as it is. The click then needs no
    // realised template row, and one helper works for all three lists whatever item kind their
    // templates expect.
    const auto list = target.as<xaml::ListView>();
    list->ItemTemplate(nullptr);
    list->ItemsSource(rt::single_threaded_observable_vector<rt::com_ptr<rt::IInspectable>>(
        {rt::box_value(rt::hstring(u"row"))}));
    // Index 0 is the only item the source above holds.
    list->ClickItem(0);
}

// Each case compares the whole handler log. An event that reaches an extra handler, a wrong one,
// or none fails its case.
TEST_F(Connection, EveryElementEventReachesItsHandler) {
    // A ConnectionId, the function that raises its element's event, and the exact handler log
    // expected, in order.
    struct Case {
        Id id;
        void (*raise)(const Object& target);
        Handled expected;
    };
    // Tapping a navigation item also invokes it in its navigation view.
    const Case cases[] = {
        {Id::Input1, &PressOk, {"OnDialogPrimaryButtonClick"}},
        {Id::YesNo1, &PressOk, {"OnDialogPrimaryButtonClick"}},
        {Id::Info1, &PressOk, {"OnDialogPrimaryButtonClick"}},
        {Id::List2, &ClickFirstRow, {"OnFileItemClick"}},
        {Id::PriorityOffMenuItem, &Click, {"SetFilePriority 0"}},
        {Id::PriorityLowMenuItem, &Click, {"SetFilePriority 1"}},
        {Id::PriorityNormalMenuItem, &Click, {"SetFilePriority 2"}},
        {Id::PriorityHighMenuItem, &Click, {"SetFilePriority 3"}},
        {Id::SelectAllFilesMenuItem, &Click, {"OnSelectAllFilesClick"}},
        {Id::SelectNoFilesMenuItem, &Click, {"OnSelectNoFilesClick"}},
        {Id::List1, &ClickFirstRow, {"OnTorrentItemClick"}},
        {Id::List3, &ClickFirstRow, {"OnFolderItemClick"}},
        {Id::TorrentDirectoryButton, &Press, {"OnTorrentDirectoryClick"}},
        {Id::TCPPortButton, &Press, {"OnTcpPortClick"}},
        {Id::AboutMenuItem, &Click, {"OnAboutClick"}},
        {Id::RegisterTorrentMenuItem, &Click, {"OnRegisterTorrentClick"}},
        {Id::RegisterMagnetMenuItem, &Click, {"OnRegisterMagnetClick"}},
        {Id::UnregisterTorrentMenuItem, &Click, {"OnUnregisterTorrentClick"}},
        {Id::UnregisterMagnetMenuItem, &Click, {"OnUnregisterMagnetClick"}},
        {Id::SelectCompletedMenuItem, &Click, {"OnSelectCompletedClick"}},
        {Id::SelectAllMenuItem, &Click, {"OnSelectAllClick"}},
        {Id::SelectNoneMenuItem, &Click, {"OnSelectNoneClick"}},
        {Id::PauseSelectedMenuItem, &Click, {"OnPauseSelectedClick"}},
        {Id::ResumeSelectedMenuItem, &Click, {"OnResumeSelectedClick"}},
        {Id::ViewSelectedMenuItem, &Click, {"OnViewSelectedClick"}},
        {Id::DeleteSelectedMenuItem, &Click, {"OnDeleteSelectedClick"}},
        {Id::OpenMenuItem, &Click, {"OnOpenClick"}},
        {Id::MagnetMenuItem, &Click, {"OnMagnetClick"}},
        {Id::SettingsMenuItem, &Click, {"ShowSettingsPage"}},
        {Id::ButtonStyle, &Tap, {"OnStyleTapped", "OnNavigationItemInvoked"}},
        {Id::ButtonHide, &Tap, {"HideToTray", "OnNavigationItemInvoked"}},
        {Id::DefaultThemeMenuItem, &Click, {"OnThemeClick 0"}},
        {Id::LightThemeMenuItem, &Click, {"OnThemeClick 1"}},
        {Id::DarkThemeMenuItem, &Click, {"OnThemeClick 2"}},
    };
    // The log is cleared before each case so only that case's handlers are compared. On failure
    // the element's number is streamed to name the case.
    for (const Case& c : cases) {
        window->handled.clear();
        c.raise(Element<rt::IInspectable>(markup::NumberOf(c.id)));
        EXPECT_EQ(window->handled, c.expected) << markup::NumberOf(c.id);
    }

    // ButtonFolders has no case above. Invoking it through the navigation view reaches only the
    // view's handler.
    window->handled.clear();
    window->NavView()->InvokeItem(window->ButtonFolders());
    EXPECT_EQ(window->handled, Handled{"OnNavigationItemInvoked"});

    // The window's own Closed event, last: it closes the window for good.
    window->handled.clear();
    window->Close();
    EXPECT_EQ(window->handled, Handled{"OnClosed"});
}

// Both elements are fetched while the window still exists. The test then drops the fixture's
// reference.
TEST_F(Connection, AnEventAfterTheWindowIsGoneDoesNothing) {
    const auto about = Element<xaml::MenuFlyoutItem>(56);
    const auto list = Element<xaml::ListView>(44);
    // The weak reference shows whether anything else still holds the window once the fixture lets
    // go.
    const rt::weak_ref<TestWindow> weak = window->get_weak();
    window = nullptr;
    ASSERT_FALSE(weak.get()) << "the elements' handlers do not keep the window alive";
    // Raising events now must not throw. Each delegate finds its weak window gone and does
    // nothing.
    EXPECT_NO_THROW(about->Invoke());
    EXPECT_NO_THROW(ClickFirstRow(list.as<rt::IInspectable>()));
}

TEST_F(Connection, OnlyTheWindowAndTheTemplateRootsOpenABindingScope) {
    // Every numbered element of the window's scope was offered; the window's own scope is the
    // one that answered.
    for (std::int32_t id = 1; id <= 81; ++id) {
        // These three id ranges are treated as template elements. They belong to the templates'
        // scopes, so the window's scope is never offered them.
        const bool inTemplate =
            (id >= 4 && id <= 7) || (id >= 18 && id <= 21) || (id >= 23 && id <= 27);
        // Counts log entries for this exact id. A duplicate offer counts 2 and fails, as does a
        // missing one counting 0.
        const auto offered = std::count(window->log->begin(), window->log->end(),
                                        "GetBindingConnector " + std::to_string(id));
        EXPECT_EQ(offered, inTemplate ? 0 : 1) << id;
    }
    ASSERT_TRUE(window->Bindings());
    // The bindings wrapper itself answers no connector for id 1, so scopes do not nest below the
    // window.
    EXPECT_FALSE(window->Bindings()->GetBindingConnector(1, window.as<rt::IInspectable>()))
        << "a wrapper opens no further scope";
    const auto connector = window.as<xaml::IComponentConnector>();
    // A sample of ids, including 0 and 82 just outside the 1–81 range. The window hands out no
    // connector for any of them, whatever element is passed.
    for (std::int32_t id : {2, 3, 17, 22, 29, 30, 44, 0, 82})
        EXPECT_FALSE(connector->GetBindingConnector(id, Element<rt::IInspectable>(28))) << id;

    // A realised row of each template: its root owns its bindings as the data-template
    // component and extension, one wrapper reporting the extension's name.
    for (const auto& list : {window->List1(), window->List2(), window->List3()}) {
        // Cleared per list, so the single GetBindingConnector entry counted below comes from
        // loading this template alone.
        window->log->clear();
        const auto root = list->ItemTemplate()->LoadContent();
        ASSERT_TRUE(root);
        const auto component = xaml::XamlBindingHelper::GetDataTemplateComponent(root);
        const auto extension =
            xaml::DataTemplate::GetExtensionInstance(root.as<xaml::FrameworkElement>());
        ASSERT_TRUE(component && extension);
        // The data-template component and the extension are one object, reached two ways.
        EXPECT_TRUE(rt::same_object(component, extension));
        EXPECT_EQ(rt::get_class_name(component.get()), u"Microsoft.UI.Xaml.IDataTemplateExtension");
        const std::vector<rt::guid> interfaces = {xaml::IDataTemplateExtension::iid,
                                                  xaml::IComponentConnector::iid,
                                                  xaml::IDataTemplateComponent::iid};
        // The interface list is compared exactly and in order, so an extra or missing interface
        // fails.
        EXPECT_EQ(rt::get_interfaces(component.get()), interfaces);
        EXPECT_EQ(std::count_if(window->log->begin(), window->log->end(),
                                [](const std::string& entry) {
                                    return entry.starts_with("GetBindingConnector");
                                }),
                  1)
            << "only the template's root asks";
    }
}

} // namespace
} // namespace windowtest
