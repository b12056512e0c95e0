// The element model's types by name, as IXamlType objects built from the rows
// of metadata_rows.h: the one way a markup loader and the control library's
// metadata provider reach a type, its base, its members (the member table's
// rows, then the dependency properties registered on it), its content
// property, how text becomes a value of it and how children are added to it.
#pragma once

#include "xaml/metadata.h"

#include <string_view>

namespace xaml::metadata {

// Which rows a lookup answers.
enum class TypeScope {
    // Every row (what a member's or a base's type name is resolved against).
    Any,
    // The framework's own rows (what a loader knows without a provider).
    Framework,
    // The control library's rows (what its metadata provider answers).
    Library,
};

// The type of that full name among the rows of the scope, or null. The same
// object is answered for the same name.
rt::com_ptr<IXamlType> FindXamlType(std::u16string_view fullName, TypeScope scope = TypeScope::Any);

// Registers every dependency property of the model and makes each type that
// markup creates activatable by its class name (once; the first lookup does it
// too).
void RegisterModelTypes();

} // namespace xaml::metadata
