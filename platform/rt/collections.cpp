/*
 * Compares boxed items by value for the collections' IndexOf and map key lookup. The same object
 * always matches. Otherwise both must box the same scalar, string or guid type and hold equal
 * values.
 */
#include "rt/collections.h"

namespace rt {

bool detail::same_value(const com_ptr<IInspectable>& a, const com_ptr<IInspectable>& b) {
    if (same_object(a, b))
        return true;
    auto x = a.try_as<IPropertyValue>();
    auto y = b.try_as<IPropertyValue>();
    // Unboxed objects never match here, and neither do boxes of different types, so a boxed Int32
    // 5 and a boxed Int64 5 are unequal.
    if (!x || !y || x->Type() != y->Type())
        return false;
    switch (x->Type()) {
    case PropertyType::Boolean:
        return x->GetBoolean() == y->GetBoolean();
    case PropertyType::UInt8:
        return x->GetUInt8() == y->GetUInt8();
    case PropertyType::Int32:
        return x->GetInt32() == y->GetInt32();
    case PropertyType::UInt32:
        return x->GetUInt32() == y->GetUInt32();
    case PropertyType::Int64:
        return x->GetInt64() == y->GetInt64();
    case PropertyType::UInt64:
        return x->GetUInt64() == y->GetUInt64();
    case PropertyType::Single:
        // Floats compare with ==, so two separate boxes of NaN are unequal.
        return x->GetSingle() == y->GetSingle();
    case PropertyType::Double:
        return x->GetDouble() == y->GetDouble();
    case PropertyType::String:
        return x->GetString() == y->GetString();
    case PropertyType::Guid:
        return x->GetGuid() == y->GetGuid();
    // Other property types match only as the same object.
    default:
        return false;
    }
}

} // namespace rt
