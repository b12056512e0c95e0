// Fills in the table through which AppT and MainWindowT reach the glue's compiled code.
#include "markup/glue_hooks.h"

#include "markup/connection.h"
#include "markup/xaml_meta_data_provider.h"

namespace markup {

void InstallGlue() {
    GlueHooks& hooks = InstalledGlue();
    hooks.connectWindowEvents = &ConnectWindowEvents;
    hooks.makeBindingConnector = &MakeBindingConnector;
    hooks.makeMetaDataProvider = [] { return rt::make_self<XamlMetaDataProvider>(); };
}

} // namespace markup
