// The control library's metadata provider: the library's controls
// (NavigationView, NavigationViewItem, InfoBar, MenuBar, MenuBarItem,
// ProgressBar, TreeViewNode, XamlControlsResources) as constructible types with
// their members, and the library's enumerations made from text. Activatable as
// "Microsoft.UI.Xaml.XamlTypeInfo.XamlControlsXamlMetaDataProvider".
#pragma once

#include "xaml/metadata_table.h"

namespace xaml::metadata {

// The library's type table (falls back on the framework's for bases and
// member types).
const TypeTable& ControlsLibraryTypes();

class XamlControlsXamlMetaDataProvider final
    : public rt::implements<XamlControlsXamlMetaDataProvider, IXamlMetadataProvider,
                            rt::no_module_lock> {
  public:
    static constexpr std::u16string_view runtime_class_name = kControlsMetadataProviderClass;

    rt::com_ptr<IXamlType> GetXamlType(const TypeName& type) override;
    rt::com_ptr<IXamlType> GetXamlType(const rt::hstring& fullName) override;
    std::vector<XmlnsDefinition> GetXmlnsDefinitions() override { return {}; }
};

} // namespace xaml::metadata
