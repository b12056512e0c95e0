// A handler that fails while the tree changes: the change still reaches the
// whole tree, and the failure reaches the code that made the change.
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The member is built before and destroyed after each test body.
class FailingHandlerTest : public ::testing::Test {
  protected:
    testsupport::PrivateDesktopFolders runtimeFolder;
};

// Runs the change and returns the HRESULT of an hresult_error it throws, or S_OK if it returns
// normally. Other exception types pass through.
template <typename F> rt::HRESULT CodeOf(F&& change) {
    try {
        change();
    } catch (const rt::hresult_error& error) {
        return error.code();
    }
    return rt::S_OK;
}

TEST_F(FailingHandlerTest, AFailingLoadedHandlerStillLetsTheWholeTreeLoad) {
    auto window = rt::make_self<xaml::Window>();
    auto root = rt::make_self<xaml::Grid>();
    auto child = rt::make_self<xaml::Button>();
    root->Children()->Append(child);
    std::vector<std::string> loaded;
    root->Loaded(xaml::RoutedEventHandler([&](const auto&, const auto&) {
        loaded.push_back("root");
        rt::throw_hresult(rt::E_NOINTERFACE);
    }));
    child->Loaded(
        xaml::RoutedEventHandler([&](const auto&, const auto&) { loaded.push_back("child"); }));

    // The root's Loaded throws E_NOINTERFACE. The child's Loaded still runs after it, and the code
    // reaches the caller of Content().
    EXPECT_EQ(CodeOf([&] { window->Content(root); }), rt::E_NOINTERFACE);
    EXPECT_EQ(loaded, (std::vector<std::string>{"root", "child"}));
    EXPECT_TRUE(child->IsLive());

    // Leaving the tree is complete as well.
    root->Unloaded(xaml::RoutedEventHandler(
        [&](const auto&, const auto&) { rt::throw_hresult(rt::E_ILLEGAL_METHOD_CALL); }));
    // Clearing the content unloads the whole tree even though the root's Unloaded throws, and that
    // code reaches the caller.
    EXPECT_EQ(CodeOf([&] { window->Content(nullptr); }), rt::E_ILLEGAL_METHOD_CALL);
    EXPECT_FALSE(child->IsLive());
}

TEST_F(FailingHandlerTest, AFailingDataContextChangedHandlerStillPassesTheContextDown) {
    // What the handlers write to outlives the elements: the child hears its context go as the
    // panel releases it at the end.
    std::vector<rt::hstring> childSeen;
    int callbacks = 0;
    auto parent = rt::make_self<xaml::StackPanel>();
    auto child = rt::make_self<xaml::TextBlock>();
    parent->Children()->Append(child);
    // The parent's DataContextChanged throws. The test expects the new context still stored, the
    // property callback run once and the child told of "row".
    parent->DataContextChanged(xaml::DataContextChangedEventHandler(
        [](const auto&, const auto&) { rt::throw_hresult(rt::E_NOINTERFACE); }));
    child->DataContextChanged(xaml::DataContextChangedEventHandler(
        [&](const auto&, const rt::com_ptr<xaml::DataContextChangedEventArgs>& args) {
            // unbox_value_or gives "<null>" when the new value is not a string, as when the
            // context goes away.
            childSeen.push_back(rt::unbox_value_or<rt::hstring>(args->NewValue(), u"<null>"));
        }));
    parent->RegisterPropertyChangedCallback(
        xaml::FrameworkElement::DataContextProperty(),
        xaml::DependencyPropertyChangedCallback([&](const auto&, const auto&) { ++callbacks; }));

    EXPECT_EQ(CodeOf([&] { parent->DataContext(rt::box_value(u"row")); }), rt::E_NOINTERFACE);
    EXPECT_EQ(rt::unbox_value<rt::hstring>(parent->DataContext()), u"row");
    EXPECT_EQ(callbacks, 1) << "the property's callbacks still run";
    // Only "row" is seen here; the entry for the context going away comes later, when the panel
    // releases the child.
    EXPECT_EQ(childSeen, (std::vector<rt::hstring>{u"row"}));
}

TEST_F(FailingHandlerTest, AWindowGoingAwayWithAFailingUnloadedHandlerDoesNotEndTheProcess) {
    auto root = rt::make_self<xaml::Grid>();
    int unloaded = 0;
    root->Unloaded(xaml::RoutedEventHandler([&](const auto&, const auto&) {
        ++unloaded;
        rt::throw_hresult(rt::E_FAIL);
    }));
    {
        auto window = rt::make_self<xaml::Window>();
        window->Content(root);
        ASSERT_TRUE(root->IsLive());
    }
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(root->IsLive());
}

TEST_F(FailingHandlerTest, ARowWhoseLoadedHandlerFailsDoesNotKeepTheOtherRowsFromShowing) {
    auto window = rt::make_self<xaml::Window>();
    auto list = rt::make_self<xaml::ListView>();
    window->Content(list);
    // The rows are ListViewItems themselves, so the list uses them as their own containers, as
    // ContainerFromIndex(2) shows.
    auto rows = rt::single_threaded_observable_vector<rt::com_ptr<rt::IInspectable>>();
    std::vector<rt::com_ptr<xaml::ListViewItem>> items;
    for (int i = 0; i < 3; ++i) {
        auto item = rt::make_self<xaml::ListViewItem>();
        items.push_back(item);
        rows->Append(item.as<rt::IInspectable>());
    }
    items[0]->Loaded(xaml::RoutedEventHandler(
        [](const auto&, const auto&) { rt::throw_hresult(rt::E_NOINTERFACE); }));

    // Only the first item's Loaded fails. Every item is still realised and live, and the error
    // reaches the caller.
    EXPECT_EQ(CodeOf([&] { list->ItemsSource(rows.as<rt::IInspectable>()); }), rt::E_NOINTERFACE);
    for (const auto& item : items)
        EXPECT_TRUE(item->IsLive());
    EXPECT_TRUE(rt::same_object(list->ContainerFromIndex(2), items[2]));

    // A later change still finds the rows as they are.
    auto added = rt::make_self<xaml::ListViewItem>();
    // The list still follows the vector after the failed change, and realises the appended item at
    // index 3.
    rows->Append(added.as<rt::IInspectable>());
    EXPECT_TRUE(added->IsLive());
    EXPECT_TRUE(rt::same_object(list->ContainerFromIndex(3), added));
}

} // namespace
