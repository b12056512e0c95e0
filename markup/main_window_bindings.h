// The window's own compiled bindings: the three lists and the splitter column's width follow
// the window one-way, the splitter offset, the language list and the UPnP check box two-way,
// and 38 text steps show the translated captions. The object starts at the window's first
// activation and then follows the window's PropertyChanged names (an empty name reads everything
// again).
#pragma once

#include "markup/bindings.h"
#include "markup/connection_ids.h"

#include <vector>

namespace markup {

// A new bindings object of the window (its data root is set by the caller).
std::shared_ptr<XamlBindingsBase> MakeMainWindowBindings();

// The elements the window's bindings keep (each checked for its kind when connected), and those
// whose properties its property bindings and write-backs set or follow.
std::vector<ConnectionId> ConnectionIdsKeptByWindowBindings();
std::vector<ConnectionId> ConnectionIdsSetByWindowBindings();

} // namespace markup
