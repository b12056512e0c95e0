// Resources and styles: ResourceDictionary (a map from key to object, with merged
// dictionaries), the controls library's XamlControlsResources, Style with its
// setters.
#pragma once

#include "xaml/dependency_object.h"
#include "xaml/interface_macros.h"
#include "xaml/property_helpers.h"

#include "rt/collections.h"

namespace xaml {

using ObjectMap = rt::IMap<rt::com_ptr<rt::IInspectable>, rt::com_ptr<rt::IInspectable>>;

XAML_INTERFACE(IResourceDictionary, "A341B3BF-BB4B-426B-AA63-C41E46016A91",
               "Microsoft.UI.Xaml.IResourceDictionary")

class ResourceDictionary
    : public rt::composes<ResourceDictionary, DependencyObject, IResourceDictionary, ObjectMap> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.ResourceDictionary";
    using Key = rt::com_ptr<rt::IInspectable>;
    using Value = rt::com_ptr<rt::IInspectable>;

    ResourceDictionary();
    ~ResourceDictionary() override;

    Value Lookup(const Key& key) override;
    std::uint32_t Size() override { return static_cast<std::uint32_t>(entries_.size()); }
    bool HasKey(const Key& key) override { return Find(key) != entries_.end(); }
    bool Insert(const Key& key, const Value& value) override;
    void Remove(const Key& key) override;
    void Clear() override { entries_.clear(); }

    // The value of a key here or in the merged dictionaries (the last merged
    // first), or null.
    Value TryLookup(const Key& key);
    rt::com_ptr<rt::IVector<rt::com_ptr<ResourceDictionary>>> MergedDictionaries() {
        return merged_;
    }

  private:
    std::vector<std::pair<Key, Value>>::iterator Find(const Key& key);

    std::vector<std::pair<Key, Value>> entries_;
    rt::com_ptr<rt::IVector<rt::com_ptr<ResourceDictionary>>> merged_;
};

XAML_INTERFACE(IXamlControlsResources, "69C433F8-4FC0-4774-B4F6-FB18D0F5D32C",
               "Microsoft.UI.Xaml.Controls.IXamlControlsResources")

// The controls library's own resources (its default look); the presenter
// supplies the look itself, so the dictionary starts empty.
class XamlControlsResources final
    : public rt::composes<XamlControlsResources, ResourceDictionary, IXamlControlsResources> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.XamlControlsResources";
    XAML_PROPERTY(bool, UseCompactResources)
};

XAML_INTERFACE(ISetter, "AFC1A7CB-5191-489E-A0CE-59515ED5C7E7", "Microsoft.UI.Xaml.ISetter")

class Setter final : public rt::composes<Setter, DependencyObject, ISetter> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Setter";
    Setter() = default;
    Setter(DependencyPropertyRef property, rt::com_ptr<rt::IInspectable> value)
        : property_(std::move(property)), value_(std::move(value)) {}
    DependencyPropertyRef Property() const { return property_; }
    void Property(DependencyPropertyRef value) { property_ = std::move(value); }
    rt::com_ptr<rt::IInspectable> Value() const { return value_; }
    void Value(rt::com_ptr<rt::IInspectable> value) { value_ = std::move(value); }

  private:
    DependencyPropertyRef property_;
    rt::com_ptr<rt::IInspectable> value_;
};

XAML_INTERFACE(IStyle, "B60DB2CD-77BF-467A-8135-69885F05DFE4", "Microsoft.UI.Xaml.IStyle")

class Style final : public rt::composes<Style, DependencyObject, IStyle> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Style";
    Style();
    explicit Style(TypeName targetType);

    const TypeName& TargetType() const { return targetType_; }
    void TargetType(TypeName value) { targetType_ = std::move(value); }
    rt::com_ptr<xaml::Style> BasedOn() const { return basedOn_; }
    void BasedOn(rt::com_ptr<xaml::Style> value) { basedOn_ = std::move(value); }
    rt::com_ptr<rt::IVector<rt::com_ptr<Setter>>> Setters() { return setters_; }

    // Sets the style's values (those of BasedOn first) on an object, as style
    // values below its local values.
    void ApplyTo(DependencyObject& target);
    // Removes the values that ApplyTo set (the style no longer applies).
    void RemoveFrom(DependencyObject& target);

  private:
    TypeName targetType_;
    rt::com_ptr<xaml::Style> basedOn_;
    rt::com_ptr<rt::IVector<rt::com_ptr<Setter>>> setters_;
};

} // namespace xaml
