// Helpers for declaring dependency properties with typed accessors.
//
// In a class:   XAML_PROPERTY(rt::hstring, Text)
//   declares    static const DependencyPropertyRef& TextProperty();
//               rt::hstring Text();  void Text(const rt::hstring&);
// In its .cpp:  XAML_DEFINE_PROPERTY(TextBlock, Text, xaml::StringType,
// rt::box_value(rt::hstring()))
//   registers "Text" on the class's runtime class name once, on first use.
// XamlTypes() (type_registry.h) touches every property at start, so each is
// registered before a loader looks it up by name.
#pragma once

#include "xaml/dependency_object.h"

#include "rt/boxing.h"

namespace xaml {

inline const TypeName BooleanType{u"Boolean", TypeKind::Primitive};
inline const TypeName Int32Type{u"Int32", TypeKind::Primitive};
inline const TypeName Int64Type{u"Int64", TypeKind::Primitive};
inline const TypeName DoubleType{u"Double", TypeKind::Primitive};
inline const TypeName SingleType{u"Single", TypeKind::Primitive};
inline const TypeName StringType{u"String", TypeKind::Primitive};
inline const TypeName ObjectType{u"Object", TypeKind::Primitive};
inline TypeName MetadataType(std::u16string_view name) {
    return TypeName{rt::hstring(name), TypeKind::Metadata};
}

// The value of a property as T: a box of T, an object cast to T's interface or
// class; T's default for null or a value of another type.
template <typename T> T ValueAs(DependencyObject& object, const DependencyPropertyRef& property) {
    return rt::unbox_value_or<T>(object.GetValue(property), T{});
}

template <typename T>
void SetValueAs(DependencyObject& object, const DependencyPropertyRef& property, const T& value) {
    if constexpr (rt::detail::is_com_ptr<T>::value)
        object.SetValue(property, value ? rt::box_value(value) : nullptr);
    else
        object.SetValue(property, rt::box_value(value));
}

// Attached object values (an attached flyout, a template's component): set on
// and read from any element; a null element fails with E_INVALIDARG.
template <typename T>
void SetAttachedObject(DependencyObject* element, const DependencyPropertyRef& property,
                       const rt::com_ptr<T>& value) {
    if (!element)
        rt::throw_hresult(rt::E_INVALIDARG);
    SetValueAs(*element, property, value);
}

template <typename T>
rt::com_ptr<T> GetAttachedObject(DependencyObject* element, const DependencyPropertyRef& property) {
    if (!element)
        rt::throw_hresult(rt::E_INVALIDARG);
    return ValueAs<rt::com_ptr<T>>(*element, property);
}

// Registers a property of Owner (named by Owner::runtime_class_name).
template <typename Owner>
DependencyPropertyRef RegisterProperty(std::u16string_view name, const TypeName& type,
                                       rt::com_ptr<rt::IInspectable> defaultValue,
                                       PropertyChangedCallback changed = nullptr,
                                       PropertyFlags flags = PropertyFlags::None) {
    return DependencyProperty::Register(
        rt::hstring(name), type, MetadataType(Owner::runtime_class_name),
        PropertyMetadata::Create(std::move(defaultValue), std::move(changed)), flags);
}

} // namespace xaml

#define XAML_PROPERTY(Type, Name)                                                                  \
    static const ::xaml::DependencyPropertyRef& Name##Property();                                  \
    Type Name() {                                                                                  \
        return ::xaml::ValueAs<Type>(*this, Name##Property());                                     \
    }                                                                                              \
    void Name(const Type& value) {                                                                 \
        ::xaml::SetValueAs<Type>(*this, Name##Property(), value);                                  \
    }

#define XAML_DEFINE_PROPERTY(Owner, Name, TypeNameValue, DefaultValue)                             \
    const ::xaml::DependencyPropertyRef& Owner::Name##Property() {                                 \
        static const ::xaml::DependencyPropertyRef property =                                      \
            ::xaml::RegisterProperty<Owner>(u## #Name, TypeNameValue, DefaultValue);               \
        return property;                                                                           \
    }
