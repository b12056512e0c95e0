// GridLength: the width or height of a grid row or column, in pixels, as a
// share of the remaining space (Star) or sized to its content (Auto). Boxed as
// its own type (IReference of GridLength).
#pragma once

#include "rt/boxing.h"

namespace rt {

enum class GridUnitType : std::int32_t { Auto = 0, Pixel = 1, Star = 2 };

struct GridLength {
    double Value = 0.0;
    ::rt::GridUnitType GridUnitType = ::rt::GridUnitType::Auto;

    friend bool operator==(const GridLength&, const GridLength&) = default;
};

template <> struct type_name<GridUnitType> {
    static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.GridUnitType";
};
template <> struct type_name<GridLength> {
    static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.GridLength";
};

} // namespace rt
