// Dependency properties: a property identified by an object, registered once per
// owner type with its value type, default value and change callback, and looked
// up by owner type name and property name (what a markup loader needs to set a
// property it knows only by name).
#pragma once

#include "xaml/interface_macros.h"

#include "rt/rt.h"

#include <atomic>
#include <vector>

namespace xaml {

class DependencyObject;
class DependencyProperty;

enum class TypeKind : std::int32_t { Primitive = 0, Metadata = 1, Custom = 2 };

// A type as the runtime names it: "Double" (Primitive), "Harrowmere.Resizer"
// (Metadata or Custom).
struct TypeName {
    rt::hstring Name;
    TypeKind Kind = TypeKind::Primitive;
    friend bool operator==(const TypeName&, const TypeName&) = default;
};

XAML_NAMED_INTERFACE(IDependencyPropertyChangedEventArgs,
                     "Microsoft.UI.Xaml.IDependencyPropertyChangedEventArgs")

class DependencyPropertyChangedEventArgs final
    : public rt::implements<DependencyPropertyChangedEventArgs,
                            IDependencyPropertyChangedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.DependencyPropertyChangedEventArgs";
    DependencyPropertyChangedEventArgs(rt::com_ptr<DependencyProperty> property,
                                       rt::com_ptr<rt::IInspectable> oldValue,
                                       rt::com_ptr<rt::IInspectable> newValue);
    ~DependencyPropertyChangedEventArgs() override;

    rt::com_ptr<DependencyProperty> Property() const;
    rt::com_ptr<rt::IInspectable> OldValue() const { return oldValue_; }
    rt::com_ptr<rt::IInspectable> NewValue() const { return newValue_; }

  private:
    rt::com_ptr<DependencyProperty> property_;
    rt::com_ptr<rt::IInspectable> oldValue_;
    rt::com_ptr<rt::IInspectable> newValue_;
};

// The static change callback of a property (from its metadata).
using PropertyChangedCallback =
    rt::delegate<rt::com_ptr<DependencyObject>, rt::com_ptr<DependencyPropertyChangedEventArgs>>;
// A callback registered on one object for one property.
using DependencyPropertyChangedCallback =
    rt::delegate<rt::com_ptr<DependencyObject>, rt::com_ptr<DependencyProperty>>;

XAML_NAMED_INTERFACE(IPropertyMetadata, "Microsoft.UI.Xaml.IPropertyMetadata")

class PropertyMetadata final : public rt::implements<PropertyMetadata, IPropertyMetadata> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.PropertyMetadata";
    static rt::com_ptr<PropertyMetadata> Create(rt::com_ptr<rt::IInspectable> defaultValue,
                                                PropertyChangedCallback changed = nullptr);

    PropertyMetadata(rt::com_ptr<rt::IInspectable> defaultValue, PropertyChangedCallback changed)
        : default_(std::move(defaultValue)), changed_(std::move(changed)) {}
    rt::com_ptr<rt::IInspectable> DefaultValue() const { return default_; }
    const PropertyChangedCallback& ChangedCallback() const { return changed_; }

  private:
    rt::com_ptr<rt::IInspectable> default_;
    PropertyChangedCallback changed_;
};

XAML_NAMED_INTERFACE(IDependencyProperty, "Microsoft.UI.Xaml.IDependencyProperty")

// How a property behaves beyond its metadata.
enum class PropertyFlags : unsigned {
    None = 0,
    // An object without a local value takes its logical parent's value.
    Inherits = 1,
    // Set on any object (Grid.Row), not only on the owner type.
    Attached = 2,
};

class DependencyProperty final : public rt::implements<DependencyProperty, IDependencyProperty> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.DependencyProperty";

    // Registers a property of `ownerType`. A second registration of the same
    // name on the same owner fails with E_INVALIDARG.
    static rt::com_ptr<DependencyProperty> Register(const rt::hstring& name,
                                                    const TypeName& propertyType,
                                                    const TypeName& ownerType,
                                                    const rt::com_ptr<PropertyMetadata>& metadata,
                                                    PropertyFlags flags = PropertyFlags::None);
    static rt::com_ptr<DependencyProperty>
    RegisterAttached(const rt::hstring& name, const TypeName& propertyType,
                     const TypeName& ownerType, const rt::com_ptr<PropertyMetadata>& metadata);

    // The property registered under that owner type name and property name, or null.
    static rt::com_ptr<DependencyProperty> Find(std::u16string_view ownerType,
                                                std::u16string_view name);
    // Every property registered on that owner type, in registration order.
    static std::vector<rt::com_ptr<DependencyProperty>> PropertiesOf(std::u16string_view ownerType);
    // Every property registered with PropertyFlags::Inherits.
    static std::vector<rt::com_ptr<DependencyProperty>> InheritingProperties();

    // The value that marks "no local value" (what ReadLocalValue answers then).
    static rt::com_ptr<rt::IInspectable> UnsetValue();

    DependencyProperty(rt::hstring name, TypeName propertyType, TypeName ownerType,
                       rt::com_ptr<PropertyMetadata> metadata, PropertyFlags flags);

    const rt::hstring& Name() const { return name_; }
    const TypeName& PropertyType() const { return propertyType_; }
    const TypeName& OwnerType() const { return ownerType_; }
    rt::com_ptr<PropertyMetadata> GetMetadata() const { return metadata_; }
    rt::com_ptr<rt::IInspectable> DefaultValue() const { return metadata_->DefaultValue(); }
    bool Inherits() const;
    bool IsAttached() const;

  private:
    rt::hstring name_;
    TypeName propertyType_;
    TypeName ownerType_;
    rt::com_ptr<PropertyMetadata> metadata_;
    PropertyFlags flags_;
};

} // namespace xaml
