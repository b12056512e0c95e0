// What a flyout keeps of the element it was shown at.
#include "xaml/xaml.h"

#include <gtest/gtest.h>

namespace {

// The element holds its flyout (here as its context flyout, as the window's Style item does);
// the flyout shown there names the element as its target without keeping it alive, so the
// element and the flyout go once nobody else holds them.
TEST(Flyout, ShownAtTheElementHoldingItDoesNotKeepThatElementAlive) {
    auto element = rt::make_self<xaml::NavigationViewItem>();
    auto flyout = rt::make_self<xaml::MenuFlyout>();
    element->ContextFlyout(flyout);
    xaml::FlyoutBase::SetAttachedFlyout(element, flyout);
    xaml::FlyoutBase::ShowAttachedFlyout(element);
    ASSERT_TRUE(flyout->IsOpen());
    EXPECT_EQ(flyout->Target().get(), static_cast<xaml::FrameworkElement*>(element.get()));
    flyout->Hide();

    const rt::weak_ref<xaml::NavigationViewItem> held(element);
    element = nullptr;
    EXPECT_FALSE(held.get()) << "the flyout kept the element it was shown at";
    EXPECT_FALSE(flyout->Target());
}

} // namespace
