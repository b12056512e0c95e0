/*
 * Tests objects built with rt::implements and rt::composes from the sample classes. It covers
 * QueryInterface and its single identity, the shared reference count, as and try_as, GetIids
 * ordering and allocation failure, class names and trust level, same_object and get_self, and weak
 * references, including under concurrency. It also checks composition, where the base answers with
 * the composing object's identity and overrides reach the base, and module object counting through
 * composed bases, failing constructors and a destructor that takes a reference.
 */
#include "sample_classes.h"

#include <gtest/gtest.h>

#include <thread>

using namespace rt_test;

namespace {

// An identifier that none of the sample classes implement.
const rt::guid kUnknownIid{"99999999-0000-0000-0000-000000000000"};

// Returns the pointer as IInspectable through an implicit conversion, so get_interfaces is called
// through that interface.
rt::com_ptr<rt::IInspectable> inspectable_of(const rt::com_ptr<IFirst>& p) {
    return p;
}

} // namespace

TEST(RtObject, QueryInterfaceAnswersOwnAndStandardInterfacesWithOneIdentity) {
    rt::com_ptr<IFirst> first = rt::make<Plain>();
    const rt::IUnknown* identity = first.as<rt::IUnknown>().get();

    struct Case {
        rt::guid iid;
        bool answered;
    };
    // Plain declares IFirst and ISecond; IUnknown, IInspectable, IWeakReferenceSource and
    // IAgileObject are answered as well, and IThird is not.
    const Case cases[] = {
        {IFirst::iid, true},
        {ISecond::iid, true},
        {rt::IUnknown::iid, true},
        {rt::IInspectable::iid, true},
        {rt::IWeakReferenceSource::iid, true},
        {rt::IAgileObject::iid, true},
        {IThird::iid, false},
        {kUnknownIid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rt::to_string(c.iid));
        rt::com_ptr<rt::IUnknown> out;
        const rt::HRESULT hr = first->QueryInterface(c.iid, out.put_void());
        if (!c.answered) {
            EXPECT_EQ(hr, rt::E_NOINTERFACE);
            // A failed query leaves the out pointer null.
            EXPECT_FALSE(out);
            continue;
        }
        ASSERT_EQ(hr, rt::S_OK);
        ASSERT_TRUE(out);
        // Every interface leads back to the same identity.
        EXPECT_EQ(out.as<rt::IUnknown>().get(), identity);
    }
    // IUnknown is the first interface's pointer, whatever it is asked through.
    EXPECT_EQ(static_cast<rt::IUnknown*>(first.get()), identity);
    EXPECT_EQ(first.as<ISecond>().as<rt::IUnknown>().get(), identity);
}

TEST(RtObject, OneReferenceCountIsSharedByAllInterfaces) {
    int destroyed = 0;
    rt::com_ptr<IFirst> first = rt::make<Plain>(&destroyed);
    rt::com_ptr<ISecond> second = first.as<ISecond>();
    // The count is shared: make gives 1 and as<ISecond> gives 2, so this AddRef returns 3 and the
    // matching Release returns 2. Clearing first leaves 1 and the object alive; clearing second
    // destroys it.
    EXPECT_EQ(second->AddRef(), 3u);
    EXPECT_EQ(first->Release(), 2u);
    first = nullptr;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(second->Second(), 2);
    second = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(RtObject, AsThrowsNoInterfaceAndTryAsGivesNull) {
    rt::com_ptr<IFirst> first = rt::make<Plain>();
    EXPECT_FALSE(first.try_as<IThird>());
    try {
        first.as<IThird>();
        FAIL() << "as<> of a missing interface must throw";
    } catch (const rt::hresult_error& e) {
        EXPECT_EQ(e.code(), rt::E_NOINTERFACE);
    }
    rt::com_ptr<IFirst> none;
    // as<> on a null pointer returns null; it does not throw.
    EXPECT_FALSE(none.as<ISecond>());
}

TEST(RtObject, GetIidsReportsTheDeclaredListInOrder) {
    auto iids = rt::get_interfaces(inspectable_of(rt::make<Plain>()).get());
    ASSERT_EQ(iids.size(), 2u);
    EXPECT_EQ(iids[0], IFirst::iid);
    EXPECT_EQ(iids[1], ISecond::iid);

    rt::com_ptr<IThird> derived = rt::make<Derived>();
    // Derived's own interfaces come first, then the base's, with each listed once.
    iids = rt::get_interfaces(derived.get());
    // Own interfaces first (the overridden one at its place), then the base's,
    // each reported once.
    ASSERT_EQ(iids.size(), 3u);
    EXPECT_EQ(iids[0], IThird::iid);
    EXPECT_EQ(iids[1], IBaseOverrides::iid);
    EXPECT_EQ(iids[2], IBase::iid);
}

// A classic COM interface is answered by QueryInterface but left out of GetIids.
TEST(RtObject, ClassicComInterfacesAreAnsweredButNotListed) {
    struct Mixed : rt::implements<Mixed, IFirst, IClassic> {
        int First() override { return 1; }
        bool IsLocal() override { return true; }
    };
    rt::com_ptr<IFirst> object = rt::make<Mixed>();
    EXPECT_TRUE(object.as<IClassic>()->IsLocal());
    const auto iids = rt::get_interfaces(object.get());
    ASSERT_EQ(iids.size(), 1u);
    EXPECT_EQ(iids[0], IFirst::iid);

    // No runtime interface at all: count 0 and no buffer; not an IInspectable.
    struct ClassicOnly : rt::implements<ClassicOnly, IClassic> {
        bool IsLocal() override { return false; }
    };
    rt::com_ptr<ClassicOnly> classic = rt::make_self<ClassicOnly>();
    // count and buffer are preset to junk so the test proves GetIids overwrote both.
    std::uint32_t count = 5;
    rt::guid sentinel;
    rt::guid* buffer = &sentinel;
    EXPECT_EQ(classic->GetIids(&count, &buffer), rt::S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_FALSE(classic.try_as<rt::IInspectable>());
    EXPECT_TRUE(classic.try_as<rt::IUnknown>());
}

TEST(RtObject, GetIidsFailsWithOutOfMemoryWhenTheBufferCannotBeAllocated) {
    rt::com_ptr<IFirst> first = rt::make<Plain>();
    std::uint32_t count = 7;
    rt::guid* iids = reinterpret_cast<rt::guid*>(&count);
    // Makes the next task allocation fail. count and iids are preset to junk to show that the
    // failure path resets them to 0 and null.
    rt::testing::fail_task_allocations(1);
    EXPECT_EQ(first->GetIids(&count, &iids), rt::E_OUTOFMEMORY);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(iids, nullptr);
    // The next call succeeds again.
    EXPECT_EQ(first->GetIids(&count, &iids), rt::S_OK);
    EXPECT_EQ(count, 2u);
    // The caller owns the buffer returned by a successful GetIids and frees it.
    rt::CoTaskMemFree(iids);
}

TEST(RtObject, ClassNameTrustLevelAndFallbackName) {
    rt::com_ptr<IFirst> plain = rt::make<Plain>();
    EXPECT_EQ(rt::get_class_name(plain.get()), u"Test.Plain");
    rt::TrustLevel level = rt::TrustLevel::FullTrust;
    EXPECT_EQ(plain->GetTrustLevel(&level), rt::S_OK);
    EXPECT_EQ(level, rt::TrustLevel::BaseTrust);
    // A class without a name of its own reports the name of its first interface.
    EXPECT_EQ(rt::get_class_name(rt::make<Unnamed>().get()), u"Test.IFirst");
    EXPECT_EQ(rt::get_class_name(rt::make<Derived>().get()), u"Test.Derived");
}

TEST(RtObject, SameObjectComparesIdentityAcrossInterfaces) {
    rt::com_ptr<IFirst> a = rt::make<Plain>();
    rt::com_ptr<IFirst> b = rt::make<Plain>();
    EXPECT_TRUE(rt::same_object(a, a.as<ISecond>()));
    EXPECT_TRUE(rt::same_object(a.as<rt::IInspectable>(), a.as<ISecond>()));
    EXPECT_FALSE(rt::same_object(a, b.as<ISecond>()));
    EXPECT_FALSE(rt::same_object(a, rt::com_ptr<ISecond>()));
    // Two null pointers count as the same object, while null against a live object does not.
    EXPECT_TRUE(rt::same_object(rt::com_ptr<IFirst>(), rt::com_ptr<ISecond>()));
}

TEST(RtObject, GetSelfFindsTheImplementationOnlyForItsOwnClass) {
    rt::com_ptr<IFirst> plain = rt::make<Plain>();
    // get_self returns the implementation only when the object's class matches the requested one.
    EXPECT_NE(rt::get_self<Plain>(plain), nullptr);
    EXPECT_EQ(rt::get_self<Unnamed>(plain), nullptr);
    rt::com_ptr<Plain> self = plain.as<Plain>();
    EXPECT_EQ(self->Second(), 2);
    EXPECT_FALSE(plain.try_as<Derived>());
}

TEST(RtWeakRef, ResolvesWhileTheObjectLivesAndNullAfterwards) {
    int destroyed = 0;
    rt::com_ptr<IFirst> strong = rt::make<Plain>(&destroyed);
    rt::weak_ref<ISecond> weak = strong.as<ISecond>();
    rt::weak_ref<Plain> weakSelf = rt::get_self<Plain>(strong)->get_weak();
    {
        rt::com_ptr<ISecond> resolved = weak.get();
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->Second(), 2);
        EXPECT_TRUE(rt::same_object(resolved, strong));
        EXPECT_TRUE(weakSelf.get());
    }
    // The weak reference does not keep the object alive.
    strong = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(weak.get());
    EXPECT_FALSE(weakSelf.get());
    // The weak_ref itself stays non-empty after the object dies; only get() returns null.
    EXPECT_TRUE(static_cast<bool>(weak));
}

TEST(RtWeakRef, TheCountMovesIntoTheBlockAndKeepsWorking) {
    int destroyed = 0;
    rt::com_ptr<Plain> self = rt::make_self<Plain>(&destroyed);
    rt::com_ptr<IFirst> extra = self.as<IFirst>();
    // The count is 2: self and extra.
    EXPECT_EQ(self->strong_count(), 2u);
    rt::weak_ref<IFirst> weak = rt::make_weak(extra);
    // Neither making a weak reference nor resolving it changes the strong count.
    EXPECT_EQ(self->strong_count(), 2u);
    // A resolve takes a reference and gives it back.
    weak.get();
    EXPECT_EQ(self->strong_count(), 2u);
    EXPECT_EQ(self->AddRef(), 3u);
    EXPECT_EQ(self->Release(), 2u);
    // Two weak references share one block.
    rt::weak_ref<ISecond> other = self.as<ISecond>();
    extra = nullptr;
    self = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(other.get());
    EXPECT_FALSE(weak.get());
}

TEST(RtWeakRef, ManyThreadsResolvingAndReleasingKeepTheCountExact) {
    int destroyed = 0;
    rt::com_ptr<IFirst> strong = rt::make<Plain>(&destroyed);
    rt::weak_ref<IFirst> weak = strong;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                if (auto p = weak.get())
                    p->First();
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(rt::get_self<Plain>(strong)->strong_count(), 1u);
    strong = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(RtComposition, OwnInterfacesFirstThenTheBaseAndOverridesReachTheBase) {
    rt::com_ptr<IThird> derived = rt::make<Derived>();
    EXPECT_EQ(derived->Third(), 3);
    // The base's interface is answered, with the composing object's identity.
    rt::com_ptr<IBase> base = derived.as<IBase>();
    EXPECT_TRUE(rt::same_object(base, derived));
    EXPECT_EQ(base.as<rt::IUnknown>().get(), static_cast<rt::IUnknown*>(derived.get()));
    // OnMeasure is overridden (base 2*5 + 7), OnArrange is the base's (5*2*100).
    EXPECT_EQ(base->Layout(5), 17 + 1000);
    auto overrides = derived.as<IBaseOverrides>();
    // Trace with 1: the overridden OnMeasure gives 2*1+7 = 9, and the base OnArrange gives 1*2*100
    // = 200.
    EXPECT_EQ(overrides->OnMeasure(1), 9);
    EXPECT_EQ(overrides->OnArrange(1), 200);
    // The base alone is not affected.
    EXPECT_EQ(rt::make<Base>(2)->Layout(5), 10 + 1000);
}

TEST(RtModule, ObjectCountRisesAndFallsWithOwnClassesOnly) {
    const std::uint32_t before = rt::module_object_count();
    {
        rt::com_ptr<IFirst> a = rt::make<Plain>();
        rt::com_ptr<IFirst> b = rt::make<Unnamed>();
        // Plain and Unnamed each add one. Derived adds one for itself and none for its composed
        // base, a lone Base adds nothing, and a delegate adds one.
        EXPECT_EQ(rt::module_object_count(), before + 2);
        // The composed base opts out of the count: a composing object counts once.
        rt::com_ptr<IThird> derived = rt::make<Derived>();
        EXPECT_EQ(rt::module_object_count(), before + 3);
        rt::com_ptr<IBase> base = rt::make<Base>();
        EXPECT_EQ(rt::module_object_count(), before + 3);
        // Delegates count too.
        rt::delegate<int> d = [](int) {};
        EXPECT_EQ(rt::module_object_count(), before + 4);
    }
    // Leaving the scope releases everything, so the count returns to its starting value.
    EXPECT_EQ(rt::module_object_count(), before);
}

TEST(RtModule, AnObjectComposingACountedBaseCountsOnce) {
    struct CountedBase : rt::implements<CountedBase, IFirst> {
        int First() override { return 1; }
    };
    struct Composing : rt::composes<Composing, CountedBase, IThird> {
        int Third() override { return 3; }
    };
    const std::uint32_t before = rt::module_object_count();
    rt::com_ptr<IThird> object = rt::make<Composing>();
    // Even though CountedBase counts on its own, composing it still adds only one to the module
    // count.
    EXPECT_EQ(rt::module_object_count(), before + 1);
    object = nullptr;
    EXPECT_EQ(rt::module_object_count(), before);
}

TEST(RtModule, ConstructorFailureUndoesTheCount) {
    struct Failing : rt::implements<Failing, IFirst> {
        Failing() { throw std::runtime_error("no"); }
        int First() override { return 0; }
    };
    const std::uint32_t before = rt::module_object_count();
    // The constructor's exception passes out of make unchanged, and the count is restored.
    EXPECT_THROW(rt::make<Failing>(), std::runtime_error);
    EXPECT_EQ(rt::module_object_count(), before);
}

TEST(RtObject, ADestructorThatTakesAndDropsAReferenceDestroysOnce) {
    static int destructions = 0;
    struct SelfReferencing : rt::implements<SelfReferencing, IFirst> {
        ~SelfReferencing() override {
            ++destructions;
            // Taking and dropping a reference while being destroyed must not start a second
            // destruction.
            get_strong(); // taken and given back while being destroyed
        }
        int First() override { return 0; }
    };
    destructions = 0;
    rt::com_ptr<IFirst> object = rt::make<SelfReferencing>();
    rt::weak_ref<IFirst> weak = object; // also through the weak-reference block
    object = nullptr;
    EXPECT_EQ(destructions, 1);
    // The weak-reference block also resolves to null after this destruction.
    EXPECT_FALSE(weak.get());
    // The result is a temporary that is destroyed at the end of the statement, so a second
    // destruction follows with no weak reference involved.
    rt::make<SelfReferencing>();
    EXPECT_EQ(destructions, 2);
}

TEST(RtWeakRef, AnImplementationIsHeldWeaklyThroughAnyOfItsInterfaces) {
    rt::com_ptr<ISecond> second = rt::make<Plain>().as<ISecond>();
    rt::weak_ref<Plain> weak = second;
    ASSERT_TRUE(weak.get());
    EXPECT_EQ(weak.get()->First(), 1);
    // A weak reference of the wrong implementation class resolves to null.
    rt::weak_ref<Derived> wrongClass = second;
    EXPECT_FALSE(wrongClass.get());
    second = nullptr;
    EXPECT_FALSE(weak.get());
}

TEST(RtModule, AComposingConstructorFailureDestroysTheComposedBaseAndItsCount) {
    static int baseDestroyed = 0;
    // With no_module_lock the base does not count, so the count check isolates the composing
    // object.
    struct CountedBase : rt::implements<CountedBase, IFirst, rt::no_module_lock> {
        ~CountedBase() override { ++baseDestroyed; }
        int First() override { return 1; }
    };
    struct Failing : rt::composes<Failing, CountedBase, IThird> {
        Failing() { throw rt::hresult_error(rt::E_ACCESSDENIED); }
        int Third() override { return 3; }
    };
    baseDestroyed = 0;
    const std::uint32_t before = rt::module_object_count();
    // The base is already built when the composing constructor throws; it is destroyed exactly
    // once and the count is unchanged.
    EXPECT_THROW(rt::make<Failing>(), rt::hresult_error);
    EXPECT_EQ(baseDestroyed, 1);
    EXPECT_EQ(rt::module_object_count(), before);
}
