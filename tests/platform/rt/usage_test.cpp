// The examples of rt/rt.h's usage comment, compiled and run.
#include "rt/rt.h"

#include <gtest/gtest.h>

namespace demo {

struct ICounter;
using CounterHandler = rt::TypedEventHandler<rt::com_ptr<ICounter>, rt::com_ptr<rt::IInspectable>>;

struct ICounter : rt::IInspectable {
    static constexpr rt::guid iid{"6C1B8D2A-0E55-4B7B-9A0B-6F0C2D9A1E01"};
    static constexpr std::u16string_view interface_name = u"Demo.ICounter";
    virtual std::int32_t Value() = 0;
    virtual void Increment() = 0;
    virtual rt::event_token Changed(const CounterHandler& handler) = 0;
    virtual void Changed(rt::event_token token) noexcept = 0;
};

class Counter : public rt::implements<Counter, ICounter, rt::INotifyPropertyChanged> {
  public:
    using Handler = CounterHandler;
    static constexpr std::u16string_view runtime_class_name = u"Demo.Counter";
    std::int32_t Value() override { return value_; }
    void Increment() override {
        ++value_;
        changed_(get_strong().as<ICounter>(), rt::com_ptr<rt::IInspectable>());
        rt::raise_property_changed(propertyChanged_, get_strong().as<rt::IInspectable>(), u"Value");
    }
    rt::event_token Changed(const Handler& h) override { return changed_.add(h); }
    void Changed(rt::event_token t) noexcept override { changed_.remove(t); }
    rt::event_token PropertyChanged(const rt::PropertyChangedEventHandler& h) override {
        return propertyChanged_.add(h);
    }
    void PropertyChanged(rt::event_token t) noexcept override { propertyChanged_.remove(t); }

  private:
    rt::event<Handler> changed_;
    rt::event<rt::PropertyChangedEventHandler> propertyChanged_;
    std::int32_t value_ = 0;
};

enum class SplitOrientation : std::int32_t { Horizontal = 0, Vertical = 1 };

} // namespace demo

TEST(RtUsage, TheDocumentedExamplesWork) {
    using namespace demo;
    // make returns an interface pointer and make_self an implementation pointer to a second,
    // separate object, as the same_object check below confirms.
    rt::com_ptr<ICounter> c = rt::make<Counter>();
    rt::com_ptr<Counter> self = rt::make_self<Counter>();
    auto npc = c.as<rt::INotifyPropertyChanged>();
    auto maybe = c.try_as<rt::INotifyPropertyChanged>();
    // get_self recovers the Counter that implements the interface pointer c.
    Counter* impl = rt::get_self<Counter>(c);
    ASSERT_NE(impl, nullptr);
    // The weak reference does not keep the object alive; get returns an empty pointer once it is
    // gone, so the Increment below is guarded.
    rt::weak_ref<ICounter> weak = c;
    int changes = 0;
    c->Changed([&](const rt::com_ptr<ICounter>& sender, const rt::com_ptr<rt::IInspectable>&) {
        changes += sender->Value();
    });
    std::u16string names;
    const rt::event_token t =
        npc->PropertyChanged([&](const rt::com_ptr<rt::IInspectable>&,
                                 const rt::com_ptr<rt::IPropertyChangedEventArgs>& e) {
            names += e->PropertyName().view();
        });
    if (auto strong = weak.get())
        strong->Increment();
    // One Increment takes Value from 0 to 1, so the Changed handler adds 1, and PropertyChanged
    // appends "Value" once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(names, u"Value");
    // Removing by token affects only the PropertyChanged handler; the Changed handler stays
    // registered.
    npc->PropertyChanged(t);
    // c and npc are two interfaces of one object, so they compare as the same identity.
    EXPECT_TRUE(rt::same_object(c, npc));
    EXPECT_TRUE(maybe);
    EXPECT_FALSE(rt::same_object(c, self));

    rt::com_ptr<rt::IInspectable> box = rt::PropertyValue::CreateInt32(7);
    EXPECT_EQ(rt::unbox_value<std::int32_t>(box), 7);
    auto o = rt::box_value(SplitOrientation::Vertical);
    EXPECT_EQ(rt::unbox_value<SplitOrientation>(o), SplitOrientation::Vertical);
    // Unboxing converts between the enum and its int32 underlying type, so a boxed 1 reads as
    // Vertical.
    EXPECT_EQ(rt::unbox_value<SplitOrientation>(rt::box_value(1)), SplitOrientation::Vertical);

    auto rows = rt::single_threaded_observable_vector<rt::com_ptr<ICounter>>();
    rt::CollectionChange last = rt::CollectionChange::Reset;
    // last starts at Reset, so the ItemInserted check proves that Append raised the event.
    rows->VectorChanged([&](auto const&, auto const& e) { last = e->CollectionChange(); });
    rows->Append(c);
    EXPECT_EQ(last, rt::CollectionChange::ItemInserted);
    int total = 0;
    for (auto const& row : rows)
        total += row->Value();
    // The vector holds only c, whose Value is 1 after the earlier Increment, so the sum is 1.
    EXPECT_EQ(total, 1);

    // The name maps to a factory maker that ActivateInstance looks up, and the registration is
    // removed again at the end.
    rt::RegisterActivatableClass(u"Demo.Counter",
                                 [] { return rt::make<rt::activation_factory<Counter>>(); });
    rt::com_ptr<rt::IInspectable> made = rt::ActivateInstance(u"Demo.Counter");
    EXPECT_EQ(rt::get_class_name(made.get()), u"Demo.Counter");
    rt::UnregisterActivatableClass(u"Demo.Counter");
}
