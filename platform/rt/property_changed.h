// Property-change notification: INotifyPropertyChanged, its event arguments
// (the name of the changed property; empty means every property) and handler.
#pragma once

#include "rt/event.h"

namespace rt {

struct IPropertyChangedEventArgs : IInspectable {
    static constexpr guid iid = guid_from_name("Microsoft.UI.Xaml.Data.IPropertyChangedEventArgs");
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.Data.IPropertyChangedEventArgs";
    virtual hstring PropertyName() = 0;

  protected:
    ~IPropertyChangedEventArgs() = default;
};

using PropertyChangedEventHandler =
    delegate<com_ptr<IInspectable>, com_ptr<IPropertyChangedEventArgs>>;

struct INotifyPropertyChanged : IInspectable {
    static constexpr guid iid = guid_from_name("Microsoft.UI.Xaml.Data.INotifyPropertyChanged");
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.Data.INotifyPropertyChanged";
    // Adds a handler and returns its token.
    virtual event_token PropertyChanged(const PropertyChangedEventHandler& handler) = 0;
    // Removes the handler of a token; never fails.
    virtual void PropertyChanged(event_token token) noexcept = 0;

  protected:
    ~INotifyPropertyChanged() = default;
};

class PropertyChangedEventArgs final
    : public implements<PropertyChangedEventArgs, IPropertyChangedEventArgs, no_module_lock> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Data.PropertyChangedEventArgs";

    explicit PropertyChangedEventArgs(hstring propertyName)
        : propertyName_(std::move(propertyName)) {}
    hstring PropertyName() override { return propertyName_; }

  private:
    hstring propertyName_;
};

// Raises a PropertyChanged event with `sender` and a property name.
inline void raise_property_changed(event<PropertyChangedEventHandler>& changed,
                                   const com_ptr<IInspectable>& sender,
                                   const hstring& propertyName) {
    if (!changed.empty())
        changed(sender, make<PropertyChangedEventArgs>(propertyName));
}

} // namespace rt
