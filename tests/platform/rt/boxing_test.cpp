/*
 * Tests how values are boxed into runtime objects and read back. The PropertyValue statics and
 * box_value build boxes that answer IPropertyValue with a type tag and report a class name of the
 * form IReference`1<T>. unbox_value reads a box back and throws hresult_error with E_NOINTERFACE
 * when the box is null or holds another type, while unbox_value_or returns a fallback instead.
 * Enumerations and GridLength get reference types of their own, and interface pointers pass
 * through without a wrapper. The unbox_failure helper turns a thrown error into its code so that
 * tables of cases can be checked in one loop.
 */
#include "rt/rt.h"

#include <gtest/gtest.h>

namespace {

// Both enumerations have an Int32 underlying type, and only Orientation is given a type_name
// below, so a Severity box can be read with an Orientation reader to test a mismatch between
// enumerations.
enum class Orientation : std::int32_t { Horizontal = 0, Vertical = 1 };
enum class Severity : std::int32_t { Informational = 0, Warning = 2 };

} // namespace

// This name appears inside the box's class name, as the check at 96 shows. The specialization has
// to be declared before Orientation is first boxed.
template <> struct rt::type_name<Orientation> {
    static constexpr std::u16string_view value = u"Test.Orientation";
};

namespace {

// Returns the code of any hresult_error the callable throws, or S_OK if it returns normally. Other
// exception types are not caught, so they escape and fail the test.
rt::HRESULT unbox_failure(const std::function<void()>& unbox) {
    try {
        unbox();
    } catch (const rt::hresult_error& e) {
        return e.code();
    }
    return rt::S_OK;
}

} // namespace

TEST(RtBoxing, PropertyValueStaticsBoxEachTypeAsItsOwnReference) {
    struct Case {
        const char* name;
        rt::com_ptr<rt::IInspectable> box;
        rt::PropertyType type;
        const char16_t* className;
    };
    // Each box is built once and kept in the array, so the unboxing checks below read the same
    // objects. The Int64 value 1<<40 does not fit in 32 bits, so any truncation would be caught.
    const Case cases[] = {
        {"Boolean", rt::PropertyValue::CreateBoolean(true), rt::PropertyType::Boolean,
         u"Windows.Foundation.IReference`1<Boolean>"},
        {"Int32", rt::PropertyValue::CreateInt32(-7), rt::PropertyType::Int32,
         u"Windows.Foundation.IReference`1<Int32>"},
        {"Int64", rt::PropertyValue::CreateInt64(1ll << 40), rt::PropertyType::Int64,
         u"Windows.Foundation.IReference`1<Int64>"},
        {"Single", rt::PropertyValue::CreateSingle(0.5f), rt::PropertyType::Single,
         u"Windows.Foundation.IReference`1<Single>"},
        {"Double", rt::PropertyValue::CreateDouble(2.25), rt::PropertyType::Double,
         u"Windows.Foundation.IReference`1<Double>"},
        {"String", rt::PropertyValue::CreateString(u"text"), rt::PropertyType::String,
         u"Windows.Foundation.IReference`1<String>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.box);
        EXPECT_EQ(c.box.as<rt::IPropertyValue>()->Type(), c.type);
        EXPECT_EQ(rt::get_class_name(c.box.get()), c.className);
    }
    // These reads index the table by position, so they depend on its order: [0] Boolean, [1]
    // Int32, through [5] String.
    EXPECT_TRUE(rt::unbox_value<bool>(cases[0].box));
    EXPECT_EQ(rt::unbox_value<std::int32_t>(cases[1].box), -7);
    EXPECT_EQ(rt::unbox_value<std::int64_t>(cases[2].box), 1ll << 40);
    EXPECT_EQ(rt::unbox_value<float>(cases[3].box), 0.5f);
    EXPECT_EQ(rt::unbox_value<double>(cases[4].box), 2.25);
    EXPECT_EQ(rt::unbox_value<rt::hstring>(cases[5].box), u"text");
    // Reads the value through the interface getter directly rather than through unbox_value.
    EXPECT_EQ(cases[1].box.as<rt::IPropertyValue>()->GetInt32(), -7);
}

TEST(RtBoxing, UnboxingNullOrAnotherTypeFailsWithNoInterface) {
    const rt::com_ptr<rt::IInspectable> dbl = rt::box_value(1.0);
    const rt::com_ptr<rt::IInspectable> single = rt::box_value(1.0f);
    const rt::com_ptr<rt::IInspectable> text = rt::box_value(u"1");
    const rt::com_ptr<rt::IInspectable> none;
    // Each entry must throw E_NOINTERFACE. A case that wrongly succeeds makes unbox_failure return
    // S_OK, which fails the comparison. No numeric conversion is made between Double, Single and
    // Int32.
    const std::function<void()> failing[] = {
        [&] { rt::unbox_value<std::int32_t>(dbl); }, // Double is not Int32
        [&] { rt::unbox_value<double>(single); },    // nor is Single a Double
        [&] { rt::unbox_value<rt::hstring>(dbl); },  //
        [&] { rt::unbox_value<bool>(none); },        // null
        [&] { rt::unbox_value<Orientation>(none); }, // null enumeration
        [&] { rt::unbox_value<Orientation>(dbl); },  // a Double is no enumeration
        [&] { rt::unbox_value<Orientation>(rt::box_value(Severity::Warning)); },
        [&] { rt::unbox_value<rt::GridLength>(dbl); },
        [&] { rt::unbox_value<rt::com_ptr<rt::IPropertyChangedEventArgs>>(dbl); },
    };
    for (std::size_t i = 0; i < std::size(failing); ++i)
        EXPECT_EQ(unbox_failure(failing[i]), rt::E_NOINTERFACE) << "case " << i;
    EXPECT_EQ(rt::unbox_value_or<std::int32_t>(dbl, 42), 42);
    EXPECT_EQ(rt::unbox_value_or<double>(dbl, 42), 1.0);
    // The getter for another type throws; it does not convert 1.0 into 1.
    EXPECT_THROW(dbl.as<rt::IPropertyValue>()->GetInt32(), rt::hresult_error);
}

TEST(RtBoxing, AnEnumerationIsBoxedAsItselfAndReadBackAlsoFromInt32) {
    rt::com_ptr<rt::IInspectable> box = rt::box_value(Orientation::Vertical);
    // Its own reference type, not an Int32 box, yet it answers IPropertyValue.
    EXPECT_TRUE(box.try_as<rt::IReference<Orientation>>());
    EXPECT_FALSE(box.try_as<rt::IReference<std::int32_t>>());
    // The enumeration box reports Int32 and yields its integer through GetInt32, so Vertical gives
    // 1.
    EXPECT_EQ(box.as<rt::IPropertyValue>()->Type(), rt::PropertyType::Int32);
    EXPECT_EQ(box.as<rt::IPropertyValue>()->GetInt32(), 1);
    EXPECT_EQ(rt::get_class_name(box.get()), u"Windows.Foundation.IReference`1<Test.Orientation>");
    EXPECT_EQ(rt::unbox_value<Orientation>(box), Orientation::Vertical);
    EXPECT_EQ(rt::unbox_value<Orientation>(rt::PropertyValue::CreateInt32(1)),
              Orientation::Vertical);
    EXPECT_EQ(rt::unbox_value<Orientation>(rt::PropertyValue::CreateInt32(0)),
              Orientation::Horizontal);
    // The enumeration box is not an Int32 box for an Int32 reader.
    EXPECT_EQ(unbox_failure([&] { rt::unbox_value<std::int32_t>(box); }), rt::E_NOINTERFACE);
}

TEST(RtBoxing, GridLengthIsBoxedAsItsOwnType) {
    const rt::GridLength length{120.5, rt::GridUnitType::Pixel};
    rt::com_ptr<rt::IInspectable> box = rt::box_value(length);
    EXPECT_EQ(rt::unbox_value<rt::GridLength>(box), length);
    // The box holds 120.5 but is not a Double box, and it reports OtherType rather than Double.
    EXPECT_FALSE(box.try_as<rt::IReference<double>>());
    EXPECT_EQ(box.as<rt::IPropertyValue>()->Type(), rt::PropertyType::OtherType);
    EXPECT_EQ(rt::get_class_name(box.get()),
              u"Windows.Foundation.IReference`1<Microsoft.UI.Xaml.GridLength>");
    // Pins the numeric values of the unit enumeration and checks that a default GridLength uses
    // the Auto unit.
    EXPECT_EQ(static_cast<int>(rt::GridUnitType::Auto), 0);
    EXPECT_EQ(static_cast<int>(rt::GridUnitType::Star), 2);
    EXPECT_EQ(rt::GridLength{}.GridUnitType, rt::GridUnitType::Auto);
}

TEST(RtBoxing, ObjectsPassUnboxed) {
    rt::com_ptr<rt::IPropertyChangedEventArgs> args =
        rt::make<rt::PropertyChangedEventArgs>(u"Name");
    rt::com_ptr<rt::IInspectable> boxed = rt::box_value(args);
    // Boxing an interface pointer returns that same object with no wrapper around it.
    EXPECT_TRUE(rt::same_object(boxed, args));
    EXPECT_EQ(rt::unbox_value<rt::com_ptr<rt::IPropertyChangedEventArgs>>(boxed), args);
    EXPECT_FALSE(rt::unbox_value<rt::com_ptr<rt::IPropertyChangedEventArgs>>(nullptr));
    EXPECT_FALSE(rt::box_value(rt::com_ptr<rt::IPropertyChangedEventArgs>()));
}
