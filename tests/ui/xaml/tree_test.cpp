// Name scopes, inherited data context, the live tree and layout.
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Default-constructs a T and gives it a Name, so that FindName can look it up.
template <typename T> rt::com_ptr<T> Named(const char16_t* name) {
    auto element = rt::make_self<T>();
    element->Name(name);
    return element;
}

// An element that asks for a size of its own.
class Asking final : public rt::composes<Asking, xaml::FrameworkElement> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Test.Asking";
    // Ignores the available size and always asks for 40×10. An Auto column holding it must
    // therefore grow to 40.
    xaml::Size MeasureOverride(xaml::Size) override { return xaml::Size{40, 10}; }
};

// Each test gets its own private runtime folder.
class TreeTest : public ::testing::Test {
  protected:
    testsupport::PrivateDesktopFolders runtimeFolder;
};

// The outer scope holds root, panel, the outer "text", the dialog content and the flyout item. The
// template root starts a nested scope holding its own "text" and "innerOnly". Because "text" is in
// both scopes, where a lookup starts decides which element it finds.
TEST_F(TreeTest, FindNameStaysInsideTheNameScopeOfTheElement) {
    auto root = Named<xaml::Grid>(u"root");
    auto panel = Named<xaml::StackPanel>(u"panel");
    auto outerText = Named<xaml::TextBlock>(u"text");
    root->Children()->Append(panel);
    panel->Children()->Append(outerText);

    // A dialog and a flyout in the tree share the markup's scope.
    auto dialog = Named<xaml::ContentDialog>(u"dialog");
    auto dialogText = Named<xaml::TextBox>(u"dialogText");
    dialog->Content(dialogText->AsInspectable());
    panel->Children()->Append(dialog);
    auto flyout = rt::make_self<xaml::MenuFlyout>();
    flyout->Items()->Append(Named<xaml::MenuFlyoutItem>(u"flyoutItem"));
    panel->ContextFlyout(flyout);

    // A nested scope (a realised template, a control template) with a name
    // that the outer scope uses too.
    auto templateRoot = Named<xaml::Grid>(u"templateRoot");
    templateRoot->IsNameScopeRoot(true);
    auto innerText = Named<xaml::TextBlock>(u"text");
    auto innerOnly = Named<xaml::TextBlock>(u"innerOnly");
    templateRoot->Children()->Append(innerText);
    templateRoot->Children()->Append(innerOnly);
    panel->Children()->Append(templateRoot);

    EXPECT_TRUE(rt::same_object(root->FindName(u"text"), outerText));
    EXPECT_TRUE(rt::same_object(outerText->FindName(u"panel"), panel));
    EXPECT_TRUE(rt::same_object(root->FindName(u"dialogText"), dialogText));
    EXPECT_TRUE(root->FindName(u"flyoutItem").try_as<xaml::MenuFlyoutItem>());
    EXPECT_TRUE(rt::same_object(root->FindName(u"templateRoot"), templateRoot))
        << "a scope root's own name belongs to the outer scope";
    EXPECT_FALSE(root->FindName(u"innerOnly")) << "the outer scope does not see inside";

    EXPECT_TRUE(rt::same_object(innerOnly->FindName(u"text"), innerText));
    EXPECT_FALSE(innerText->FindName(u"panel")) << "the inner scope does not see outside";
    EXPECT_FALSE(root->FindName(u"missing"));
    EXPECT_FALSE(root->FindName(u""));

    // A detached element takes its names with it.
    root->Children()->Clear();
    EXPECT_FALSE(root->FindName(u"text"));
    EXPECT_TRUE(rt::same_object(panel->FindName(u"text"), outerText));
}

// Trace of what the grandchild sees: "first" when the parent's context is set, nothing when the
// same value is set again, "second" from the child's local value, "first" again when that is
// cleared, and "<null>" when the parent's is cleared. ownContext's local value keeps it out of all
// five changes.
TEST_F(TreeTest, DataContextIsInheritedAndChangesAreReported) {
    auto parent = rt::make_self<xaml::StackPanel>();
    auto child = rt::make_self<xaml::Grid>();
    auto grandchild = rt::make_self<xaml::TextBlock>();
    auto ownContext = rt::make_self<xaml::TextBlock>();
    parent->Children()->Append(child);
    child->Children()->Append(grandchild);
    child->Children()->Append(ownContext);
    ownContext->DataContext(rt::box_value(u"own"));

    std::vector<rt::hstring> grandchildSeen;
    grandchild->DataContextChanged(xaml::DataContextChangedEventHandler(
        [&](const rt::com_ptr<xaml::FrameworkElement>& sender,
            const rt::com_ptr<xaml::DataContextChangedEventArgs>& args) {
            EXPECT_EQ(sender.get(), static_cast<xaml::FrameworkElement*>(grandchild.get()));
            // A null new context is recorded as "<null>", which makes the cleared case visible in
            // the list.
            grandchildSeen.push_back(rt::unbox_value_or<rt::hstring>(args->NewValue(), u"<null>"));
        }));
    int ownContextChanges = 0;
    ownContext->DataContextChanged(xaml::DataContextChangedEventHandler(
        [&](const auto&, const auto&) { ++ownContextChanges; }));

    parent->DataContext(rt::box_value(u"first"));
    EXPECT_EQ(rt::unbox_value<rt::hstring>(grandchild->DataContext()), u"first");
    parent->DataContext(rt::box_value(u"first")); // the same value: no change
    child->DataContext(rt::box_value(u"second"));
    child->ClearValue(xaml::FrameworkElement::DataContextProperty());
    parent->ClearValue(xaml::FrameworkElement::DataContextProperty());
    EXPECT_EQ(grandchildSeen, (std::vector<rt::hstring>{u"first", u"second", u"first", u"<null>"}));
    EXPECT_EQ(ownContextChanges, 0) << "a local data context shields the element";
    EXPECT_EQ(rt::unbox_value<rt::hstring>(ownContext->DataContext()), u"own");

    // Moving an element under another parent brings that parent's context.
    auto other = rt::make_self<xaml::Grid>();
    other->DataContext(rt::box_value(u"other"));
    // Index 0 is the grandchild, the first element appended to `child`.
    child->Children()->RemoveAt(0);
    other->Children()->Append(grandchild);
    EXPECT_EQ(grandchildSeen.back(), u"other");
}

// Root is loaded when it becomes the window's content. `late` is loaded as soon as it joins the
// already-live tree and unloaded when Clear removes it, giving the three events in order.
TEST_F(TreeTest, ElementsAreLoadedWhenTheirTreeIsShownByAWindow) {
    auto window = rt::make_self<xaml::Window>();
    auto root = rt::make_self<xaml::Grid>();
    auto late = rt::make_self<xaml::Button>();
    std::vector<std::string> events;
    root->Loaded(
        xaml::RoutedEventHandler([&](const auto&, const auto&) { events.push_back("root"); }));
    late->Loaded(
        xaml::RoutedEventHandler([&](const auto&, const auto&) { events.push_back("late"); }));
    late->Unloaded(
        xaml::RoutedEventHandler([&](const auto&, const auto&) { events.push_back("late out"); }));

    window->Content(root);
    EXPECT_EQ(events, (std::vector<std::string>{"root"}));
    EXPECT_TRUE(root->IsLive());
    root->Children()->Append(late);
    root->Children()->Clear();
    EXPECT_EQ(events, (std::vector<std::string>{"root", "late", "late out"}));
    EXPECT_FALSE(late->IsLive());
}

// The parent is released at the end of the block. The child then holds no parent link, so both the
// inherited data context and any name lookup through the parent are gone.
TEST_F(TreeTest, AChildOutlivingItsParentKeepsNoLinkToIt) {
    auto child = rt::make_self<xaml::TextBlock>();
    {
        auto parent = rt::make_self<xaml::ContentControl>();
        parent->DataContext(rt::box_value(u"context"));
        parent->Content(child->AsInspectable());
        EXPECT_EQ(child->LogicalParent(), static_cast<xaml::DependencyObject*>(parent.get()));
    }
    EXPECT_EQ(child->LogicalParent(), nullptr);
    EXPECT_FALSE(child->DataContext());
    EXPECT_FALSE(child->FindName(u"anything"));
}

// Closing the window unloads its content exactly once and leaves it no longer live.
TEST_F(TreeTest, AClosedWindowUnloadsItsTree) {
    auto window = rt::make_self<xaml::Window>();
    auto root = rt::make_self<xaml::Grid>();
    int unloaded = 0;
    root->Unloaded(xaml::RoutedEventHandler([&](const auto&, const auto&) { ++unloaded; }));
    window->Content(root);
    window->Close();
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(root->IsLive());
}

// Trace: the window is 1000 wide. The fixed column takes 200. The Auto column takes 40, the larger
// of the rectangle's 30 and Asking's 40. The star columns split the 760 left over in a 1:2 ratio,
// so they get 760/3 and 2·760/3.
TEST_F(TreeTest, LayoutSizesGridColumnsFromTheWindow) {
    auto window = rt::make_self<xaml::Window>();
    window->ClientSize(xaml::Size{1000, 600});
    auto grid = rt::make_self<xaml::Grid>();
    auto fixed = rt::make_self<xaml::ColumnDefinition>();
    fixed->Width(rt::GridLength{200, rt::GridUnitType::Pixel});
    auto automatic = rt::make_self<xaml::ColumnDefinition>();
    automatic->Width(rt::GridLength{1, rt::GridUnitType::Auto});
    auto oneStar = rt::make_self<xaml::ColumnDefinition>();
    auto twoStars = rt::make_self<xaml::ColumnDefinition>();
    twoStars->Width(rt::GridLength{2, rt::GridUnitType::Star});
    for (const auto& column : {fixed, automatic, oneStar, twoStars})
        grid->ColumnDefinitions()->Append(column);
    auto sized = rt::make_self<xaml::Rectangle>();
    sized->Width(30);
    grid->Children()->Append(sized);
    xaml::Grid::SetColumn(sized, 1);
    auto asking = rt::make_self<Asking>(); // asks for 40 itself
    grid->Children()->Append(asking);
    xaml::Grid::SetColumn(asking, 1);
    auto spanning = rt::make_self<xaml::Rectangle>();
    grid->Children()->Append(spanning);
    xaml::Grid::SetColumn(spanning, 2);
    // A span of the Int32 maximum reaches past the last column and is cut off there. The spanning
    // rectangle then covers both star columns, 760 in all.
    xaml::Grid::SetColumnSpan(spanning, std::numeric_limits<std::int32_t>::max());
    window->Content(grid);

    // Before UpdateLayout runs, no column has been measured, so the actual widths stay 0.
    EXPECT_EQ(oneStar->ActualWidth(), 0) << "nothing is measured before a layout pass";
    grid->UpdateLayout();
    EXPECT_EQ(grid->ActualWidth(), 1000);
    EXPECT_EQ(fixed->ActualWidth(), 200);
    EXPECT_EQ(automatic->ActualWidth(), 40) << "the largest size asked for in the column";
    EXPECT_DOUBLE_EQ(oneStar->ActualWidth(), 760.0 / 3);
    EXPECT_DOUBLE_EQ(twoStars->ActualWidth(), 2 * 760.0 / 3);
    // Column 1 starts right after the 200-wide fixed column.
    EXPECT_EQ(sized->WindowOffset().X, 200);
    EXPECT_DOUBLE_EQ(spanning->ActualWidth(), 760.0) << "a span past the last column ends there";
}

} // namespace
