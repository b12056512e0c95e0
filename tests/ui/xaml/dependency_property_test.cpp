/*
 * Exercises the dependency-property system through Gauge, a test element whose Level property is
 * registered once with a default of 0.5 and a static change callback that logs each new value.
 * Values are boxed into GetValue and SetValue and unboxed on the way out. Static callbacks run
 * first, then the per-object callbacks added with RegisterPropertyChangedCallback. The later tests
 * reach the same properties by owner and name through the markup type resolver, check the typed
 * accessors of built-in controls, and use the type table to make elements, convert attribute text
 * and fill collection members. StaticCalls is shared by every test, so a test that reads it clears
 * it first.
 */
#include "xaml/markup_types.h"
#include "xaml/xaml.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using xaml::DependencyObject;
using xaml::DependencyProperty;
using xaml::DependencyPropertyRef;

// A class of the test's own with two registered properties.
class Gauge final : public rt::composes<Gauge, xaml::FrameworkElement> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Test.Gauge";

    // The function-local static gives one log for the whole process, so it keeps the values of
    // earlier tests until it is cleared.
    static std::vector<double>& StaticCalls() {
        static std::vector<double> calls;
        return calls;
    }
    static const DependencyPropertyRef& LevelProperty() {
        // The function-local static makes Register run only on the first call. A second Register
        // with the same owner and name throws, as the lookup test checks.
        static const DependencyPropertyRef property = DependencyProperty::Register(
            u"Level", xaml::DoubleType, xaml::MetadataType(u"Test.Gauge"),
            xaml::PropertyMetadata::Create(
                rt::box_value(0.5),
                xaml::PropertyChangedCallback(
                    [](const rt::com_ptr<DependencyObject>& object,
                       const rt::com_ptr<xaml::DependencyPropertyChangedEventArgs>& args) {
                        EXPECT_TRUE(object.try_as<Gauge>());
                        // The callback can only run once the property exists, so this call returns
                        // the already-initialised static and does not register again.
                        EXPECT_EQ(args->Property(), LevelProperty());
                        StaticCalls().push_back(rt::unbox_value<double>(args->NewValue()));
                    })));
        return property;
    }
};

TEST(DependencyProperty, ReadsTheDefaultUntilSetAndAfterClearing) {
    auto gauge = rt::make_self<Gauge>();
    // With no local value set, GetValue gives the metadata default and ReadLocalValue gives the
    // UnsetValue sentinel.
    EXPECT_EQ(rt::unbox_value<double>(gauge->GetValue(Gauge::LevelProperty())), 0.5);
    EXPECT_TRUE(rt::same_object(gauge->ReadLocalValue(Gauge::LevelProperty()),
                                DependencyProperty::UnsetValue()));
    gauge->SetValue(Gauge::LevelProperty(), rt::box_value(2.0));
    EXPECT_EQ(rt::unbox_value<double>(gauge->GetValue(Gauge::LevelProperty())), 2.0);
    // Removing the local value makes GetValue fall back to the 0.5 default.
    gauge->ClearValue(Gauge::LevelProperty());
    EXPECT_EQ(rt::unbox_value<double>(gauge->GetValue(Gauge::LevelProperty())), 0.5);
}

TEST(DependencyProperty, CallbacksRunOnlyWhenTheValueReallyChanges) {
    Gauge::StaticCalls().clear();
    auto gauge = rt::make_self<Gauge>();
    std::vector<double> registered;
    // A nonzero token is returned; it is the key that UnregisterPropertyChangedCallback takes
    // later.
    const std::int64_t token = gauge->RegisterPropertyChangedCallback(
        Gauge::LevelProperty(),
        xaml::DependencyPropertyChangedCallback([&](const rt::com_ptr<DependencyObject>& object,
                                                    const DependencyPropertyRef& property) {
            registered.push_back(rt::unbox_value<double>(object->GetValue(property)));
        }));
    EXPECT_NE(token, 0);

    struct Step {
        double value;
        bool changes;
    };
    // Starting from the 0.5 default, 0.5 is no change, 1.0 is a change, 1.0 again is none and 3.0
    // is a change, so both logs should hold {1.0, 3.0}.
    const Step steps[] = {{0.5, false}, {1.0, true}, {1.0, false}, {3.0, true}};
    std::vector<double> expected;
    for (const Step& step : steps) {
        // A fresh box of an equal value is no change.
        gauge->SetValue(Gauge::LevelProperty(), rt::box_value(step.value));
        if (step.changes)
            expected.push_back(step.value);
    }
    EXPECT_EQ(Gauge::StaticCalls(), expected);
    EXPECT_EQ(registered, expected) << "the object's callbacks follow the static one";

    gauge->ClearValue(Gauge::LevelProperty());
    // Clearing from 3.0 falls back to 0.5, which differs from the value before, so the callbacks
    // run once more.
    EXPECT_EQ(registered.back(), 0.5) << "clearing back to the default is a change";

    gauge->UnregisterPropertyChangedCallback(Gauge::LevelProperty(), token);
    gauge->SetValue(Gauge::LevelProperty(), rt::box_value(9.0));
    // Unregistering stopped the callback: the log holds the two set values plus the 0.5 from
    // clearing, and nothing for 9.0.
    EXPECT_EQ(registered.size(), expected.size() + 1);
    // An unknown token is expected to be ignored, not to throw.
    gauge->UnregisterPropertyChangedCallback(Gauge::LevelProperty(), 12345); // unknown: nothing
}

TEST(DependencyProperty, AFailingCallbackDoesNotStopTheChangeOrTheOtherCallbacks) {
    auto text = rt::make_self<xaml::TextBlock>();
    // The first callback throws E_FAIL. The test expects the text to be stored, the second
    // callback to run exactly once, and Text(...) not to let the error out.
    int later = 0;
    text->RegisterPropertyChangedCallback(
        xaml::TextBlock::TextProperty(),
        xaml::DependencyPropertyChangedCallback(
            [](const rt::com_ptr<DependencyObject>&, const DependencyPropertyRef&) {
                throw rt::hresult_error(rt::E_FAIL);
            }));
    text->RegisterPropertyChangedCallback(
        xaml::TextBlock::TextProperty(),
        xaml::DependencyPropertyChangedCallback(
            [&](const rt::com_ptr<DependencyObject>&, const DependencyPropertyRef&) { ++later; }));
    text->Text(u"hello");
    EXPECT_EQ(text->Text(), u"hello");
    EXPECT_EQ(later, 1);
}

TEST(DependencyProperty, RegisteredPropertiesAreFoundByOwnerAndNameAlongTheBaseChain) {
    // Find takes the runtime class name and the property name, and returns the very ref that
    // registration gave.
    EXPECT_EQ(DependencyProperty::Find(u"Test.Gauge", u"Level"), Gauge::LevelProperty());
    // As the markup loader finds a Setter's property.
    xaml::markup::TypeResolver types;
    const auto property = [&](std::u16string_view type, std::u16string_view name) {
        return types.FindProperty(types.ByFullName(type), name);
    };
    // IsChecked is declared on ToggleButton and Name on FrameworkElement, so the resolver must
    // look through the base types of CheckBox and ListView. Grid's Column, an attached property,
    // is found on Grid itself.
    EXPECT_EQ(property(u"Microsoft.UI.Xaml.Controls.CheckBox", u"IsChecked"),
              xaml::ToggleButton::IsCheckedProperty());
    EXPECT_EQ(property(u"Microsoft.UI.Xaml.Controls.ListView", u"Name"),
              xaml::FrameworkElement::NameProperty());
    EXPECT_EQ(property(u"Microsoft.UI.Xaml.Controls.Grid", u"Column"),
              xaml::Grid::ColumnProperty());
    // An unknown name yields a null property, not an exception.
    EXPECT_FALSE(property(u"Microsoft.UI.Xaml.Controls.Grid", u"NoSuchThing"));
    // Registering an owner-and-name pair that is already taken throws, whatever the metadata.
    EXPECT_THROW(DependencyProperty::Register(u"Level", xaml::DoubleType,
                                              xaml::MetadataType(u"Test.Gauge"),
                                              xaml::PropertyMetadata::Create(nullptr)),
                 rt::hresult_error);
}

TEST(DependencyProperty, TypedAccessorsBoxAsThePropertyType) {
    auto toggle = rt::make_self<xaml::CheckBox>();
    // IsChecked is an optional bool. Setting nullopt stores a null box, so GetValue returns null.
    // Clicking from null gives false, and a second click gives true.
    EXPECT_EQ(toggle->IsChecked(), std::optional<bool>(false));
    toggle->IsChecked(std::nullopt);
    EXPECT_FALSE(toggle->GetValue(xaml::ToggleButton::IsCheckedProperty()));
    toggle->PerformClick();
    EXPECT_EQ(toggle->IsChecked(), std::optional<bool>(false));
    toggle->PerformClick();
    EXPECT_EQ(toggle->IsChecked(), std::optional<bool>(true));

    auto element = rt::make_self<xaml::Grid>();
    element->Visibility(xaml::Visibility::Collapsed);
    EXPECT_EQ(
        rt::unbox_value<xaml::Visibility>(element->GetValue(xaml::UIElement::VisibilityProperty())),
        xaml::Visibility::Collapsed);
    // A boxed Int32 is taken as the enumeration.
    element->SetValue(xaml::UIElement::VisibilityProperty(), rt::box_value(std::int32_t{0}));
    // The boxed Int32 0 reads back as the Visible member.
    EXPECT_EQ(element->Visibility(), xaml::Visibility::Visible);
}

TEST(TypeTable, MakesElementsByNameAndConvertsAttributeText) {
    using xaml::metadata::FindXamlType;
    // Activation by full name works only for types that can be made; UIElement's ActivateInstance
    // throws.
    auto made = FindXamlType(u"Microsoft.UI.Xaml.Controls.NavigationView")->ActivateInstance();
    EXPECT_TRUE(made.try_as<xaml::NavigationView>());
    EXPECT_TRUE(
        rt::ActivateInstance(u"Microsoft.UI.Xaml.Controls.ListView").try_as<xaml::ListView>());
    EXPECT_THROW(FindXamlType(u"Microsoft.UI.Xaml.UIElement")->ActivateInstance(),
                 rt::hresult_error);
    ASSERT_TRUE(FindXamlType(u"Microsoft.UI.Xaml.Controls.Grid"));
    // The content property is what markup children of the type are added to; for MenuBar it is
    // Items.
    EXPECT_EQ(FindXamlType(u"Microsoft.UI.Xaml.Controls.MenuBar")->ContentProperty()->Name(),
              u"Items");

    const auto fromText = [](std::u16string_view type, std::u16string_view text) {
        return FindXamlType(type)->CreateFromString(rt::hstring(text));
    };
    // "2*" is a weight of 2 in Star units. "Auto" has no number and comes out as 1 in Auto units.
    EXPECT_EQ(rt::unbox_value<rt::GridLength>(fromText(u"Microsoft.UI.Xaml.GridLength", u"2*")),
              (rt::GridLength{2, rt::GridUnitType::Star}));
    EXPECT_EQ(rt::unbox_value<rt::GridLength>(fromText(u"Microsoft.UI.Xaml.GridLength", u"Auto")),
              (rt::GridLength{1, rt::GridUnitType::Auto}));
    EXPECT_EQ(
        rt::unbox_value<xaml::Visibility>(fromText(u"Microsoft.UI.Xaml.Visibility", u"Collapsed")),
        xaml::Visibility::Collapsed);
    // The #AARRGGBB text becomes the four bytes in the order written, so the 0x80 alpha comes
    // first.
    EXPECT_EQ(rt::unbox_value<xaml::Color>(fromText(u"Windows.UI.Color", u"#80FF0000")),
              (xaml::Color{0x80, 0xFF, 0, 0}));
    // Int32 and Boolean conversion is strict: trailing characters, or any word other than a
    // Boolean literal, throw.
    EXPECT_THROW(fromText(u"Int32", u"12x"), rt::hresult_error);
    EXPECT_THROW(fromText(u"Boolean", u"yes"), rt::hresult_error);

    auto grid = rt::make_self<xaml::Grid>();
    auto columnsMember =
        FindXamlType(u"Microsoft.UI.Xaml.Controls.Grid")->GetMember(u"ColumnDefinitions");
    ASSERT_TRUE(columnsMember);
    // The member's GetValue returns the grid's own collection, so AddToVector changes
    // grid->ColumnDefinitions(). An element of the wrong type (a TextBlock) throws instead of
    // being added.
    auto columns = columnsMember->GetValue(grid->AsInspectable());
    auto columnsType = columnsMember->Type();
    ASSERT_TRUE(columnsType && columnsType->IsCollection());
    columnsType->AddToVector(columns, rt::make_self<xaml::ColumnDefinition>()->AsInspectable());
    EXPECT_EQ(grid->ColumnDefinitions()->Size(), 1u);
    EXPECT_THROW(
        columnsType->AddToVector(columns, rt::make_self<xaml::TextBlock>()->AsInspectable()),
        rt::hresult_error);
}

} // namespace
