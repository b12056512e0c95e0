/*
 * Tests delegates and events. A delegate wraps a callable or a bound member function: invoke
 * returns a result code for whatever the body throws, and the call operator turns a failure into
 * hresult_error. An event keeps its handlers in the order they were added; add returns a token,
 * and removal by token silently ignores unknown tokens. A raise works on the list as it stood when
 * it began; it drops handlers that report RPC_E_DISCONNECTED, and it rethrows the first other
 * failure only after every handler has run. A small INotifyPropertyChanged class and a handler
 * holding its target weakly show typical use.
 */
#include "sample_classes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Handler = rt::delegate<int>;

} // namespace

TEST(RtDelegate, ReturnsWhatTheHandlerThrowsAsItsResultCode) {
    struct Case {
        const char* name;
        std::function<void()> body;
        rt::HRESULT expected;
    };
    // Mapping: hresult_error keeps its own code, bad_alloc gives E_OUTOFMEMORY, out_of_range gives
    // E_BOUNDS, invalid_argument gives E_INVALIDARG, and any other exception, even a non-class
    // value, gives E_FAIL.
    const Case cases[] = {
        {"success", [] {}, rt::S_OK},
        {"hresult error", [] { throw rt::hresult_error(rt::E_ACCESSDENIED); }, rt::E_ACCESSDENIED},
        {"bad_alloc", [] { throw std::bad_alloc(); }, rt::E_OUTOFMEMORY},
        {"out_of_range", [] { throw std::out_of_range("index"); }, rt::E_BOUNDS},
        {"invalid_argument", [] { throw std::invalid_argument("arg"); }, rt::E_INVALIDARG},
        {"other std exception", [] { throw std::runtime_error("boom"); }, rt::E_FAIL},
        {"not an exception class", [] { throw 42; }, rt::E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The delegate captures the case by reference and runs its body on each call.
        rt::delegate<> d = [&] { c.body(); };
        EXPECT_EQ(d.invoke(), c.expected);
        if (c.expected == rt::S_OK) {
            EXPECT_NO_THROW(d());
        } else {
            try {
                // The call operator must throw an hresult_error carrying the same code that invoke
                // returned.
                d();
                ADD_FAILURE() << "a failing delegate must throw when called";
            } catch (const rt::hresult_error& e) {
                EXPECT_EQ(e.code(), c.expected);
            }
        }
    }
}

TEST(RtDelegate, PassesArgumentsAndBindsMemberFunctions) {
    struct Receiver {
        void On(const int& value) { total += value; }
        int total = 0;
    } receiver;
    // Binds an object pointer to a member function, so receiver has to outlive member. With the
    // values 4 and 5, total becomes 9.
    Handler member(&receiver, &Receiver::On);
    member(4);
    member(5);
    EXPECT_EQ(receiver.total, 9);
    Handler empty;
    EXPECT_FALSE(empty);
    // An empty delegate tests false, and invoking it returns E_POINTER instead of throwing.
    EXPECT_EQ(empty.invoke(1), rt::E_POINTER);
}

TEST(RtEvent, HandlersRunInOrderAndRemovalByTokenNeverFails) {
    rt::event<Handler> changed;
    std::string calls;
    const rt::event_token a = changed.add([&](int n) { calls += "a" + std::to_string(n); });
    const rt::event_token b = changed.add([&](int n) { calls += "b" + std::to_string(n); });
    // Tokens are nonzero and distinct.
    EXPECT_TRUE(a);
    EXPECT_NE(a, b);
    // Handlers run in the order they were added, giving "a1b1".
    changed(1);
    EXPECT_EQ(calls, "a1b1");
    changed.remove(a);
    changed.remove(a);                   // again: nothing
    changed.remove(rt::event_token{});   // zero token: nothing
    changed.remove(rt::event_token{-5}); // unknown: nothing
    calls.clear();
    changed(2);
    EXPECT_EQ(calls, "b2");
    changed.remove(b);
    EXPECT_TRUE(changed.empty());
    EXPECT_NO_THROW(changed(3));
    // Adding an empty handler is rejected with a throw.
    EXPECT_THROW(changed.add(Handler()), rt::hresult_error);
}

TEST(RtEvent, HandlersMayChangeTheListWhileItIsRaised) {
    rt::event<Handler> changed;
    int firstCalls = 0, addedCalls = 0;
    rt::event_token first;
    // first is assigned before any raise, so the handler removes the right token.
    first = changed.add([&](int) {
        ++firstCalls;
        changed.remove(first); // remove itself
        changed.add([&](int) { ++addedCalls; });
    });
    // In the first raise, the handler removes itself and adds a new one. The second raise runs
    // only the added handler.
    changed(0);
    // The raise worked on the list as it stood when it began.
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(addedCalls, 0);
    changed(0);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(addedCalls, 1);
}

TEST(RtEvent, ADisconnectedHandlerIsRemovedAndTheOthersStillRun) {
    rt::event<Handler> changed;
    int before = 0, after = 0, gone = 0;
    changed.add([&](int) { ++before; });
    changed.add([&](int) {
        ++gone;
        throw rt::hresult_error(rt::RPC_E_DISCONNECTED);
    });
    changed.add([&](int) { ++after; });
    // The second handler throws RPC_E_DISCONNECTED; that failure is swallowed and the handler is
    // dropped, taking the list from 3 to 2. The next raise runs the other two, so gone stays 1.
    EXPECT_NO_THROW(changed(0));
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_NO_THROW(changed(0));
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(gone, 1);
}

TEST(RtEvent, OtherFailuresReachTheRaiserAfterEveryHandlerRan) {
    rt::event<Handler> changed;
    int after = 0;
    changed.add([](int) { throw std::out_of_range("first"); });
    changed.add([](int) { throw rt::hresult_error(rt::E_ACCESSDENIED); });
    changed.add([&](int) { ++after; });
    try {
        changed(0);
        FAIL() << "the failure must reach the raiser";
    } catch (const rt::hresult_error& e) {
        // The first failure wins: the out_of_range from the first handler becomes E_BOUNDS, not
        // the later E_ACCESSDENIED.
        EXPECT_EQ(e.code(), rt::E_BOUNDS);
    }
    EXPECT_EQ(after, 1);
    EXPECT_EQ(changed.size(), 3u); // failing handlers stay registered
}

namespace {

// A minimal source for property changes. Adding and removing handlers goes straight to the event,
// and Raise sends the object's own IInspectable as the sender.
class Notifier : public rt::implements<Notifier, rt::INotifyPropertyChanged> {
  public:
    rt::event_token PropertyChanged(const rt::PropertyChangedEventHandler& h) override {
        return changed_.add(h);
    }
    void PropertyChanged(rt::event_token token) noexcept override { changed_.remove(token); }
    void Raise(const rt::hstring& name) {
        rt::raise_property_changed(changed_, get_strong().as<rt::IInspectable>(), name);
    }

  private:
    rt::event<rt::PropertyChangedEventHandler> changed_;
};

} // namespace

TEST(RtEvent, PropertyChangedCarriesTheSenderAndTheName) {
    rt::com_ptr<Notifier> notifier = rt::make_self<Notifier>();
    std::vector<std::u16string> names;
    rt::com_ptr<rt::IInspectable> lastSender;
    rt::com_ptr<rt::INotifyPropertyChanged> source = notifier.as<rt::INotifyPropertyChanged>();
    const rt::event_token token =
        source->PropertyChanged([&](const rt::com_ptr<rt::IInspectable>& sender,
                                    const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) {
            lastSender = sender;
            names.push_back(args->PropertyName().str());
            // The args object reports its runtime class name.
            EXPECT_EQ(rt::get_class_name(args.get()),
                      u"Microsoft.UI.Xaml.Data.PropertyChangedEventArgs");
        });
    notifier->Raise(u"Files");
    // An empty property name is delivered like any other.
    notifier->Raise(u"");
    EXPECT_TRUE(rt::same_object(lastSender, source));
    lastSender = nullptr;
    source->PropertyChanged(token);
    // After the token is removed, "Children" is not delivered, so names holds only the first two
    // entries.
    notifier->Raise(u"Children");
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Files", u""}));
}

TEST(RtEvent, AHandlerHoldingItsTargetWeaklyDoesNothingOnceItIsGone) {
    rt::event<Handler> changed;
    int destroyed = 0, calls = 0;
    rt::com_ptr<rt_test::IFirst> target = rt::make<rt_test::Plain>(&destroyed);
    rt::weak_ref<rt_test::IFirst> weak = target;
    // The handler holds only a weak reference, so the event does not keep the target alive. Once
    // the target is destroyed the resolve gives null and the handler does nothing. calls stays 1
    // from the first raise, where First returned 1.
    changed.add([weak, &calls](int) {
        if (auto strong = weak.get())
            calls += strong->First();
    });
    changed(0);
    target = nullptr;
    EXPECT_EQ(destroyed, 1);
    changed(0);
    EXPECT_EQ(calls, 1);
}
