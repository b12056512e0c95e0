// Helpers for declaring dependency properties with typed accessors.
//
// In a class:   XAML_PROPERTY(rt::hstring, Text)
//   declares    static const DependencyPropertyRef& TextProperty();
//               rt::hstring Text();  void Text(const rt::hstring&);
// The property itself (its name, value type, default and flags) is one row of
// property_rows.inc, which defines TextProperty(); the first use of any
// property registers every row, so a loader finds each by name.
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

// Registers every dependency property of the element model (once; the first
// use of any of them does it too).
void RegisterModelProperties();

} // namespace xaml

#define XAML_PROPERTY(Type, Name)                                                                  \
    static const ::xaml::DependencyPropertyRef& Name##Property();                                  \
    Type Name() {                                                                                  \
        return ::xaml::ValueAs<Type>(*this, Name##Property());                                     \
    }                                                                                              \
    void Name(const Type& value) {                                                                 \
        ::xaml::SetValueAs<Type>(*this, Name##Property(), value);                                  \
    }
