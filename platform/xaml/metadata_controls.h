// The control library's metadata provider: the library's controls
// (NavigationView, NavigationViewItem, InfoBar, MenuBar, MenuBarItem,
// ProgressBar, TreeViewNode, XamlControlsResources) as constructible types with
// their members, and the library's enumerations made from text: the rows of
// the type tables flagged as the library's (metadata_rows.h). Activatable as
// "Microsoft.UI.Xaml.XamlTypeInfo.XamlControlsXamlMetaDataProvider".
#pragma once

#include "xaml/metadata.h"

namespace xaml::metadata {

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
