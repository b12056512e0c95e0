// The framework's own types as the markup loader knows them directly: the
// primitive types (made from text), the value types (GridLength, colours,
// brushes), the enumerations and the element classes with their members,
// content properties and child collections.
#pragma once

#include "xaml/metadata_table.h"

namespace xaml::metadata {

// The table of the framework's types (built on first use; lives for the
// process).
const TypeTable& FrameworkTypes();

} // namespace xaml::metadata
