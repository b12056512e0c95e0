/*
 * Defines the range and progress-bar dependency properties with their defaults: a range of 0 to 1
 * with value 0, and all three flags false.
 */
#include "xaml/progress_bar.h"

namespace xaml {

XAML_DEFINE_PROPERTY(RangeBase, Minimum, DoubleType, rt::box_value(0.0))
XAML_DEFINE_PROPERTY(RangeBase, Maximum, DoubleType, rt::box_value(1.0))
XAML_DEFINE_PROPERTY(RangeBase, Value, DoubleType, rt::box_value(0.0))
XAML_DEFINE_PROPERTY(ProgressBar, IsIndeterminate, BooleanType, rt::box_value(false))
XAML_DEFINE_PROPERTY(ProgressBar, ShowPaused, BooleanType, rt::box_value(false))
XAML_DEFINE_PROPERTY(ProgressBar, ShowError, BooleanType, rt::box_value(false))

} // namespace xaml
