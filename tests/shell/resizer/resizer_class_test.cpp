// The splitter as a runtime class: its dependency properties and their boxes, its events, its
// identity and interfaces, the composed control's operations it passes through, and its
// activation factory with the statics.
#include "shown_resizer.h"

#include <string>
#include <vector>

namespace resizer_test {
namespace {

using PropertyGetter = xaml::DependencyPropertyRef (IResizerStatics::*)();

// Each row describes one dependency property of the splitter: a label for the trace, the name it
// is registered under, the getter on the statics interface, the class's own getter, the expected
// property type, and whether its metadata has a change callback.
struct PropertyRow {
    const char* label;
    std::u16string name;
    // This is a pointer to a member function of IResizerStatics, called through the factory's
    // statics as (statics.get()->*row.statics)().
    PropertyGetter statics;
    const xaml::DependencyPropertyRef& (*own)();
    xaml::TypeName type;
    bool hasChangeCallback;
};

// The rows are built once, on the first call, and must stay in registration order, because the
// test compares row i with the i-th registered property.
const std::vector<PropertyRow>& PropertyRows() {
    static const std::vector<PropertyRow> rows = {
        {"Value",
         u"Value",
         &IResizerStatics::ValueProperty,
         &Resizer::ValueProperty,
         {u"Double", xaml::TypeKind::Primitive},
         true},
        {"Minimum",
         u"Minimum",
         &IResizerStatics::MinimumProperty,
         &Resizer::MinimumProperty,
         {u"Double", xaml::TypeKind::Primitive},
         false},
        {"Maximum",
         u"Maximum",
         &IResizerStatics::MaximumProperty,
         &Resizer::MaximumProperty,
         {u"Double", xaml::TypeKind::Primitive},
         false},
        {"Orientation",
         u"Orientation",
         &IResizerStatics::OrientationProperty,
         &Resizer::OrientationProperty,
         {u"Harrowmere.SplitOrientation", xaml::TypeKind::Metadata},
         false},
    };
    return rows;
}

// Each call makes a new factory, as the last factory test checks.
rt::com_ptr<rt::IActivationFactory> NewFactory() {
    return rt::make<ResizerFactory>();
}

TEST(ResizerProperties, AreRegisteredOnceOnTheClassAndHandedOutByTheFactorysStatics) {
    // Registered when the program started, before any splitter was made.
    const auto registered = xaml::DependencyProperty::PropertiesOf(u"Harrowmere.Resizer");
    ASSERT_EQ(registered.size(), PropertyRows().size());
    auto statics = NewFactory().as<IResizerStatics>();
    for (std::size_t i = 0; i < PropertyRows().size(); ++i) {
        const PropertyRow& row = PropertyRows()[i];
        SCOPED_TRACE(row.label);
        const xaml::DependencyPropertyRef property = (statics.get()->*row.statics)();
        ASSERT_TRUE(property);
        // Reordering PropertyRows breaks this check, because the row index has to equal the
        // registration index.
        EXPECT_EQ(property, registered[i]) << "in registration order";
        EXPECT_EQ(property, row.own());
        EXPECT_EQ(property, xaml::DependencyProperty::Find(u"Harrowmere.Resizer", row.name));
        EXPECT_EQ(property->Name(), rt::hstring(row.name));
        EXPECT_EQ(property->PropertyType(), row.type);
        EXPECT_EQ(property->OwnerType(),
                  (xaml::TypeName{u"Harrowmere.Resizer", xaml::TypeKind::Metadata}));
        // Value is the only property expected to carry a change callback. That callback is what
        // raises ValueChanged.
        EXPECT_EQ(static_cast<bool>(property->GetMetadata()->ChangedCallback()),
                  row.hasChangeCallback);
    }
    // Registering the same name again on the same owner type throws hresult_error instead of
    // replacing the existing property.
    EXPECT_THROW(xaml::DependencyProperty::Register(
                     u"Value", {u"Double", xaml::TypeKind::Primitive},
                     {u"Harrowmere.Resizer", xaml::TypeKind::Metadata},
                     xaml::PropertyMetadata::Create(rt::PropertyValue::CreateDouble(0))),
                 rt::hresult_error)
        << "a second registration is refused";
}

TEST(ResizerProperties, DefaultsAreZeroToAThousandVertical) {
    auto resizer = rt::make_self<Resizer>();
    EXPECT_EQ(resizer->Value(), 0.0);
    EXPECT_EQ(resizer->Minimum(), 0.0);
    EXPECT_EQ(resizer->Maximum(), 1000.0);
    EXPECT_EQ(resizer->Orientation(), SplitOrientation::Vertical);
    // The default orientation is a box of the enumeration itself, not an Int32.
    const auto box = Resizer::OrientationProperty()->DefaultValue();
    // The default is boxed as IReference<SplitOrientation>, so unboxing it as an Int32 would fail.
    EXPECT_TRUE(box.try_as<rt::IReference<SplitOrientation>>());
    EXPECT_FALSE(box.try_as<rt::IReference<std::int32_t>>());
    EXPECT_EQ(rt::get_class_name(box.get()),
              u"Windows.Foundation.IReference`1<Harrowmere.SplitOrientation>");
}

TEST(ResizerProperties, WritesStoreBoxesOfThePropertysType) {
    auto resizer = rt::make_self<Resizer>();
    resizer->Value(12.5);
    // The integer arguments here and on the next line are converted to double, so all three
    // numeric properties hold double boxes, as the loop below checks.
    resizer->Minimum(2);
    resizer->Maximum(30);
    resizer->Orientation(SplitOrientation::Horizontal);
    for (const auto& property :
         {Resizer::ValueProperty(), Resizer::MinimumProperty(), Resizer::MaximumProperty()})
        EXPECT_TRUE(resizer->ReadLocalValue(property).try_as<rt::IReference<double>>());
    EXPECT_EQ(rt::unbox_value<double>(resizer->GetValue(Resizer::ValueProperty())), 12.5);
    const auto orientation = resizer->ReadLocalValue(Resizer::OrientationProperty());
    ASSERT_TRUE(orientation.try_as<rt::IReference<SplitOrientation>>());
    EXPECT_EQ(rt::unbox_value<SplitOrientation>(orientation), SplitOrientation::Horizontal);
}

// stored labels the case, value is the object written with SetValue, and read is the orientation
// that Orientation() is expected to return.
struct OrientationRead {
    const char* stored;
    rt::com_ptr<rt::IInspectable> value;
    SplitOrientation read;
};

TEST(ResizerProperties, OrientationReadsBoxesOfTheEnumerationOrInt32AndEmptyAsHorizontal) {
    // A null local value reads as Horizontal, not as the Vertical default. Int32 boxes map 0 to
    // Horizontal and 1 to Vertical, just like the boxes of the enumeration.
    const OrientationRead cases[] = {
        {"empty", nullptr, SplitOrientation::Horizontal},
        {"Int32 0", rt::PropertyValue::CreateInt32(0), SplitOrientation::Horizontal},
        {"Int32 1", rt::PropertyValue::CreateInt32(1), SplitOrientation::Vertical},
        {"Horizontal", rt::box_value(SplitOrientation::Horizontal), SplitOrientation::Horizontal},
        {"Vertical", rt::box_value(SplitOrientation::Vertical), SplitOrientation::Vertical},
    };
    auto resizer = rt::make_self<Resizer>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        resizer->SetValue(Resizer::OrientationProperty(), c.value);
        EXPECT_EQ(resizer->Orientation(), c.read);
    }
}

TEST(ResizerProperties, ANumberReadFromABoxOfAnotherTypeFailsWithNoInterface) {
    auto resizer = rt::make_self<Resizer>();
    resizer->SetValue(Resizer::MaximumProperty(), rt::PropertyValue::CreateString(u"wide"));
    // try and catch are used here so the test can check the failure's code, not just that
    // something was thrown.
    try {
        resizer->Maximum();
        ADD_FAILURE() << "no failure";
    } catch (const rt::hresult_error& e) {
        EXPECT_EQ(e.code(), rt::E_NOINTERFACE);
    }
}

// The second Value(5) does not change the value. Minimum, Maximum and Orientation never raise the
// event. A raw SetValue on ValueProperty does raise it, so the event comes from the property's
// change, not from the setter. That gives exactly {5, 7}.
TEST(ResizerEvents, ValueChangedIsRaisedWithTheSplitterAndNullArgumentsOnlyOnARealChange) {
    auto resizer = rt::make_self<Resizer>();
    std::vector<double> seen;
    const auto token = resizer->ValueChanged(
        [&](const rt::com_ptr<IResizer>& sender, const rt::com_ptr<rt::IInspectable>& args) {
            EXPECT_TRUE(rt::same_object(sender, resizer));
            EXPECT_FALSE(args);
            seen.push_back(sender->Value());
        });
    resizer->Value(5);
    resizer->Value(5);
    resizer->Minimum(1);
    resizer->Maximum(2);
    resizer->Orientation(SplitOrientation::Horizontal);
    resizer->SetValue(Resizer::ValueProperty(), rt::PropertyValue::CreateDouble(7));
    EXPECT_EQ(seen, (std::vector<double>{5, 7}));

    // Once the token is removed, Value(9) raises nothing and seen stays at two entries.
    resizer->ValueChanged(token);
    resizer->ValueChanged(token); // removing twice, or an unknown token, does nothing
    resizer->ValueChanged(rt::event_token{});
    resizer->Value(9);
    EXPECT_EQ(seen.size(), 2u);
}

// The first handler runs once, throws RPC_E_DISCONNECTED and is dropped. The second handler runs
// for both changes, so gone ends at 1 and kept at 2, and the value is still stored.
TEST(ResizerEvents, AHandlerReportingItsTargetGoneIsRemovedAndTheOthersStillRun) {
    auto resizer = rt::make_self<Resizer>();
    int gone = 0;
    int kept = 0;
    resizer->ValueChanged([&](const auto&, const auto&) {
        ++gone;
        rt::throw_hresult(rt::RPC_E_DISCONNECTED);
    });
    resizer->ValueChanged([&](const auto&, const auto&) { ++kept; });
    resizer->Value(1);
    resizer->Value(2);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(resizer->Value(), 2);
}

TEST(ResizerEvents, OnlySplittersHearTheValueCallback) {
    auto grid = rt::make_self<xaml::Grid>();
    // The static change callback, given a Grid instead of a splitter and null arguments, must
    // return without throwing.
    EXPECT_NO_THROW(Resizer::OnValueChanged(grid, nullptr));
}

// The tokens are distinct, yet no property write and no drag raises PropertyChanged. Both tokens
// are then removed, one of them twice.
TEST_F(ShownResizer, PropertyChangedHandlersAreAddedAndRemovedButNeverCalled) {
    int calls = 0;
    auto notifying = resizer.as<rt::INotifyPropertyChanged>();
    const auto first = notifying->PropertyChanged([&](const auto&, const auto&) { ++calls; });
    const auto second = notifying->PropertyChanged([&](const auto&, const auto&) { ++calls; });
    EXPECT_NE(first, second);
    resizer->Value(3);
    resizer->Minimum(1);
    resizer->Maximum(50);
    resizer->Orientation(SplitOrientation::Horizontal);
    Mouse(xaml::PointerEventKind::Pressed, {0, 0});
    Mouse(xaml::PointerEventKind::Moved, {0, 20});
    Mouse(xaml::PointerEventKind::Released, {0, 20});
    // The orientation is Horizontal, so only Y counts: 3 + (20 − 0) = 23, which lies inside the
    // bounds [1, 50].
    EXPECT_EQ(resizer->Value(), 23);
    notifying->PropertyChanged(first);
    notifying->PropertyChanged(second);
    notifying->PropertyChanged(second);
    EXPECT_EQ(calls, 0);
}

TEST(ResizerClass, IsTheRuntimeClassHarrowmereResizerComposingAControl) {
    auto resizer = rt::make_self<Resizer>();
    auto inspectable = resizer.as<rt::IInspectable>();
    EXPECT_EQ(rt::get_class_name(inspectable.get()), u"Harrowmere.Resizer");
    // The splitter and its composed control answer as one COM identity.
    EXPECT_TRUE(rt::same_object(resizer.as<IResizer>(), resizer.as<xaml::IControl>()));
    EXPECT_TRUE(resizer.try_as<xaml::IUIElement>());

    const std::vector<rt::guid> leading = {
        rt::guid_of<IResizer>(),
        rt::guid_of<rt::INotifyPropertyChanged>(),
        rt::guid_of<xaml::IControlOverrides>(),
        rt::guid_of<xaml::IFrameworkElementOverrides>(),
        rt::guid_of<xaml::IUIElementOverrides>(),
        rt::guid_of<xaml::IControl>(),
    };
    // The first six interfaces must be exactly these, in this order; more interfaces may follow
    // them.
    const auto iids = rt::get_interfaces(inspectable.get());
    ASSERT_GE(iids.size(), leading.size());
    EXPECT_EQ(std::vector<rt::guid>(iids.begin(),
                                    iids.begin() + static_cast<std::ptrdiff_t>(leading.size())),
              leading);
    // Its look comes from the style keyed with its class name.
    EXPECT_EQ(
        rt::unbox_value<rt::hstring>(resizer->GetValue(xaml::Control::DefaultStyleKeyProperty())),
        u"Harrowmere.Resizer");
}

TEST(ResizerClass, CountsOnceInTheModuleWhileItLives) {
    // The first control registers the platform's own properties for good.
    rt::make<Resizer>();
    // The splitter made on the line above is thrown away first, so that registrations made only
    // once do not shift this baseline.
    const auto before = rt::module_object_count();
    {
        auto resizer = rt::make<Resizer>();
        EXPECT_EQ(rt::module_object_count(), before + 1);
    }
    EXPECT_EQ(rt::module_object_count(), before);
}

TEST(ResizerClass, OperationsItDoesNotOverrideAreTheComposedControls) {
    auto resizer = rt::make_self<Resizer>();
    auto control = rt::make_self<xaml::Control>();
    // The splitter and a plain Control get the same size, so any difference in the overrides below
    // would come from the splitter itself.
    for (const auto& element : {rt::com_ptr<xaml::Control>(resizer), control}) {
        element->Width(8);
        element->Height(40);
    }
    auto own = resizer.as<xaml::IFrameworkElementOverrides>();
    auto base = control.as<xaml::IFrameworkElementOverrides>();
    // The sizes include zero and a tall, narrow size, and every one must measure and arrange
    // exactly as the plain control does.
    for (const xaml::Size size : {xaml::Size{100, 50}, xaml::Size{0, 0}, xaml::Size{3, 900}}) {
        EXPECT_EQ(own->MeasureOverride(size), base->MeasureOverride(size));
        EXPECT_EQ(own->ArrangeOverride(size), base->ArrangeOverride(size));
    }
    EXPECT_EQ(own->GoToElementStateCore(u"Pressed", /*useTransitions=*/true),
              base->GoToElementStateCore(u"Pressed", /*useTransitions=*/true));

    // The splitter leaves taps and wheel events unhandled, so they go on to other elements.
    auto tap = rt::make_self<xaml::TappedRoutedEventArgs>();
    resizer.as<xaml::IControlOverrides>()->OnTapped(tap);
    EXPECT_FALSE(tap->Handled());
    auto wheel = rt::make_self<xaml::PointerRoutedEventArgs>(
        rt::make_self<xaml::Pointer>(3u, xaml::PointerDeviceType::Mouse), xaml::Point{});
    resizer.as<xaml::IControlOverrides>()->OnPointerWheelChanged(wheel);
    EXPECT_FALSE(wheel->Handled());
    EXPECT_NO_THROW(resizer.as<xaml::IUIElementOverrides>()->OnDisconnectVisualChildren());
}

TEST(ResizerFactory, MakesNewSplittersAndAnswersTheStatics) {
    auto factory = NewFactory();
    EXPECT_EQ(rt::get_class_name(factory.get()), u"Harrowmere.Resizer");
    EXPECT_TRUE(factory.try_as<IResizerStatics>());
    // The statics live on the factory object itself, not on a separate object.
    EXPECT_TRUE(rt::same_object(factory, factory.as<IResizerStatics>()));

    auto first = factory->ActivateInstance();
    auto second = factory->ActivateInstance();
    ASSERT_TRUE(first.try_as<IResizer>());
    EXPECT_EQ(rt::get_class_name(first.get()), u"Harrowmere.Resizer");
    // Each activation makes a distinct splitter.
    EXPECT_FALSE(rt::same_object(first, second));
    EXPECT_FALSE(rt::same_object(NewFactory(), factory)) << "each request makes a new factory";
}

TEST(ResizerFactory, CountsInTheModuleWhileItLives) {
    const auto before = rt::module_object_count();
    {
        auto factory = NewFactory();
        // A live factory adds exactly one to the module's object count, and destroying it takes
        // that one away again.
        EXPECT_EQ(rt::module_object_count(), before + 1);
    }
    EXPECT_EQ(rt::module_object_count(), before);
}

} // namespace
} // namespace resizer_test
