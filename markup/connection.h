// The element connection of the window's markup: which events of the numbered elements reach
// which window handler (ConnectWindowEvents), and which numbered elements open a binding scope
// with a bindings object of their own (MakeBindingConnector: the window itself and the roots
// of the three item templates). MainWindowT's connector calls both.
#pragma once

#include "markup/bindings.h"
#include "markup/connection_ids.h"

#include "core/main_window_interface.h"

#include "rt/rt.h"

#include <cstdint>
#include <vector>

namespace markup {

// Adds the handler delegates of element `connectionId` (the target the loader built) to its
// events. Each delegate holds the window only weakly and does nothing once it is gone;
// otherwise it calls the window's MainWindowHandlers member, which the window must implement
// (a filter box's TextChanged: the window's IMainWindow filter handler).
// An id without events adds nothing; a target of another kind than its id's fails with
// E_NOINTERFACE.
void ConnectWindowEvents(std::int32_t connectionId, const Object& target,
                         const rt::weak_ref<IMainWindow>& window);

// The elements whose events ConnectWindowEvents wires, one entry per element.
std::vector<ConnectionId> ConnectionIdsWithEvents();

// For ConnectionId::Window (the window itself as target): a new wrapper of the window's
// bindings object with the window as data root, started by the window's first Activated event.
// For FolderEntryRoot, FileRowRoot and TorrentRowRoot (a template root): a new wrapper of the
// template's bindings object, registered on the root as its data-template extension and component
// (the root owns it), fed by the root's data context until the list takes over. Null for every
// other id.
rt::com_ptr<XamlBindings> MakeBindingConnector(std::int32_t connectionId, const Object& target);

} // namespace markup
