// The runtime object model (namespace rt): objects reached through interfaces
// identified by GUIDs, one reference count per object, strings, errors,
// delegates and events, boxing, collections and activation by class name.
//
// Interfaces are abstract classes deriving from rt::IInspectable, with a
// static `iid` and optionally the `interface_name` the object model reports.
// Methods other than the six IUnknown/IInspectable ones are plain C++ virtual
// functions that report failure by throwing (rt::hresult_error or a standard
// exception); where a result code is needed (delegates, exported functions)
// rt::to_hresult() maps the exception: hresult_error keeps its code,
// std::bad_alloc -> E_OUTOFMEMORY, std::out_of_range -> E_BOUNDS,
// std::invalid_argument -> E_INVALIDARG, anything else -> E_FAIL.
//
//   struct ICounter : rt::IInspectable {
//       static constexpr rt::guid iid{"6C1B8D2A-0E55-4B7B-9A0B-6F0C2D9A1E01"};
//       static constexpr std::u16string_view interface_name = u"Demo.ICounter";
//       virtual std::int32_t Value() = 0;
//       virtual void Increment() = 0;
//       virtual rt::event_token Changed(const rt::TypedEventHandler<
//           rt::com_ptr<ICounter>, rt::com_ptr<rt::IInspectable>>& handler) = 0;
//       virtual void Changed(rt::event_token token) noexcept = 0;
//   };
//
// Interfaces derive from IInspectable only, except that an interface may
// extend one other (`using base_interface = IVector<T>;`): listing it then also
// answers the base. Never list both.
//
// A runtime class lists its interfaces (in GetIids order) and its name; it
// gets QueryInterface, AddRef/Release, GetIids, GetRuntimeClassName,
// GetTrustLevel, weak-reference support and the module object count:
//
//   class Counter : public rt::implements<Counter, ICounter, rt::INotifyPropertyChanged> {
//     public:
//       using Handler = rt::TypedEventHandler<rt::com_ptr<ICounter>,
//                                             rt::com_ptr<rt::IInspectable>>;
//       static constexpr std::u16string_view runtime_class_name = u"Demo.Counter";
//       std::int32_t Value() override { return value_; }
//       void Increment() override {
//           ++value_;
//           changed_(get_strong().as<ICounter>(), rt::com_ptr<rt::IInspectable>());
//       }
//       rt::event_token Changed(const Handler& h) override { return changed_.add(h); }
//       void Changed(rt::event_token t) noexcept override { changed_.remove(t); }
//       ... (INotifyPropertyChanged's two PropertyChanged methods likewise)
//     private:
//       rt::event<Handler> changed_;
//       std::int32_t value_ = 0;
//   };
//
// Making, casting, holding weakly:
//
//   rt::com_ptr<ICounter> c = rt::make<Counter>();        // default interface
//   rt::com_ptr<Counter> self = rt::make_self<Counter>(); // the class itself
//   auto npc = c.as<rt::INotifyPropertyChanged>();        // throws E_NOINTERFACE
//   auto maybe = c.try_as<rt::INotifyPropertyChanged>();  // or null
//   Counter* impl = rt::get_self<Counter>(c);             // null if not a Counter
//   rt::weak_ref<ICounter> weak = c;                      // or rt::make_weak(c)
//   if (auto strong = weak.get()) strong->Increment();    // null once destroyed
//   rt::same_object(c, npc);                              // identity: true
//
// A class extending a platform class (application, window, control) composes
// it: its own interfaces come first, then the base's; it overrides the base's
// virtual operations and calls the base for the rest:
//
//   class Resizer : public rt::composes<Resizer, xaml::Control, IResizer,
//                                       rt::overrides<xaml::IControlOverrides>> {
//       void OnApplyTemplate() override { Control::OnApplyTemplate(); ... }
//   };
//
// Events and delegates (a delegate made from a lambda turns what it throws
// into a result code; raising calls every handler and removes those reporting
// RPC_E_DISCONNECTED):
//
//   rt::event<rt::PropertyChangedEventHandler> changed;
//   rt::event_token t = changed.add([](const rt::com_ptr<rt::IInspectable>& sender,
//                                      const rt::com_ptr<rt::IPropertyChangedEventArgs>& e) {
//       use(e->PropertyName());
//   });
//   rt::raise_property_changed(changed, sender, u"Value");
//   changed.remove(t);
//
// Boxing values as objects:
//
//   rt::com_ptr<rt::IInspectable> box = rt::PropertyValue::CreateInt32(7); // or box_value(7)
//   std::int32_t n = rt::unbox_value<std::int32_t>(box); // E_NOINTERFACE if not Int32
//   auto o = rt::box_value(SplitOrientation::Vertical);  // IReference of the enumeration
//   auto e = rt::unbox_value<SplitOrientation>(rt::box_value(1)); // also from Int32
//   (name an enumeration's boxes with a specialisation of rt::type_name<E>)
//
// Collections and activation:
//
//   auto rows = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentItem>>();
//   rows->VectorChanged([](auto const& sender, auto const& e) { e->CollectionChange(); });
//   rows->Append(item);
//   for (auto const& row : rows) { ... }
//   rt::RegisterActivatableClass(u"Demo.Counter",
//                                [] { return rt::make<rt::activation_factory<Counter>>(); });
//   rt::com_ptr<rt::IInspectable> c = rt::ActivateInstance(u"Demo.Counter");
#pragma once

#include "rt/activation.h"
#include "rt/boxing.h"
#include "rt/collections.h"
#include "rt/com_ptr.h"
#include "rt/delegate.h"
#include "rt/event.h"
#include "rt/grid_length.h"
#include "rt/guid.h"
#include "rt/hresult.h"
#include "rt/hstring.h"
#include "rt/object.h"
#include "rt/property_changed.h"
#include "rt/weak_ref.h"
