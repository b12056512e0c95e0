/*
 * Tests runtime-class activation by name. The fixture registers two class names with callbacks
 * that build a new factory on each call. The tests activate instances, fetch factories and statics
 * interfaces, and check the errors for names that were never registered. Both the throwing C++
 * forms and the Ro functions that return codes are covered.
 */
#include "sample_classes.h"

#include <gtest/gtest.h>

namespace {

// A statics interface the test factory offers next to IActivationFactory, so GetActivationFactory
// can be asked for it directly.
struct IGreeterStatics : rt::IInspectable {
    static constexpr rt::guid iid{"11111111-2222-3333-4444-5555555555A1"};
    virtual rt::hstring Greeting() = 0;
};

// A factory with statics, as a class with static members has.
class PlainFactory : public rt::implements<PlainFactory, rt::IActivationFactory, IGreeterStatics> {
  public:
    // get_class_name on the factory returns this name, as the first test checks.
    static constexpr std::u16string_view runtime_class_name = u"Test.Plain";
    rt::com_ptr<rt::IInspectable> ActivateInstance() override {
        return rt::make<rt_test::Plain>().as<rt::IInspectable>();
    }
    rt::hstring Greeting() override { return u"hello"; }
};

struct RtActivation : ::testing::Test {
    // Registration happens for each test and is undone in the destructor, so the names are known
    // only while a test runs.
    RtActivation() {
        rt::RegisterActivatableClass(u"Test.Plain", [] { return rt::make<PlainFactory>(); });
        rt::RegisterActivatableClass(
            u"Test.Derived", [] { return rt::make<rt::activation_factory<rt_test::Derived>>(); });
    }
    ~RtActivation() override {
        rt::UnregisterActivatableClass(u"Test.Plain");
        rt::UnregisterActivatableClass(u"Test.Derived");
    }
};

} // namespace

TEST_F(RtActivation, ClassesAreActivatedByTheirExactName) {
    rt::com_ptr<rt::IInspectable> plain = rt::ActivateInstance(u"Test.Plain");
    EXPECT_EQ(rt::get_class_name(plain.get()), u"Test.Plain");
    EXPECT_EQ(plain.as<rt_test::ISecond>()->Second(), 2);
    auto derived = rt::ActivateInstance(u"Test.Derived").as<rt_test::IThird>();
    EXPECT_EQ(derived->Third(), 3);
    auto statics = rt::GetActivationFactory<IGreeterStatics>(u"Test.Plain");
    EXPECT_EQ(statics->Greeting(), u"hello");
    EXPECT_EQ(rt::get_class_name(statics.get()), u"Test.Plain");
}

TEST_F(RtActivation, FactoriesAreNotCachedAndCountInTheModule) {
    const std::uint32_t before = rt::module_object_count();
    auto one = rt::GetActivationFactory(u"Test.Plain");
    auto two = rt::GetActivationFactory(u"Test.Plain");
    // Each request runs the registered callback again, giving a separate factory that adds one to
    // the module count until released.
    EXPECT_FALSE(rt::same_object(one, two));
    EXPECT_EQ(rt::module_object_count(), before + 2);
    one = nullptr;
    two = nullptr;
    EXPECT_EQ(rt::module_object_count(), before);
}

TEST_F(RtActivation, UnknownNamesAreNotAvailable) {
    // Matching is exact: a different case, a trailing space, a short name, the empty name and an
    // unregistered name all fail.
    const char16_t* unknown[] = {u"test.plain", u"Test.Plain ", u"Plain", u"", u"Test.App"};
    for (const char16_t* name : unknown) {
        SCOPED_TRACE(rt::to_utf8(name));
        // Cleared first so each attempt starts with no error info from the one before.
        rt::clear_error_info();
        try {
            rt::GetActivationFactory(name);
            ADD_FAILURE() << "an unknown class must not be found";
        } catch (const rt::hresult_error& e) {
            EXPECT_EQ(e.code(), rt::CLASS_E_CLASSNOTAVAILABLE);
            EXPECT_EQ(e.message(), name);
        }
    }
}

TEST_F(RtActivation, BoundaryFormsReturnCodesAndLeaveTheOutPointerNull) {
    rt::hstring name = u"Test.Plain";
    rt::com_ptr<rt::IActivationFactory> factory;
    EXPECT_EQ(
        rt::RoGetActivationFactory(name.get_abi(), rt::IActivationFactory::iid, factory.put_void()),
        rt::S_OK);
    EXPECT_TRUE(factory);
    rt::com_ptr<rt::IUnknown> other;
    EXPECT_EQ(rt::RoGetActivationFactory(nullptr, rt::IActivationFactory::iid, other.put_void()),
              rt::CLASS_E_CLASSNOTAVAILABLE);
    // On failure the out pointer is left null, and the error info holds an empty message for the
    // null name.
    EXPECT_FALSE(other);
    EXPECT_EQ(rt::get_error_info()->message, u"");
    // The class is known but its factory does not offer IThird, which gives E_NOINTERFACE rather
    // than the class-not-available code.
    EXPECT_EQ(rt::RoGetActivationFactory(name.get_abi(), rt_test::IThird::iid, other.put_void()),
              rt::E_NOINTERFACE);
    rt::com_ptr<rt::IInspectable> instance;
    EXPECT_EQ(rt::RoActivateInstance(name.get_abi(), instance.put()), rt::S_OK);
    EXPECT_TRUE(instance.try_as<rt_test::IFirst>());
}
