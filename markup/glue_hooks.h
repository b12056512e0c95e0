// The markup glue's compiled side as the header-only bases reach it. The shell's App and
// MainWindow derive from AppT and MainWindowT, which they include the way generated headers are
// included; the glue's compiled code (element connection, bindings, type information) in turn
// makes the shell's classes. So that the libraries keep one direction (markup -> shell) and the
// shell links no glue code, the bases call that code through this table, which InstallGlue()
// fills in. The program's entry calls InstallGlue() before it makes the application object; a
// base used before that fails with E_ILLEGAL_METHOD_CALL.
#pragma once

#include "core/main_window_interface.h"

#include "rt/rt.h"

#include <cstdint>

namespace markup {

class XamlBindings;
class XamlMetaDataProvider;

struct GlueHooks {
    // Adds the handlers of element `connectionId` (ConnectWindowEvents, connection.h).
    void (*connectWindowEvents)(std::int32_t connectionId,
                                const rt::com_ptr<rt::IInspectable>& target,
                                const rt::weak_ref<IMainWindow>& window) = nullptr;
    // The connector of a binding scope, or null (MakeBindingConnector, connection.h).
    rt::com_ptr<XamlBindings> (*makeBindingConnector)(
        std::int32_t connectionId, const rt::com_ptr<rt::IInspectable>& target) = nullptr;
    // A new metadata provider for the application object.
    rt::com_ptr<XamlMetaDataProvider> (*makeMetaDataProvider)() = nullptr;
};

// The one table of the process.
inline GlueHooks& InstalledGlue() {
    static GlueHooks hooks;
    return hooks;
}

// The installed table; throws when InstallGlue() has not run.
inline const GlueHooks& Glue() {
    const GlueHooks& hooks = InstalledGlue();
    if (!hooks.connectWindowEvents || !hooks.makeBindingConnector || !hooks.makeMetaDataProvider)
        throw rt::hresult_illegal_method_call(u"the markup glue is not installed");
    return hooks;
}

// Fills in the table with the glue's functions; calling it again changes nothing.
void InstallGlue();

} // namespace markup
