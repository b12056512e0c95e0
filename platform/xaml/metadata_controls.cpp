#include "xaml/metadata_controls.h"

#include "xaml/metadata_framework.h"
#include "xaml/metadata_library.h"
#include "xaml/metadata_model.h"
#include "xaml/style.h"

#include <mutex>

namespace xaml::metadata {
namespace {

// The library's own types (the element model implements them).
constexpr std::u16string_view kLibraryTypes[] = {
    u"Microsoft.UI.Xaml.Controls.NavigationView",
    u"Microsoft.UI.Xaml.Controls.NavigationViewItem",
    u"Microsoft.UI.Xaml.Controls.NavigationViewItemBase",
    u"Microsoft.UI.Xaml.Controls.InfoBar",
    u"Microsoft.UI.Xaml.Controls.MenuBar",
    u"Microsoft.UI.Xaml.Controls.MenuBarItem",
    u"Microsoft.UI.Xaml.Controls.ProgressBar",
    u"Microsoft.UI.Xaml.Controls.TreeViewNode",
    u"Microsoft.UI.Xaml.Controls.XamlControlsResources",
};

// The library's enumerations.
constexpr std::u16string_view kLibraryEnumerations[] = {
    u"Microsoft.UI.Xaml.Controls.InfoBarSeverity",
    u"Microsoft.UI.Xaml.Controls.NavigationViewDisplayMode",
    u"Microsoft.UI.Xaml.Controls.NavigationViewPaneDisplayMode",
    u"Microsoft.UI.Xaml.Controls.NavigationViewBackButtonVisible",
    u"Microsoft.UI.Xaml.Controls.NavigationViewOverflowLabelMode",
    u"Microsoft.UI.Xaml.Controls.NavigationViewSelectionFollowsFocus",
    u"Microsoft.UI.Xaml.Controls.NavigationViewShoulderNavigationEnabled",
};

TypeTable* MakeControlsLibraryTypes() {
    auto* table = new TypeTable(&FrameworkTypes()); // lives to the end of the process
    for (std::u16string_view name : kLibraryEnumerations)
        table->Add(ModelValueRow(name));
    for (const XamlTypeInfo& type : XamlTypes()) {
        if (!IsControlsLibraryType(type.name))
            continue;
        TypeInfo row = ModelRow(type);
        if (type.name == XamlControlsResources::runtime_class_name)
            AddDictionaryInsert(row);
        table->Add(std::move(row));
    }
    return table;
}

} // namespace

bool IsControlsLibraryType(std::u16string_view fullName) {
    for (std::u16string_view name : kLibraryTypes)
        if (name == fullName)
            return true;
    return false;
}

const TypeTable& ControlsLibraryTypes() {
    static const TypeTable* table = MakeControlsLibraryTypes();
    return *table;
}

rt::com_ptr<IXamlType> XamlControlsXamlMetaDataProvider::GetXamlType(const TypeName& type) {
    return GetXamlType(type.Name);
}

rt::com_ptr<IXamlType> XamlControlsXamlMetaDataProvider::GetXamlType(const rt::hstring& fullName) {
    const TypeTable& table = ControlsLibraryTypes();
    return table.Info(fullName) ? table.Find(fullName) : nullptr;
}

} // namespace xaml::metadata

namespace xaml {

void RegisterControlsMetadataProvider() {
    static std::once_flag once;
    std::call_once(once, [] {
        rt::RegisterActivatableClass(rt::hstring(kControlsMetadataProviderClass), [] {
            return rt::make<rt::activation_factory<metadata::XamlControlsXamlMetaDataProvider>>();
        });
    });
}

} // namespace xaml
