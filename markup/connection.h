// The element connection of the window's markup: which events of the numbered elements reach
// which window handler (ConnectWindowEvents), and which numbered elements open a binding scope
// with a bindings object of their own (MakeBindingConnector: the window, id 1, and the roots
// of the three item templates, ids 4, 18 and 23). MainWindowT's connector calls both.
#pragma once

#include "markup/bindings.h"

#include "core/main_window_interface.h"

#include "rt/rt.h"

#include <cstdint>

namespace markup {

// Adds the handler delegates of element `connectionId` (the target the loader built) to its
// events. Each delegate holds the window only weakly and does nothing once it is gone;
// otherwise it calls the window's MainWindowHandlers member, which the window must implement.
// An id without events adds nothing; a target of another kind than its id's fails with
// E_NOINTERFACE.
void ConnectWindowEvents(std::int32_t connectionId, const Object& target,
                         const rt::weak_ref<IMainWindow>& window);

// For id 1 (the window itself as target): a new wrapper of the window's bindings object with
// the window as data root, started by the window's first Activated event. For 4, 18 and 23 (a
// template root): a new wrapper of the template's bindings object, registered on the root as
// its data-template extension and component (the root owns it), fed by the root's data context
// until the list takes over. Null for every other id.
rt::com_ptr<XamlBindings> MakeBindingConnector(std::int32_t connectionId, const Object& target);

} // namespace markup
