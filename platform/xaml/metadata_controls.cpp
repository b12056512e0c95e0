#include "xaml/metadata_controls.h"

#include "xaml/metadata_framework.h"
#include "xaml/metadata_library.h"
#include "xaml/metadata_model.h"
#include "xaml/navigation_view.h"
#include "xaml/style.h"
#include "xaml/tree_view_node.h"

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

// A member read through the class (boxed as its type; objects pass as they are).
template <typename C, typename Get>
MemberInfo ReadMember(std::u16string_view name, std::u16string_view typeName, Get get) {
    MemberInfo member;
    member.name = std::u16string(name);
    member.typeName = std::u16string(typeName);
    member.get = [get](const Object& instance) -> Object {
        return rt::box_value(get(Self<C>(instance)));
    };
    return member;
}

// The members of the library's controls that are not dependency properties
// or child collections.
std::vector<MemberInfo> PlainMembers(std::u16string_view type) {
    if (type == TreeViewNode::runtime_class_name) {
        MemberInfo unrealized =
            ReadMember<TreeViewNode>(u"HasUnrealizedChildren", u"Boolean", [](TreeViewNode& node) {
                return node.HasUnrealizedChildren();
            });
        unrealized.set = [](const Object& instance, const Object& value) {
            Self<TreeViewNode>(instance).HasUnrealizedChildren(rt::unbox_value<bool>(value));
        };
        return {std::move(unrealized),
                ReadMember<TreeViewNode>(u"Depth", u"Int32",
                                         [](TreeViewNode& node) { return node.Depth(); }),
                ReadMember<TreeViewNode>(u"HasChildren", u"Boolean",
                                         [](TreeViewNode& node) { return node.HasChildren(); }),
                ReadMember<TreeViewNode>(u"Parent", TreeViewNode::runtime_class_name,
                                         [](TreeViewNode& node) { return node.Parent(); })};
    }
    if (type == NavigationView::runtime_class_name)
        return {
            ReadMember<NavigationView>(u"SettingsItem", u"Object",
                                       [](NavigationView& view) { return view.SettingsItem(); }),
            ReadMember<NavigationView>(u"DisplayMode",
                                       u"Microsoft.UI.Xaml.Controls.NavigationViewDisplayMode",
                                       [](NavigationView& view) { return view.DisplayMode(); })};
    if (type == NavigationViewItem::runtime_class_name)
        return {ReadMember<NavigationViewItem>(
            u"CompactPaneLength", u"Double",
            [](NavigationViewItem& item) { return item.CompactPaneLength(); })};
    return {};
}

TypeTable* MakeControlsLibraryTypes() {
    auto* table = new TypeTable(&FrameworkTypes()); // lives to the end of the process
    for (std::u16string_view name : kLibraryEnumerations)
        table->Add(ModelValueRow(name));
    for (const XamlTypeInfo& type : XamlTypes()) {
        if (!IsControlsLibraryType(type.name))
            continue;
        TypeInfo row = ModelRow(type);
        for (MemberInfo& member : PlainMembers(type.name))
            row.members.push_back(std::move(member));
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
