/*
 * Implements the control library's metadata provider as a view over the shared type tables,
 * limited to library-flagged rows, and registers it as an activatable class under its runtime
 * class name.
 */
#include "xaml/metadata_controls.h"

#include "xaml/metadata_lookup.h"

#include "rt/activation.h"

#include <mutex>

namespace xaml::metadata {

rt::com_ptr<IXamlType> XamlControlsXamlMetaDataProvider::GetXamlType(const TypeName& type) {
    // Only the name is used; the TypeName's kind plays no part.
    return GetXamlType(type.Name);
}

rt::com_ptr<IXamlType> XamlControlsXamlMetaDataProvider::GetXamlType(const rt::hstring& fullName) {
    return FindXamlType(fullName, TypeScope::Library);
}

} // namespace xaml::metadata

namespace xaml {

void RegisterControlsMetadataProvider() {
    static std::once_flag once;
    // call_once lets repeated calls, including the one from InstallMarkupLoader, register only
    // once.
    std::call_once(once, [] {
        rt::RegisterActivatableClass(rt::hstring(kControlsMetadataProviderClass), [] {
            return rt::make<rt::activation_factory<metadata::XamlControlsXamlMetaDataProvider>>();
        });
    });
}

} // namespace xaml
