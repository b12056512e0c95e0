// Which of the element model's types belong to the control library (and are
// therefore answered by a metadata provider rather than by the framework).
#pragma once

#include <string_view>

namespace xaml::metadata {

bool IsControlsLibraryType(std::u16string_view fullName);

} // namespace xaml::metadata
