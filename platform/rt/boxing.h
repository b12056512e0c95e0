// Boxing: values carried as objects. A box of T answers IReference<T> (its
// Value) and IPropertyValue (its type and typed getters). Unboxing asks for
// IReference of exactly the requested type; an enumeration is also read from
// an Int32 box. Unboxing null or a box of another type fails with
// E_NOINTERFACE. Objects of interface types pass unboxed.
#pragma once

#include "rt/object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace rt {

// The runtime name of a value type, for the box's class name
// ("Windows.Foundation.IReference`1<Name>"). Specialise it for enumerations
// and structures that are boxed.
template <typename T> struct type_name { static constexpr std::u16string_view value = u""; };
template <> struct type_name<bool> { static constexpr std::u16string_view value = u"Boolean"; };
template <> struct type_name<std::uint8_t> {
    static constexpr std::u16string_view value = u"UInt8";
};
template <> struct type_name<std::int32_t> {
    static constexpr std::u16string_view value = u"Int32";
};
template <> struct type_name<std::uint32_t> {
    static constexpr std::u16string_view value = u"UInt32";
};
template <> struct type_name<std::int64_t> {
    static constexpr std::u16string_view value = u"Int64";
};
template <> struct type_name<std::uint64_t> {
    static constexpr std::u16string_view value = u"UInt64";
};
template <> struct type_name<float> { static constexpr std::u16string_view value = u"Single"; };
template <> struct type_name<double> { static constexpr std::u16string_view value = u"Double"; };
template <> struct type_name<hstring> { static constexpr std::u16string_view value = u"String"; };
template <> struct type_name<guid> { static constexpr std::u16string_view value = u"Guid"; };

enum class PropertyType : std::int32_t {
    Empty = 0,
    UInt8 = 1,
    Int16 = 2,
    UInt16 = 3,
    Int32 = 4,
    UInt32 = 5,
    Int64 = 6,
    UInt64 = 7,
    Single = 8,
    Double = 9,
    Char16 = 10,
    Boolean = 11,
    String = 12,
    Inspectable = 13,
    Guid = 16,
    OtherType = 20,
};

struct IPropertyValue : IInspectable {
    static constexpr guid iid = guid_from_name("Windows.Foundation.IPropertyValue");
    static constexpr std::u16string_view interface_name = u"Windows.Foundation.IPropertyValue";
    virtual PropertyType Type() = 0;
    // Each getter answers a box of exactly its type (an enumeration box
    // answers the getter of its underlying type); others fail with
    // TYPE_E_TYPEMISMATCH.
    virtual bool GetBoolean() = 0;
    virtual std::uint8_t GetUInt8() = 0;
    virtual std::int32_t GetInt32() = 0;
    virtual std::uint32_t GetUInt32() = 0;
    virtual std::int64_t GetInt64() = 0;
    virtual std::uint64_t GetUInt64() = 0;
    virtual float GetSingle() = 0;
    virtual double GetDouble() = 0;
    virtual hstring GetString() = 0;
    virtual guid GetGuid() = 0;

  protected:
    ~IPropertyValue() = default;
};

template <typename T> struct IReference : IInspectable {
    static constexpr guid iid = guid_from_name(detail::type_signature<IReference<T>>());
    virtual T Value() = 0;

  protected:
    ~IReference() = default;
};

namespace detail {

template <typename T> constexpr PropertyType property_type_of() {
    if constexpr (std::is_enum_v<T>)
        return property_type_of<std::underlying_type_t<T>>();
    else if constexpr (std::is_same_v<T, bool>)
        return PropertyType::Boolean;
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return PropertyType::UInt8;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return PropertyType::Int32;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return PropertyType::UInt32;
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return PropertyType::Int64;
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return PropertyType::UInt64;
    else if constexpr (std::is_same_v<T, float>)
        return PropertyType::Single;
    else if constexpr (std::is_same_v<T, double>)
        return PropertyType::Double;
    else if constexpr (std::is_same_v<T, hstring>)
        return PropertyType::String;
    else if constexpr (std::is_same_v<T, guid>)
        return PropertyType::Guid;
    else
        return PropertyType::OtherType;
}

hstring box_class_name(std::u16string_view typeName);

template <typename T>
class value_box final
    : public implements<value_box<T>, IReference<T>, IPropertyValue, no_module_lock> {
  public:
    explicit value_box(T value) : value_(std::move(value)) {}

    T Value() override { return value_; }

    PropertyType Type() override { return property_type_of<T>(); }
    bool GetBoolean() override { return get<bool>(); }
    std::uint8_t GetUInt8() override { return get<std::uint8_t>(); }
    std::int32_t GetInt32() override { return get<std::int32_t>(); }
    std::uint32_t GetUInt32() override { return get<std::uint32_t>(); }
    std::int64_t GetInt64() override { return get<std::int64_t>(); }
    std::uint64_t GetUInt64() override { return get<std::uint64_t>(); }
    float GetSingle() override { return get<float>(); }
    double GetDouble() override { return get<double>(); }
    hstring GetString() override { return get<hstring>(); }
    guid GetGuid() override { return get<guid>(); }

  protected:
    hstring class_name() const override { return box_class_name(type_name<T>::value); }

  private:
    template <typename U> U get() const {
        if constexpr (std::is_same_v<T, U>) {
            return value_;
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (std::is_same_v<std::underlying_type_t<T>, U>)
                return static_cast<U>(value_);
        }
        throw_hresult(TYPE_E_TYPEMISMATCH);
    }

    T value_;
};

template <typename T> struct is_com_ptr : std::false_type {};
template <typename I> struct is_com_ptr<com_ptr<I>> : std::true_type {};

// What a value is boxed as: text of any form as hstring.
template <typename T> auto boxable(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::u16string_view> &&
                  !std::is_same_v<T, hstring>)
        return hstring(std::u16string_view(value));
    else
        return value;
}

} // namespace detail

// Whether T is a com_ptr (an object reference rather than a value).
using detail::is_com_ptr;

// Boxes a value; an object reference passes unboxed (as IInspectable).
template <typename T> com_ptr<IInspectable> box_value(const T& value) {
    if constexpr (detail::is_com_ptr<T>::value) {
        return value.template as<IInspectable>();
    } else {
        using V = decltype(detail::boxable(value));
        return com_ptr<IInspectable>(make<detail::value_box<V>>(detail::boxable(value)));
    }
}

// The value of a box of exactly T (for an enumeration T also of an Int32
// box), or nothing for null or a box of another type.
template <typename T> std::optional<T> try_unbox_value(const com_ptr<IInspectable>& object) {
    if (object) {
        if (auto box = object.try_as<IReference<T>>())
            return box->Value();
        if constexpr (std::is_enum_v<T>) {
            if (auto box = object.try_as<IReference<std::int32_t>>())
                return static_cast<T>(box->Value());
        }
    }
    return std::nullopt;
}

// As try_unbox_value, but throws hresult_error(E_NOINTERFACE) where that gives
// nothing. For an interface reference T: the object cast to it (null stays
// null; an object without the interface fails with E_NOINTERFACE).
template <typename T> T unbox_value(const com_ptr<IInspectable>& object) {
    if constexpr (detail::is_com_ptr<T>::value) {
        return object.template as<typename T::type>();
    } else {
        if (std::optional<T> value = try_unbox_value<T>(object))
            return *std::move(value);
        throw_hresult(E_NOINTERFACE);
    }
}

// As unbox_value, but `fallback` instead of failing.
template <typename T> T unbox_value_or(const com_ptr<IInspectable>& object, T fallback) {
    if constexpr (detail::is_com_ptr<T>::value) {
        T cast = object.template try_as<typename T::type>();
        return cast ? cast : fallback;
    } else {
        return try_unbox_value<T>(object).value_or(std::move(fallback));
    }
}

// The platform's boxing statics.
struct PropertyValue {
    static com_ptr<IInspectable> CreateBoolean(bool value) { return box_value(value); }
    static com_ptr<IInspectable> CreateUInt8(std::uint8_t value) { return box_value(value); }
    static com_ptr<IInspectable> CreateInt32(std::int32_t value) { return box_value(value); }
    static com_ptr<IInspectable> CreateUInt32(std::uint32_t value) { return box_value(value); }
    static com_ptr<IInspectable> CreateInt64(std::int64_t value) { return box_value(value); }
    static com_ptr<IInspectable> CreateSingle(float value) { return box_value(value); }
    static com_ptr<IInspectable> CreateDouble(double value) { return box_value(value); }
    static com_ptr<IInspectable> CreateString(const hstring& value) { return box_value(value); }
    static com_ptr<IInspectable> CreateGuid(const guid& value) { return box_value(value); }
};

} // namespace rt
