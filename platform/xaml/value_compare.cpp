/*
 * Decides whether two boxed property values count as equal. It first checks for the same object,
 * then a primitive comparison in rt, then two NaN doubles. Otherwise it compares five structure
 * types field by field. Values of any other kind that are different objects count as different.
 */
#include "xaml/dependency_object.h"
#include "xaml/input.h"
#include "xaml/shapes.h"

#include "rt/collections.h"
#include "rt/grid_length.h"

#include <cmath>

namespace xaml {

namespace {

// Sets decided only when both values unbox as T, so a false result then is final and later types
// are not tried.
template <typename T>
bool SameStructure(const rt::com_ptr<rt::IInspectable>& a, const rt::com_ptr<rt::IInspectable>& b,
                   bool& decided) {
    auto x = rt::try_unbox_value<T>(a);
    auto y = rt::try_unbox_value<T>(b);
    if (!x || !y)
        return false;
    decided = true;
    return *x == *y;
}

bool BothNaN(const rt::com_ptr<rt::IInspectable>& a, const rt::com_ptr<rt::IInspectable>& b) {
    auto x = rt::try_unbox_value<double>(a);
    auto y = rt::try_unbox_value<double>(b);
    // Without this, NaN would never equal itself, so a NaN value ("Auto" for a Double) would
    // always read as changed.
    return x && y && std::isnan(*x) && std::isnan(*y);
}

} // namespace

bool SameValue(const rt::com_ptr<rt::IInspectable>& a, const rt::com_ptr<rt::IInspectable>& b) {
    if (rt::same_object(a, b))
        return true;
    // Exactly one of them is null here, since same_object already covered two nulls.
    if (!a || !b)
        return false;
    if (rt::detail::same_value(a, b) || BothNaN(a, b))
        return true;
    bool decided = false;
    if (bool same = SameStructure<rt::GridLength>(a, b, decided); decided)
        return same;
    if (bool same = SameStructure<Color>(a, b, decided); decided)
        return same;
    if (bool same = SameStructure<Point>(a, b, decided); decided)
        return same;
    if (bool same = SameStructure<Size>(a, b, decided); decided)
        return same;
    if (bool same = SameStructure<Thickness>(a, b, decided); decided)
        return same;
    // Reached when the two values are of different types or of a type not listed above.
    return false;
}

} // namespace xaml
