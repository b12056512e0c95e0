// How attribute text becomes a value of one of the framework's value types:
// Boolean, Int32, Int64, Double, Single, String (and Object, as a string),
// GridLength ("Auto", "*", "2*", "120"), Thickness ("4", "4,8", "1,2,3,4"),
// Color and Brush ("#AARRGGBB", "#RRGGBB" or a few colour names). The type
// table names one of these for each value type.
#pragma once

#include "rt/rt.h"

#include <optional>
#include <string_view>

namespace xaml::metadata {

using Object = rt::com_ptr<rt::IInspectable>;

// Each answers the boxed value, or none for text that does not fit the type:
// a number the type cannot hold (beyond its range, or with a fraction for an
// integer type) included.
std::optional<Object> StringFromText(std::u16string_view text);
std::optional<Object> BooleanFromText(std::u16string_view text);
std::optional<Object> Int32FromText(std::u16string_view text);
std::optional<Object> Int64FromText(std::u16string_view text);
// Also "Auto", a length left to layout (NaN).
std::optional<Object> DoubleFromText(std::u16string_view text);
std::optional<Object> SingleFromText(std::u16string_view text);
std::optional<Object> GridLengthFromText(std::u16string_view text);
std::optional<Object> ThicknessFromText(std::u16string_view text);
std::optional<Object> ColorFromText(std::u16string_view text);
// A new SolidColorBrush of the colour.
std::optional<Object> BrushFromText(std::u16string_view text);

} // namespace xaml::metadata
