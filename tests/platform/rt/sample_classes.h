// Small runtime classes used by the object-model tests.
#pragma once

#include "rt/rt.h"

namespace rt_test {

struct IFirst : rt::IInspectable {
    static constexpr rt::guid iid{"11111111-2222-3333-4444-555555555501"};
    static constexpr std::u16string_view interface_name = u"Test.IFirst";
    virtual int First() = 0;
};

struct ISecond : rt::IInspectable {
    static constexpr rt::guid iid{"11111111-2222-3333-4444-555555555502"};
    virtual int Second() = 0;
};

struct IThird : rt::IInspectable {
    static constexpr rt::guid iid{"11111111-2222-3333-4444-555555555503"};
    virtual int Third() = 0;
};

// A classic COM interface (not a runtime interface).
struct IClassic : rt::IUnknown {
    static constexpr rt::guid iid{"63A5FDC1-874E-4D22-9BC7-A0E3488AD5B2"};
    virtual bool IsLocal() = 0;
};

// An overridable interface of the base below.
struct IBaseOverrides : rt::IInspectable {
    static constexpr rt::guid iid{"11111111-2222-3333-4444-555555555504"};
    virtual int OnMeasure(int size) = 0;
    virtual int OnArrange(int size) = 0;
};

struct IBase : rt::IInspectable {
    static constexpr rt::guid iid{"11111111-2222-3333-4444-555555555505"};
    // Runs the overridable operations as the platform would.
    virtual int Layout(int size) = 0;
};

// A class with a name and two interfaces; counts its destructions.
class Plain : public rt::implements<Plain, IFirst, ISecond> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Test.Plain";
    explicit Plain(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Plain() override {
        if (destroyed_)
            ++*destroyed_;
    }
    int First() override { return 1; }
    int Second() override { return 2; }

  private:
    int* destroyed_;
};

// No name of its own: reports its first interface's name.
class Unnamed : public rt::implements<Unnamed, IFirst> {
  public:
    int First() override { return 10; }
};

// A platform base class meant to be composed (not counted in the module).
class Base : public rt::implements<Base, IBase, IBaseOverrides, rt::no_module_lock> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Test.Base";
    explicit Base(int scale = 1) : scale_(scale) {}
    int Layout(int size) override {
        // Reach the overridable operations through the object's identity, so
        // a composing class's overrides are called.
        rt::com_ptr<IBase> self = get_strong().as<IBase>();
        auto overrides = self.as<IBaseOverrides>();
        return overrides->OnMeasure(size) + overrides->OnArrange(size);
    }
    int OnMeasure(int size) override { return size * scale_; }
    int OnArrange(int size) override { return size * scale_ * 100; }

  private:
    int scale_;
};

// Extends Base: own interfaces first, overrides OnMeasure only.
class Derived : public rt::composes<Derived, Base, IThird, rt::overrides<IBaseOverrides>> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Test.Derived";
    Derived() : composes(2) {}
    int Third() override { return 3; }
    int OnMeasure(int size) override { return Base::OnMeasure(size) + 7; }
};

} // namespace rt_test
