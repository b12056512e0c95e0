// Styles on any element, the Thickness value (Margin, Padding) and how
// attribute text becomes numbers, thicknesses and enumerations.
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Builds a style with one setter that gives `property` the boxed `value`. Every style made here
// carries the same metadata type name, whatever element it is later set on, and the tests set it
// on TextBlocks and Buttons alike.
rt::com_ptr<xaml::Style> StyleSetting(const xaml::DependencyPropertyRef& property,
                                      const rt::com_ptr<rt::IInspectable>& value) {
    auto style = rt::make_self<xaml::Style>(xaml::MetadataType(u"Test.Any"));
    style->Setters()->Append(rt::make_self<xaml::Setter>(property, value));
    return style;
}

// Checks Width precedence on an element that has no window. The style's value shows at once, a
// local value hides it, and clearing the local value brings back the style's 120 rather than the
// default.
TEST(Style, AppliesToATextBlockAsSoonAsItIsSet) {
    auto text = rt::make_self<xaml::TextBlock>();
    text->Style(StyleSetting(xaml::FrameworkElement::WidthProperty(), rt::box_value(120.0)));
    EXPECT_EQ(text->Width(), 120.0) << "no template and no live tree needed";
    text->Width(80);
    EXPECT_EQ(text->Width(), 80.0) << "a local value stands above the style";
    text->ClearValue(xaml::FrameworkElement::WidthProperty());
    EXPECT_EQ(text->Width(), 120.0);
}

// Trace: the base style sets Height 30 and Width 1, and the derived style sets Width 120. The base
// setters apply first, so the derived Width 120 replaces the 1, while Height 30 can only come from
// the base.
TEST(Style, ABasedOnStyleAppliesFirstAndAReplacedStyleTakesItsValuesAlong) {
    auto text = rt::make_self<xaml::TextBlock>();
    auto base = StyleSetting(xaml::FrameworkElement::HeightProperty(), rt::box_value(30.0));
    base->Setters()->Append(
        rt::make_self<xaml::Setter>(xaml::FrameworkElement::WidthProperty(), rt::box_value(1.0)));
    auto derived = StyleSetting(xaml::FrameworkElement::WidthProperty(), rt::box_value(120.0));
    derived->BasedOn(base);
    text->Style(derived);
    EXPECT_EQ(text->Width(), 120.0) << "the derived style's setter wins";
    EXPECT_EQ(text->Height(), 30.0);

    // The replacing style sets only Text, so Width and Height fall back to their unset value,
    // which reads as NaN. Setting a null style then drops Text to the empty string.
    text->Style(StyleSetting(xaml::TextBlock::TextProperty(), rt::box_value(rt::hstring(u"x"))));
    EXPECT_TRUE(std::isnan(text->Width())) << "the old style's values leave with it";
    EXPECT_TRUE(std::isnan(text->Height()));
    EXPECT_EQ(text->Text(), u"x");
    text->Style(nullptr);
    EXPECT_EQ(text->Text(), u"");
}

// The Padding that the explicit style gives is expected both before ApplyTemplate and after it, so
// the template does not change it.
TEST(Style, AnExplicitStyleOnAControlAppliesBeforeItsTemplate) {
    auto button = rt::make_self<xaml::Button>();
    button->Style(
        StyleSetting(xaml::Control::PaddingProperty(), rt::box_value(xaml::Thickness{1, 2, 3, 4})));
    EXPECT_EQ(button->Padding(), (xaml::Thickness{1, 2, 3, 4}));
    button->ApplyTemplate();
    EXPECT_EQ(button->Padding(), (xaml::Thickness{1, 2, 3, 4}));
}

// Implicit styles are stored in the panel's resources, keyed by the full type name of the element
// they style.
TEST(Style, AnImplicitStyleAppliesToElementsOfItsTypeEnteringAShownTree) {
    testsupport::PrivateDesktopFolders runtime;
    auto root = rt::make_self<xaml::StackPanel>();
    // The key is a boxed string, not a type object. A style stored under it becomes implicit for
    // elements of exactly that type.
    root->Resources()->Insert(rt::box_value(rt::hstring(u"Microsoft.UI.Xaml.Controls.TextBlock")),
                              xaml::AsInspectable(StyleSetting(
                                  xaml::FrameworkElement::WidthProperty(), rt::box_value(50.0))));
    root->Resources()->Insert(
        rt::box_value(rt::hstring(u"Microsoft.UI.Xaml.Controls.Button")),
        xaml::AsInspectable(StyleSetting(xaml::FrameworkElement::MarginProperty(),
                                         rt::box_value(xaml::Thickness{2, 2, 2, 2}))));
    auto text = rt::make_self<xaml::TextBlock>();
    auto styled = rt::make_self<xaml::TextBlock>();
    styled->Style(StyleSetting(xaml::FrameworkElement::HeightProperty(), rt::box_value(9.0)));
    auto button = rt::make_self<xaml::Button>();
    auto check = rt::make_self<xaml::CheckBox>();
    // All four elements enter the panel before any window shows it, so no implicit style has been
    // looked up yet.
    for (const auto& child :
         std::initializer_list<rt::com_ptr<xaml::UIElement>>{text, styled, button, check})
        root->Children()->Append(child);
    EXPECT_TRUE(std::isnan(text->Width())) << "not before the tree is shown";

    // Setting the panel as the window's content shows the tree, and that is when elements pick up
    // the implicit styles.
    auto window = rt::make_self<xaml::Window>();
    window->Content(root);
    EXPECT_EQ(text->Width(), 50.0);
    // `styled` already has an explicit style, so the implicit Width 50 does not apply to it. It
    // keeps only its own Height 9.
    EXPECT_TRUE(std::isnan(styled->Width())) << "an explicit style stands instead";
    EXPECT_EQ(styled->Height(), 9.0);
    EXPECT_EQ(button->Margin(), (xaml::Thickness{2, 2, 2, 2}));
    // The CheckBox gets no Margin from the style keyed by the Button name. Per the message, a
    // style stored under a type name does not reach derived types.
    EXPECT_EQ(check->Margin(), xaml::Thickness{}) << "only the type itself, not derived ones";

    // Giving an explicit style to an element that had an implicit one replaces it. Setting the
    // explicit style back to null lets the implicit Width 50 return, while the explicit style's
    // Height leaves.
    text->Style(StyleSetting(xaml::FrameworkElement::HeightProperty(), rt::box_value(7.0)));
    EXPECT_TRUE(std::isnan(text->Width())) << "the implicit style's values leave";
    text->Style(nullptr);
    EXPECT_EQ(text->Width(), 50.0) << "and come back with no explicit style";
    EXPECT_TRUE(std::isnan(text->Height()));
}

// Both properties start as the all-zero Thickness. The callback counts how often a Margin change
// is reported.
TEST(Thickness, MarginAndPaddingDefaultToZeroAndChangeOnlyWhenTheValueDiffers) {
    auto button = rt::make_self<xaml::Button>();
    EXPECT_EQ(button->Margin(), xaml::Thickness{});
    EXPECT_EQ(button->Padding(), xaml::Thickness{});
    int changes = 0;
    button->RegisterPropertyChangedCallback(
        xaml::FrameworkElement::MarginProperty(),
        xaml::DependencyPropertyChangedCallback(
            [&](const rt::com_ptr<xaml::DependencyObject>&, const xaml::DependencyPropertyRef&) {
                ++changes;
            }));
    // The first call changes the zero thickness to {4,8,4,8} and is reported. The second is equal
    // in all four sides and is not, so the count stays 1.
    button->Margin(xaml::Thickness{4, 8, 4, 8});
    button->Margin(xaml::Thickness{4, 8, 4, 8});
    EXPECT_EQ(changes, 1) << "an equal thickness is no change";
    // Reading through the generic GetValue yields the same boxed Thickness as the typed getter.
    EXPECT_EQ(rt::unbox_value<xaml::Thickness>(
                  button->GetValue(xaml::FrameworkElement::MarginProperty())),
              (xaml::Thickness{4, 8, 4, 8}));
}

// Trace: the window is 400 wide and the stack stretches its children across it. The first
// rectangle's width is therefore 400 - 5 (left) - 7 (right) = 388, and it sits at (5, 6). The
// second starts at 6 + 10 + 8 = 24. These numbers show the order left, top, right, bottom.
TEST(Thickness, AMarginKeepsItsSpaceInLayout) {
    testsupport::PrivateDesktopFolders runtime;
    auto window = rt::make_self<xaml::Window>();
    window->ClientSize(xaml::Size{400, 300});
    auto stack = rt::make_self<xaml::StackPanel>();
    auto first = rt::make_self<xaml::Rectangle>();
    first->Height(10);
    first->Margin(xaml::Thickness{5, 6, 7, 8});
    auto second = rt::make_self<xaml::Rectangle>();
    second->Height(20);
    stack->Children()->Append(first);
    stack->Children()->Append(second);
    window->Content(stack);
    stack->UpdateLayout();
    EXPECT_EQ(first->ActualWidth(), 400 - 5 - 7);
    EXPECT_EQ(first->ActualHeight(), 10);
    EXPECT_EQ(first->WindowOffset().X, 5);
    EXPECT_EQ(first->WindowOffset().Y, 6);
    EXPECT_EQ(second->WindowOffset().Y, 6 + 10 + 8) << "below the first one's bottom margin";
}

// The value of attribute text for a type, as the markup loader reads it
// (through the type's IXamlType); none when the text does not convert.
std::optional<rt::com_ptr<rt::IInspectable>> FromText(std::u16string_view type,
                                                      std::u16string_view text) {
    // A conversion failure is expected to be E_INVALIDARG. Any other hresult fails the EXPECT but
    // still returns none, and exceptions of other types are not caught here.
    try {
        return xaml::metadata::FindXamlType(type)->CreateFromString(rt::hstring(text));
    } catch (const rt::hresult_error& error) {
        EXPECT_EQ(error.code(), rt::E_INVALIDARG);
        return std::nullopt;
    }
}

// What a text becomes for a type: a value, or nothing.
struct TextCase {
    const char16_t* type;
    const char16_t* text;
    // The expected value, widened to double. None means the text must be rejected.
    std::optional<double> number; // Int32, Int64 (exact below 2^53), Double, Single
};

// Tries each boxed numeric type in turn and widens the first match to double. A box of any other
// type yields none, so the comparison in the test then fails.
std::optional<double> NumberOf(const rt::com_ptr<rt::IInspectable>& box) {
    if (auto value = rt::try_unbox_value<std::int32_t>(box))
        return *value;
    if (auto value = rt::try_unbox_value<std::int64_t>(box))
        return static_cast<double>(*value);
    if (auto value = rt::try_unbox_value<double>(box))
        return *value;
    if (auto value = rt::try_unbox_value<float>(box))
        return *value;
    return std::nullopt;
}

TEST(ValueFromText, NumbersThatTheTypeHoldsAndNoOthers) {
    // Int32 accepts surrounding spaces and exponent text when the result is whole and in range
    // ("1e3" gives 1000). It rejects fractions, inf, nan, empty text and one past either bound.
    // Single rejects 1e39 because that is beyond float's largest finite value, while Double keeps
    // it.
    const TextCase cases[] = {
        {u"Int32", u"42", 42},
        {u"Int32", u" -7 ", -7},
        {u"Int32", u"1e3", 1000},
        {u"Int32", u"2147483647", 2147483647.0},
        {u"Int32", u"-2147483648", -2147483648.0},
        {u"Int32", u"2147483648", std::nullopt},
        {u"Int32", u"-2147483649", std::nullopt},
        {u"Int32", u"3000000000", std::nullopt},
        {u"Int32", u"1e10", std::nullopt},
        {u"Int32", u"1.5", std::nullopt},
        {u"Int32", u"inf", std::nullopt},
        {u"Int32", u"nan", std::nullopt},
        {u"Int32", u"", std::nullopt},
        {u"Int64", u"-9223372036854775808", -9223372036854775808.0},
        {u"Int64", u"9223372036854775808", std::nullopt},
        {u"Int64", u"1e19", std::nullopt},
        {u"Int64", u"-inf", std::nullopt},
        {u"Int64", u"2.5", std::nullopt},
        {u"Single", u"1.5", 1.5},
        {u"Single", u"1e39", std::nullopt},
        {u"Double", u"1e39", 1e39},
        {u"Double", u"abc", std::nullopt},
    };
    for (const TextCase& c : cases) {
        auto value = FromText(c.type, c.text);
        const std::string what = rt::to_utf8(c.type) + " from \"" + rt::to_utf8(c.text) + "\"";
        // ASSERT ends the test at the first mismatch, so the value below is never dereferenced
        // when it is absent.
        ASSERT_EQ(value.has_value(), c.number.has_value()) << what;
        if (c.number) {
            EXPECT_EQ(NumberOf(*value), c.number) << what;
        }
    }
    // The Int64 maximum has no exact double (the nearest is 2^63), so it is unboxed as an integer
    // and compared exactly instead of going through NumberOf.
    auto exact = FromText(u"Int64", u"9223372036854775807");
    ASSERT_TRUE(exact);
    EXPECT_EQ(rt::unbox_value<std::int64_t>(*exact), std::numeric_limits<std::int64_t>::max())
        << "integer text is read as an integer, without rounding";
}

// Trace: in "1 , Visible" the 1 is OR-ed in and the name then replaces it, giving Visible. In
// "1.5" only the digits "1" count, giving Collapsed. "4294967297" is over 2^32 and is rejected
// rather than wrapped. Names are case-sensitive, so "collapsed" fails.
TEST(ValueFromText, EnumerationNumbersMustFitInt32) {
    // Names, numbers and comma lists, read as every enumeration is read: a name
    // replaces what came before, a number is OR-ed in, and what follows a
    // number's digits is ignored.
    struct Case {
        const char16_t* text;
        // None means the text must be rejected.
        std::optional<xaml::Visibility> value;
    };
    const Case cases[] = {
        {u"1", xaml::Visibility::Collapsed},
        {u" Collapsed ", xaml::Visibility::Collapsed},
        {u"Collapsed, 0", xaml::Visibility::Collapsed},
        {u"1 , Visible", xaml::Visibility::Visible},
        {u"1.5", xaml::Visibility::Collapsed},
        {u"4294967297", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"Hidden", std::nullopt},
        {u"collapsed", std::nullopt},
        {u"", std::nullopt},
        {u" , ", std::nullopt},
    };
    for (const Case& c : cases) {
        auto value = FromText(u"Microsoft.UI.Xaml.Visibility", c.text);
        ASSERT_EQ(value.has_value(), c.value.has_value()) << rt::to_utf8(c.text);
        if (c.value) {
            EXPECT_EQ(rt::unbox_value<xaml::Visibility>(*value), *c.value) << rt::to_utf8(c.text);
        }
    }
}

// One value sets all four sides, and two values set left/right then top/bottom ("4,8" gives
// {4,8,4,8}). Four values set each side. Commas or spaces separate the values. Three or five
// values, an empty item, a trailing comma, a non-number and inf are all rejected.
TEST(ValueFromText, ThicknessInItsThreeForms) {
    const std::u16string_view type = u"Microsoft.UI.Xaml.Thickness";
    struct Case {
        const char16_t* text;
        std::optional<xaml::Thickness> value;
    };
    const Case cases[] = {
        {u"4", xaml::Thickness{4, 4, 4, 4}},
        {u"4,8", xaml::Thickness{4, 8, 4, 8}},
        {u"1,2,3,4", xaml::Thickness{1, 2, 3, 4}},
        {u" 1, 2 ,3 , 4 ", xaml::Thickness{1, 2, 3, 4}},
        {u"1 2 3 4", xaml::Thickness{1, 2, 3, 4}},
        {u"-2.5", xaml::Thickness{-2.5, -2.5, -2.5, -2.5}},
        {u"", std::nullopt},
        {u"1,2,3", std::nullopt},
        {u"1,2,3,4,5", std::nullopt},
        {u"1,,2", std::nullopt},
        {u"1,", std::nullopt},
        {u"a", std::nullopt},
        {u"inf", std::nullopt},
    };
    for (const Case& c : cases) {
        auto value = FromText(type, c.text);
        ASSERT_EQ(value.has_value(), c.value.has_value()) << rt::to_utf8(c.text);
        if (c.value) {
            EXPECT_EQ(rt::unbox_value<xaml::Thickness>(*value), *c.value) << rt::to_utf8(c.text);
        }
    }
}

} // namespace
