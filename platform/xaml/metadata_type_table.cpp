// The element model's types, one row each: the value types that markup writes
// as text, the child collections, and the classes with their bases, content
// properties and where they belong (framework or control library). The
// enumerations are rows of their own table.
#include "xaml/application.h"
#include "xaml/automation_properties.h"
#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/data_template.h"
#include "xaml/flyouts.h"
#include "xaml/info_badge.h"
#include "xaml/info_bar.h"
#include "xaml/list_view.h"
#include "xaml/metadata_rows.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/progress_bar.h"
#include "xaml/shapes.h"
#include "xaml/style.h"
#include "xaml/text_controls.h"
#include "xaml/tree_view_node.h"
#include "xaml/value_text.h"
#include "xaml/window.h"

namespace xaml::metadata {
namespace {

template <typename T> constexpr std::u16string_view Name = T::runtime_class_name;

template <typename T> Object Activate() {
    return rt::make<T>().template as<rt::IInspectable>();
}

// Appends to a collection of items of type Item (any object for IInspectable);
// E_NOINTERFACE when the collection or the item is of another kind.
template <typename Item> void Append(const Object& collection, const Object& item) {
    if (!collection)
        rt::throw_hresult(rt::E_INVALIDARG);
    if constexpr (std::is_same_v<Item, rt::IInspectable>)
        collection.as<rt::IVector<Object>>()->Append(item);
    else
        collection.as<rt::IVector<rt::com_ptr<Item>>>()->Append(item ? item.as<Item>() : nullptr);
}

void Insert(const Object& dictionary, const Object& key, const Object& value) {
    dictionary.as<ObjectMap>()->Insert(key, value);
}

constexpr TypeRow ValueType(std::u16string_view fullName, TextConverter fromText) {
    return {fullName, {}, kFramework, nullptr, {}, fromText, nullptr, nullptr};
}

template <typename Item> constexpr TypeRow Collection(std::u16string_view fullName) {
    return {fullName, {}, kFramework, nullptr, {}, nullptr, Append<Item>, nullptr};
}

// A class that markup does not create (an abstract base, or an object made by
// the program).
template <typename T>
constexpr TypeRow Abstract(std::u16string_view base, std::u16string_view content = {},
                           std::uint8_t flags = kFramework) {
    return {Name<T>, base, flags, nullptr, content, nullptr, nullptr, nullptr};
}

template <typename T>
constexpr TypeRow Class(std::u16string_view base, std::u16string_view content = {},
                        std::uint8_t flags = kFramework) {
    return {Name<T>, base, flags, Activate<T>, content, nullptr, nullptr, nullptr};
}

// An abstract class whose values markup writes as text (a brush as its colour).
template <typename T>
constexpr TypeRow AbstractFromText(std::u16string_view base, TextConverter fromText) {
    return {Name<T>, base, kFramework, nullptr, {}, fromText, nullptr, nullptr};
}

template <typename T> constexpr TypeRow Dictionary(std::u16string_view base, std::uint8_t flags) {
    return {Name<T>, base, flags, Activate<T>, {}, nullptr, nullptr, Insert};
}

// clang-format off
constexpr TypeRow kTypes[] = {
    // Value types, made from attribute text.
    // full name                                                  from text
    ValueType(u"Object",                                          StringFromText),
    ValueType(u"String",                                          StringFromText),
    ValueType(u"Boolean",                                         BooleanFromText),
    ValueType(u"Windows.Foundation.IReference`1<Boolean>",        BooleanFromText),
    ValueType(u"Int32",                                           Int32FromText),
    ValueType(u"Int64",                                           Int64FromText),
    ValueType(u"Double",                                          DoubleFromText),
    ValueType(u"Single",                                          SingleFromText),
    ValueType(u"Microsoft.UI.Xaml.GridLength",                    GridLengthFromText),
    ValueType(u"Microsoft.UI.Xaml.Thickness",                     ThicknessFromText),
    ValueType(u"Windows.UI.Color",                                ColorFromText),

    // Child collections, by item type.
    // item type                    full name
    Collection<rt::IInspectable>(   kObjectCollection),
    Collection<UIElement>(          kUIElementCollection),
    Collection<ColumnDefinition>(   kColumnDefinitionCollection),
    Collection<RowDefinition>(      kRowDefinitionCollection),
    Collection<MenuFlyoutItemBase>( kMenuFlyoutItemCollection),
    Collection<MenuBarItem>(        kMenuBarItemCollection),
    Collection<TreeViewNode>(       kTreeViewNodeCollection),
    Collection<Setter>(             kSetterCollection),
    Collection<ResourceDictionary>( kResourceDictionaryCollection),

    // Classes. Class<T> rows are made from markup, Abstract<T> rows are not. A
    // content property stands on the class that has the member; derived
    // classes inherit it.
    // class                          base                           content         owner
    Abstract<Application>(            u"Object"),
    Abstract<Window>(                 u"Object",                     u"Content"),
    Class<DependencyObject>(          u"Object"),
    Abstract<UIElement>(              Name<DependencyObject>),
    Abstract<FrameworkElement>(       Name<UIElement>),
    Class<Control>(                   Name<FrameworkElement>),
    Class<ContentControl>(            Name<Control>,                 u"Content"),
    Abstract<Panel>(                  Name<FrameworkElement>,        u"Children"),
    Class<Grid>(                      Name<Panel>),
    Class<StackPanel>(                Name<Panel>),
    Class<ColumnDefinition>(          Name<DependencyObject>),
    Class<RowDefinition>(             Name<DependencyObject>),
    Class<TextBlock>(                 Name<FrameworkElement>,        u"Text"),
    Class<TextBox>(                   Name<Control>),
    Abstract<ButtonBase>(             Name<ContentControl>),
    Class<Button>(                    Name<ButtonBase>),
    Class<ToggleButton>(              Name<ButtonBase>),
    Class<CheckBox>(                  Name<ToggleButton>),
    Class<RadioButtons>(              Name<Control>,                 u"Items"),
    Class<ItemsControl>(              Name<Control>,                 u"Items"),
    Abstract<Selector>(               Name<ItemsControl>),
    Class<ComboBox>(                  Name<Selector>),
    Class<SelectorItem>(              Name<ContentControl>),
    Class<ComboBoxItem>(              Name<SelectorItem>),
    Class<ListViewItem>(              Name<SelectorItem>),
    Abstract<ListViewBase>(           Name<Selector>),
    Class<ListView>(                  Name<ListViewBase>),
    Abstract<RangeBase>(              Name<Control>),
    Class<ProgressBar>(               Name<RangeBase>,               {},             kLibrary),
    Class<InfoBar>(                   Name<Control>,                 u"Content",     kLibrary),
    Class<InfoBadge>(                 Name<Control>,                 {},             kLibrary),
    Class<ContentDialog>(             Name<ContentControl>),
    Abstract<FlyoutBase>(             Name<DependencyObject>),
    Class<MenuFlyout>(                Name<FlyoutBase>,              u"Items"),
    Abstract<MenuFlyoutItemBase>(     Name<Control>),
    Class<MenuFlyoutItem>(            Name<MenuFlyoutItemBase>),
    Class<MenuBar>(                   Name<Control>,                 u"Items",       kLibrary),
    Class<MenuBarItem>(               Name<Control>,                 u"Items",       kLibrary),
    Abstract<NavigationViewItemBase>( Name<ContentControl>,          {},             kLibrary),
    Class<NavigationViewItem>(        Name<NavigationViewItemBase>,  {},             kLibrary),
    Class<NavigationView>(            Name<ContentControl>,          {},             kLibrary),
    Class<TreeViewNode>(              Name<DependencyObject>,        u"Children",    kLibrary),
    AbstractFromText<Brush>(          Name<DependencyObject>,        BrushFromText),  // a colour
    Class<SolidColorBrush>(           Name<Brush>),
    Abstract<Shape>(                  Name<FrameworkElement>),
    Class<Rectangle>(                 Name<Shape>),
    Class<Style>(                     Name<DependencyObject>,        u"Setters"),
    Class<Setter>(                    Name<DependencyObject>),
    Abstract<FrameworkTemplate>(      Name<DependencyObject>),
    Class<DataTemplate>(              Name<FrameworkTemplate>),
    Class<ControlTemplate>(           Name<FrameworkTemplate>),
    Abstract<AutomationProperties>(   u"Object"),                                       // attached properties only

    // Dictionaries: entries are inserted by key.
    // class                           base                       owner
    Dictionary<ResourceDictionary>(    Name<DependencyObject>,    kFramework),
    Dictionary<XamlControlsResources>( Name<ResourceDictionary>,  kLibrary),
};
// clang-format on

// Each type has one row, and each base is a row of the table.
static_assert(AllDistinct(kTypes, [](const TypeRow& a, const TypeRow& b) {
    return a.fullName == b.fullName;
}));
constexpr bool BasesAreRows() {
    for (const TypeRow& row : kTypes) {
        bool found = row.baseName.empty();
        for (const TypeRow& base : kTypes)
            found = found || base.fullName == row.baseName;
        if (!found)
            return false;
    }
    return true;
}
static_assert(BasesAreRows());

} // namespace

std::span<const TypeRow> TypeRows() {
    return kTypes;
}

} // namespace xaml::metadata
