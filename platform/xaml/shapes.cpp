/*
 * Defines the brush and shape dependency properties with their types and defaults: Opacity 1.0, an
 * all-zero Color, and null Fill and Stroke.
 */
#include "xaml/shapes.h"

namespace xaml {

XAML_DEFINE_PROPERTY(Brush, Opacity, DoubleType, rt::box_value(1.0))
XAML_DEFINE_PROPERTY(SolidColorBrush, Color, MetadataType(u"Windows.UI.Color"),
                     rt::box_value(xaml::Color{}))
XAML_DEFINE_PROPERTY(Shape, Fill, MetadataType(u"Microsoft.UI.Xaml.Media.Brush"), nullptr)
XAML_DEFINE_PROPERTY(Shape, Stroke, MetadataType(u"Microsoft.UI.Xaml.Media.Brush"), nullptr)

} // namespace xaml
