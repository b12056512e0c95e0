// The type table, its length index and the enumeration-value table, with the functions their
// rows carry: activators, collection appends, the dictionary insert and the enumeration
// converters. Checked when compiled: row count and sentinel, order by name length, the length
// index, the member and enumerator ranges, the flags and every named row index.
#include "markup/instance_access.h"
#include "markup/type_index.h"
#include "markup/type_info.h"
#include "markup/xaml_user_type.h"

#include "shell/main_window_factory.h"
#include "shell/resizer.h"
#include "shell/torrent_file_item.h"
#include "shell/torrent_item.h"

#include "xaml/flyouts.h"
#include "xaml/info_bar.h"
#include "xaml/navigation_view.h"
#include "xaml/progress_bar.h"
#include "xaml/style.h"
#include "xaml/tree_view_node.h"

#include <string_view>

namespace markup {
namespace {

using xaml::TypeKind;

// --- Activators ------------------------------------------------------------------------------

// A new T with its default construction, as an object.
template <typename T> Object Activate() {
    // Serves rows whose instances come straight from their implementation type, such as Resizer
    // (row 9) and the control rows. make builds T with its default construction, and the result is
    // returned as IInspectable, the form an Activator returns.
    return rt::make<T>().template as<rt::IInspectable>();
}

// The window through its factory (the window's class provides it).
Object ActivateMainWindow() {
    // Row 10's activator: the window is made through the activation factory that
    // MakeMainWindowFactory returns, not by Activate.
    const rt::com_ptr<rt::IActivationFactory> factory = MakeMainWindowFactory();
    // A null factory becomes an hresult_error carrying CLASS_E_CLASSNOTAVAILABLE and the class
    // name, so activation fails with an error instead of returning a null object.
    if (!factory)
        throw rt::hresult_error(rt::CLASS_E_CLASSNOTAVAILABLE, rt::hstring(kMainWindowClassName));
    return factory->ActivateInstance();
}

// --- Collection appends and the dictionary insert --------------------------------------------

// Appends the item, taken as the collection's element type, to the instance, taken as
// Collection.
template <typename Collection> void Append(const Object& instance, const Object& item) {
    // This is the collectionAdd of rows 42 and 54 to 58, with one instantiation each; the instance
    // is taken as the collection interface of the row's own type.
    const rt::com_ptr<Collection> collection = InstanceAs<Collection>(instance);
    // The item is unboxed to the collection's value_type before Append, so for TorrentItems it is
    // taken as a com_ptr<ITorrentItem>.
    collection->Append(rt::unbox_value<typename Collection::value_type>(item));
}

// The controls library's resources: the pair goes into its object-to-object map.
void InsertResource(const Object& instance, const Object& key, const Object& value) {
    // Row 41's mapAdd, the only row that has one: the resources object is reached through its
    // object-to-object map, and key and value are inserted as given, with no unboxing.
    InstanceAs<xaml::XamlControlsResources>(instance).as<xaml::ObjectMap>()->Insert(key, value);
}

// --- Enumeration converters ------------------------------------------------------------------

// The text parsed with the row's enumerators, boxed as the enumeration E (not as Int32).
template <typename E> Object ConvertEnum(XamlUserType& type, const rt::hstring& text) {
    // Converter of the enumeration rows 16, 36, 46, 48 and 50 to 53. CreateXamlType has already
    // given the type object its row's enumerators (for row 36, EnumValues 2 to 5), and the result
    // is cast to E before boxing so the box carries E's type.
    return rt::box_value(static_cast<E>(type.CreateEnumUIntFromString(text)));
}

using ObjectVector = rt::IVector<Object>;
using TorrentItems = rt::IObservableVector<rt::com_ptr<ITorrentItem>>;
using TorrentFileItems = rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>;
using MenuBarItems = rt::IVector<rt::com_ptr<xaml::MenuBarItem>>;
using TreeViewNodes = rt::IVector<rt::com_ptr<xaml::TreeViewNode>>;
using MenuFlyoutItems = rt::IVector<rt::com_ptr<xaml::MenuFlyoutItemBase>>;

// Short names keep each row on one line. M marks rows of the platform's metadata kind; C marks the
// program's own types (rows 9, 10, 11, 14 and 16, each flagged IsLocalType); None is the value 0,
// which the flag check accepts as no flag.
constexpr TypeKind M = TypeKind::Metadata;
constexpr TypeKind C = TypeKind::Custom;
constexpr std::uint32_t None = 0;

} // namespace

// clang-format off
constexpr TypeInfo TypeInfos[kTypeCount + 1] = {
    // typeName, contentPropertyName,
    //   activator, collectionAdd, mapAdd, fromStringConverter,
    //   baseTypeIndex, firstMemberIndex, firstEnumValueIndex, kindofType, flags, boxedTypeIndex
/*  0 */ {u"Int32", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 0, 0, M, IsSystemType, kNoType},
/*  1 */ {u"Int64", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 0, 0, M, IsSystemType, kNoType},
/*  2 */ {u"Object", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 0, 0, M, IsSystemType, kNoType},
/*  3 */ {u"Double", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 0, 0, M, IsSystemType, kNoType},
/*  4 */ {u"String", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 0, 0, M, IsSystemType, kNoType},
/*  5 */ {u"Single", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 0, 0, M, IsSystemType, kNoType},
/*  6 */ {u"Boolean", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 0, 0, M, IsSystemType, kNoType},
/*  7 */ {u"System.Enum", u"", nullptr, nullptr, nullptr, nullptr, kSystemValueType, 0, 0, M, None, kNoType},
/*  8 */ {u"System.ValueType", u"", nullptr, nullptr, nullptr, nullptr, kObject, 0, 0, M, None, kNoType},
/*  9 */ {u"Harrowmere.Resizer", u"", &Activate<Resizer>, nullptr, nullptr, nullptr, kControl, 0, 0, C, IsLocalType, kNoType},
/* 10 */ {u"Harrowmere.MainWindow", u"", &ActivateMainWindow, nullptr, nullptr, nullptr, kWindow, 4, 0, C, IsLocalType, kNoType},
/* 11 */ {u"Harrowmere.TorrentItem", u"", &Activate<TorrentItem>, nullptr, nullptr, nullptr, kObject, 13, 0, C, IsLocalType, kNoType},
/* 12 */ {u"Microsoft.UI.Xaml.Style", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 20, 0, M, IsSystemType, kNoType},
/* 13 */ {u"Microsoft.UI.Xaml.Window", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 20, 0, M, IsSystemType, kNoType},
/* 14 */ {u"Harrowmere.TorrentFileItem", u"", &Activate<TorrentFileItem>, nullptr, nullptr, nullptr, kObject, 20, 0, C, IsLocalType, kNoType},
/* 15 */ {u"Microsoft.UI.Xaml.UIElement", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 28, 0, M, IsSystemType, kNoType},
/* 16 */ {u"Harrowmere.SplitOrientation", u"", nullptr, nullptr, nullptr, &ConvertEnum<SplitOrientation>, kSystemEnum, 28, 0, C, IsLocalType, kNoType},
/* 17 */ {u"Microsoft.UI.Xaml.GridLength", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 28, 2, M, IsSystemType, kNoType},
/* 18 */ {u"Microsoft.UI.Xaml.Media.Brush", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 28, 2, M, IsSystemType, kNoType},
/* 19 */ {u"Microsoft.UI.Xaml.DataTemplate", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 28, 2, M, IsSystemType, kNoType},
/* 20 */ {u"Microsoft.UI.Xaml.Input.ICommand", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 28, 2, M, IsSystemType, kNoType},
/* 21 */ {u"Microsoft.UI.Xaml.DependencyObject", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 28, 2, M, IsSystemType, kNoType},
/* 22 */ {u"Microsoft.UI.Xaml.Controls.Control", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 28, 2, M, IsSystemType, kNoType},
/* 23 */ {u"Microsoft.UI.Xaml.Controls.MenuBar", u"Microsoft.UI.Xaml.Controls.MenuBar.Items", &Activate<xaml::MenuBar>, nullptr, nullptr, nullptr, kControl, 28, 2, M, None, kNoType},
/* 24 */ {u"Microsoft.UI.Xaml.Controls.InfoBar", u"Microsoft.UI.Xaml.Controls.InfoBar.Content", &Activate<xaml::InfoBar>, nullptr, nullptr, nullptr, kControl, 29, 2, M, None, kNoType},
/* 25 */ {u"Microsoft.UI.Xaml.ResourceDictionary", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 43, 2, M, IsSystemType, kNoType},
/* 26 */ {u"Microsoft.UI.Xaml.Controls.InfoBadge", u"", nullptr, nullptr, nullptr, nullptr, kControl, 43, 2, M, IsReturnTypeStub, kNoType},
/* 27 */ {u"Microsoft.UI.Xaml.Controls.IconSource", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 43, 2, M, IsSystemType, kNoType},
/* 28 */ {u"Microsoft.UI.Xaml.Controls.IconElement", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 43, 2, M, IsSystemType, kNoType},
/* 29 */ {u"Microsoft.UI.Xaml.Controls.MenuBarItem", u"Microsoft.UI.Xaml.Controls.MenuBarItem.Items", &Activate<xaml::MenuBarItem>, nullptr, nullptr, nullptr, kControl, 43, 2, M, None, kNoType},
/* 30 */ {u"Microsoft.UI.Xaml.Controls.ProgressBar", u"", &Activate<xaml::ProgressBar>, nullptr, nullptr, nullptr, kRangeBase, 45, 2, M, None, kNoType},
/* 31 */ {u"Microsoft.UI.Xaml.Controls.TreeViewNode", u"", &Activate<xaml::TreeViewNode>, nullptr, nullptr, nullptr, kDependencyObject, 49, 2, M, IsBindable, kNoType},
/* 32 */ {u"Microsoft.UI.Xaml.Controls.StyleSelector", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 56, 2, M, IsSystemType, kNoType},
/* 33 */ {u"Microsoft.UI.Xaml.Controls.NavigationView", u"", &Activate<xaml::NavigationView>, nullptr, nullptr, nullptr, kContentControl, 56, 2, M, None, kNoType},
/* 34 */ {u"Microsoft.UI.Xaml.Controls.ContentControl", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 93, 2, M, IsSystemType, kNoType},
/* 35 */ {u"Microsoft.UI.Xaml.Controls.AutoSuggestBox", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 93, 2, M, IsSystemType, kNoType},
/* 36 */ {u"Microsoft.UI.Xaml.Controls.InfoBarSeverity", u"", nullptr, nullptr, nullptr, &ConvertEnum<xaml::InfoBarSeverity>, kSystemEnum, 93, 2, M, None, kNoType},
/* 37 */ {u"Microsoft.UI.Xaml.Controls.NavigationViewItem", u"", &Activate<xaml::NavigationViewItem>, nullptr, nullptr, nullptr, kNavigationViewItemBase, 93, 6, M, None, kNoType},
/* 38 */ {u"Microsoft.UI.Xaml.Controls.MenuFlyoutItemBase", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 102, 6, M, IsSystemType, kNoType},
/* 39 */ {u"Microsoft.UI.Xaml.Controls.DataTemplateSelector", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 102, 6, M, IsSystemType, kNoType},
/* 40 */ {u"Microsoft.UI.Xaml.Controls.Primitives.RangeBase", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 102, 6, M, IsSystemType, kNoType},
/* 41 */ {u"Microsoft.UI.Xaml.Controls.XamlControlsResources", u"", &Activate<xaml::XamlControlsResources>, nullptr, &InsertResource, nullptr, kResourceDictionary, 102, 6, M, None, kNoType},
/* 42 */ {u"Windows.Foundation.Collections.IVector`1<Object>", u"", nullptr, &Append<ObjectVector>, nullptr, nullptr, kNoType, 103, 6, M, IsReturnTypeStub, kNoType},
/* 43 */ {u"Microsoft.UI.Xaml.Controls.Primitives.ButtonBase", u"", nullptr, nullptr, nullptr, nullptr, kNoType, 103, 6, M, IsSystemType, kNoType},
/* 44 */ {u"Microsoft.UI.Xaml.Controls.NavigationViewItemBase", u"", nullptr, nullptr, nullptr, nullptr, kContentControl, 103, 6, M, None, kNoType},
/* 45 */ {u"Microsoft.UI.Xaml.Controls.InfoBarTemplateSettings", u"", nullptr, nullptr, nullptr, nullptr, kDependencyObject, 104, 6, M, IsReturnTypeStub, kNoType},
/* 46 */ {u"Microsoft.UI.Xaml.Controls.NavigationViewDisplayMode", u"", nullptr, nullptr, nullptr, &ConvertEnum<xaml::NavigationViewDisplayMode>, kSystemEnum, 104, 6, M, None, kNoType},
/* 47 */ {u"Microsoft.UI.Xaml.Controls.ProgressBarTemplateSettings", u"", nullptr, nullptr, nullptr, nullptr, kDependencyObject, 104, 9, M, IsReturnTypeStub, kNoType},
/* 48 */ {u"Microsoft.UI.Xaml.Controls.NavigationViewPaneDisplayMode", u"", nullptr, nullptr, nullptr, &ConvertEnum<xaml::NavigationViewPaneDisplayMode>, kSystemEnum, 104, 9, M, None, kNoType},
/* 49 */ {u"Microsoft.UI.Xaml.Controls.NavigationViewTemplateSettings", u"", nullptr, nullptr, nullptr, nullptr, kDependencyObject, 104, 14, M, IsReturnTypeStub, kNoType},
/* 50 */ {u"Microsoft.UI.Xaml.Controls.NavigationViewBackButtonVisible", u"", nullptr, nullptr, nullptr, &ConvertEnum<xaml::NavigationViewBackButtonVisible>, kSystemEnum, 104, 14, M, None, kNoType},
/* 51 */ {u"Microsoft.UI.Xaml.Controls.NavigationViewOverflowLabelMode", u"", nullptr, nullptr, nullptr, &ConvertEnum<xaml::NavigationViewOverflowLabelMode>, kSystemEnum, 104, 17, M, None, kNoType},
/* 52 */ {u"Microsoft.UI.Xaml.Controls.NavigationViewSelectionFollowsFocus", u"", nullptr, nullptr, nullptr, &ConvertEnum<xaml::NavigationViewSelectionFollowsFocus>, kSystemEnum, 104, 19, M, None, kNoType},
/* 53 */ {u"Microsoft.UI.Xaml.Controls.NavigationViewShoulderNavigationEnabled", u"", nullptr, nullptr, nullptr, &ConvertEnum<xaml::NavigationViewShoulderNavigationEnabled>, kSystemEnum, 104, 21, M, None, kNoType},
/* 54 */ {u"Windows.Foundation.Collections.IObservableVector`1<Harrowmere.TorrentItem>", u"", nullptr, &Append<TorrentItems>, nullptr, nullptr, kNoType, 104, 24, M, IsReturnTypeStub, kNoType},
/* 55 */ {u"Windows.Foundation.Collections.IObservableVector`1<Harrowmere.TorrentFileItem>", u"", nullptr, &Append<TorrentFileItems>, nullptr, nullptr, kNoType, 104, 24, M, IsReturnTypeStub, kNoType},
/* 56 */ {u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.MenuBarItem>", u"", nullptr, &Append<MenuBarItems>, nullptr, nullptr, kNoType, 104, 24, M, IsReturnTypeStub, kNoType},
/* 57 */ {u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.TreeViewNode>", u"", nullptr, &Append<TreeViewNodes>, nullptr, nullptr, kNoType, 104, 24, M, IsReturnTypeStub, kNoType},
/* 58 */ {u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.MenuFlyoutItemBase>", u"", nullptr, &Append<MenuFlyoutItems>, nullptr, nullptr, kNoType, 104, 24, M, IsReturnTypeStub, kNoType},
/* sentinel: closes the member and enumerator ranges of row 58 */
         {u"", u"", nullptr, nullptr, nullptr, nullptr, kNoType, kMemberCount, kEnumValueCount, M, None, kNoType},
};

// Entry L: the first row whose name is at least L units long (59 when none is).
constexpr std::uint32_t TypeInfoLookup[kLookupCount] = {
    0,  0,  0,  0,  0,  0,  2,  6,  7,  7,  // 0-9
    7,  7,  8,  8,  8,  8,  8,  9,  9,  10, // 10-19
    10, 10, 11, 12, 13, 14, 14, 15, 17, 18, // 20-29
    19, 20, 20, 21, 21, 25, 25, 27, 28, 31, // 30-39
    32, 33, 36, 37, 37, 37, 39, 39, 41, 44, // 40-49
    45, 46, 46, 47, 47, 48, 48, 49, 50, 52, // 50-59
    52, 52, 52, 53, 53, 53, 53, 54, 54, 54, // 60-69
    54, 54, 54, 54, 54, 55, 55, 55, 55, 56, // 70-79
    56, 57, 58, 58, 58, 58, 58, 58, 59,     // 80-88
};

// Grouped by owning row in table order: a row's enumerators are EnumValues from its
// firstEnumValueIndex up to the next row's. So row 36 owns 2 to 5, and row 53 owns 21 to 23,
// ending where row 54 starts at 24. A name may repeat across groups, as Auto does at 9 and 16,
// because each type object receives only its own row's group.
constexpr EnumValueInfo EnumValues[kEnumValueCount] = {
    // Harrowmere.SplitOrientation
/*  0 */ {u"Horizontal", 0},
/*  1 */ {u"Vertical", 1},
    // InfoBarSeverity
/*  2 */ {u"Informational", 0},
/*  3 */ {u"Success", 1},
/*  4 */ {u"Warning", 2},
/*  5 */ {u"Error", 3},
    // NavigationViewDisplayMode
/*  6 */ {u"Minimal", 0},
/*  7 */ {u"Compact", 1},
/*  8 */ {u"Expanded", 2},
    // NavigationViewPaneDisplayMode
/*  9 */ {u"Auto", 0},
/* 10 */ {u"Left", 1},
/* 11 */ {u"Top", 2},
/* 12 */ {u"LeftCompact", 3},
/* 13 */ {u"LeftMinimal", 4},
    // NavigationViewBackButtonVisible
/* 14 */ {u"Collapsed", 0},
/* 15 */ {u"Visible", 1},
/* 16 */ {u"Auto", 2},
    // NavigationViewOverflowLabelMode
/* 17 */ {u"MoreLabel", 0},
/* 18 */ {u"NoLabel", 1},
    // NavigationViewSelectionFollowsFocus
/* 19 */ {u"Disabled", 0},
/* 20 */ {u"Enabled", 1},
    // NavigationViewShoulderNavigationEnabled
/* 21 */ {u"WhenSelectionFollowsFocus", 0},
/* 22 */ {u"Always", 1},
/* 23 */ {u"Never", 2},
};

// Every named row index stands at the row of its name.
constexpr struct {
    // The constant the rows above use as a row index, for example kSystemEnum as the base of row
    // 16.
    TypeIndex index;
    // The name the row at that index must carry; inserting or moving a row without renumbering
    // these constants makes the check below fail to compile.
    std::u16string_view name;
} kNamedRows[] = {
    {kInt32, u"Int32"},
    {kInt64, u"Int64"},
    {kObject, u"Object"},
    {kDouble, u"Double"},
    {kString, u"String"},
    {kSingle, u"Single"},
    {kBoolean, u"Boolean"},
    {kSystemEnum, u"System.Enum"},
    {kSystemValueType, u"System.ValueType"},
    {kResizer, u"Harrowmere.Resizer"},
    {kMainWindow, u"Harrowmere.MainWindow"},
    {kTorrentItem, u"Harrowmere.TorrentItem"},
    {kStyle, u"Microsoft.UI.Xaml.Style"},
    {kWindow, u"Microsoft.UI.Xaml.Window"},
    {kTorrentFileItem, u"Harrowmere.TorrentFileItem"},
    {kUIElement, u"Microsoft.UI.Xaml.UIElement"},
    {kSplitOrientation, u"Harrowmere.SplitOrientation"},
    {kGridLength, u"Microsoft.UI.Xaml.GridLength"},
    {kBrush, u"Microsoft.UI.Xaml.Media.Brush"},
    {kDataTemplate, u"Microsoft.UI.Xaml.DataTemplate"},
    {kICommand, u"Microsoft.UI.Xaml.Input.ICommand"},
    {kDependencyObject, u"Microsoft.UI.Xaml.DependencyObject"},
    {kControl, u"Microsoft.UI.Xaml.Controls.Control"},
    {kMenuBar, u"Microsoft.UI.Xaml.Controls.MenuBar"},
    {kInfoBar, u"Microsoft.UI.Xaml.Controls.InfoBar"},
    {kResourceDictionary, u"Microsoft.UI.Xaml.ResourceDictionary"},
    {kInfoBadge, u"Microsoft.UI.Xaml.Controls.InfoBadge"},
    {kIconSource, u"Microsoft.UI.Xaml.Controls.IconSource"},
    {kIconElement, u"Microsoft.UI.Xaml.Controls.IconElement"},
    {kMenuBarItem, u"Microsoft.UI.Xaml.Controls.MenuBarItem"},
    {kProgressBar, u"Microsoft.UI.Xaml.Controls.ProgressBar"},
    {kTreeViewNode, u"Microsoft.UI.Xaml.Controls.TreeViewNode"},
    {kStyleSelector, u"Microsoft.UI.Xaml.Controls.StyleSelector"},
    {kNavigationView, u"Microsoft.UI.Xaml.Controls.NavigationView"},
    {kContentControl, u"Microsoft.UI.Xaml.Controls.ContentControl"},
    {kAutoSuggestBox, u"Microsoft.UI.Xaml.Controls.AutoSuggestBox"},
    {kInfoBarSeverity, u"Microsoft.UI.Xaml.Controls.InfoBarSeverity"},
    {kNavigationViewItem, u"Microsoft.UI.Xaml.Controls.NavigationViewItem"},
    {kMenuFlyoutItemBase, u"Microsoft.UI.Xaml.Controls.MenuFlyoutItemBase"},
    {kDataTemplateSelector, u"Microsoft.UI.Xaml.Controls.DataTemplateSelector"},
    {kRangeBase, u"Microsoft.UI.Xaml.Controls.Primitives.RangeBase"},
    {kXamlControlsResources, u"Microsoft.UI.Xaml.Controls.XamlControlsResources"},
    {kObjectVector, u"Windows.Foundation.Collections.IVector`1<Object>"},
    {kButtonBase, u"Microsoft.UI.Xaml.Controls.Primitives.ButtonBase"},
    {kNavigationViewItemBase, u"Microsoft.UI.Xaml.Controls.NavigationViewItemBase"},
    {kInfoBarTemplateSettings, u"Microsoft.UI.Xaml.Controls.InfoBarTemplateSettings"},
    {kNavigationViewDisplayMode, u"Microsoft.UI.Xaml.Controls.NavigationViewDisplayMode"},
    {kProgressBarTemplateSettings, u"Microsoft.UI.Xaml.Controls.ProgressBarTemplateSettings"},
    {kNavigationViewPaneDisplayMode, u"Microsoft.UI.Xaml.Controls.NavigationViewPaneDisplayMode"},
    {kNavigationViewTemplateSettings, u"Microsoft.UI.Xaml.Controls.NavigationViewTemplateSettings"},
    {kNavigationViewBackButtonVisible, u"Microsoft.UI.Xaml.Controls.NavigationViewBackButtonVisible"},
    {kNavigationViewOverflowLabelMode, u"Microsoft.UI.Xaml.Controls.NavigationViewOverflowLabelMode"},
    {kNavigationViewSelectionFollowsFocus, u"Microsoft.UI.Xaml.Controls.NavigationViewSelectionFollowsFocus"},
    {kNavigationViewShoulderNavigationEnabled, u"Microsoft.UI.Xaml.Controls.NavigationViewShoulderNavigationEnabled"},
    {kTorrentItemVector, u"Windows.Foundation.Collections.IObservableVector`1<Harrowmere.TorrentItem>"},
    {kTorrentFileItemVector, u"Windows.Foundation.Collections.IObservableVector`1<Harrowmere.TorrentFileItem>"},
    {kMenuBarItemVector, u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.MenuBarItem>"},
    {kTreeViewNodeVector, u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.TreeViewNode>"},
    {kMenuFlyoutItemBaseVector, u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.MenuFlyoutItemBase>"},
};
// clang-format on

namespace {

// Counts UTF-16 units up to the terminating NUL and is usable in constant expressions, so every
// check below runs at compile time.
constexpr std::size_t Length(const char16_t* text) {
    return std::char_traits<char16_t>::length(text);
}

// Each name must be no longer than the next, which is what lets GetTypeInfo search only the rows
// of one length. Equal lengths pass, as for rows 0 and 1 at 5 units, and the loop stops before the
// sentinel.
constexpr bool SortedByNameLength() {
    for (std::size_t row = 1; row < kTypeCount; ++row)
        if (Length(TypeInfos[row - 1].typeName) > Length(TypeInfos[row].typeName))
            return false;
    return true;
}

// The index made from the rows: entry L is the first row of at least L units.
constexpr bool LookupMatchesRows() {
    // For each length L, the rows are scanned from the last down to 0, so first ends on the lowest
    // row whose name has at least L units, or stays at 59 when no row does.
    for (std::size_t length = 0; length < kLookupCount; ++length) {
        std::uint32_t first = kTypeCount;
        for (std::size_t row = kTypeCount; row-- > 0;)
            if (Length(TypeInfos[row].typeName) >= length)
                first = static_cast<std::uint32_t>(row);
        // Example: for L = 6, rows 0 and 1 (5 units) fail and row 2, Object, is the lowest match,
        // so entry 6 must be 2; for L = 88 no row qualifies and the entry must be 59. With sorted
        // rows, entries L and L + 1 then bound exactly the rows of length L.
        if (TypeInfoLookup[length] != first)
            return false;
    }
    return true;
}

// The loop includes the sentinel, so row 58's ranges are checked as well. Equal neighbouring
// indices are allowed and give an empty range, as for rows 0 to 8, which have no members and no
// enumerators.
constexpr bool RangesAscend() {
    for (std::size_t row = 1; row <= kTypeCount; ++row)
        if (TypeInfos[row - 1].firstMemberIndex > TypeInfos[row].firstMemberIndex ||
            TypeInfos[row - 1].firstEnumValueIndex > TypeInfos[row].firstEnumValueIndex)
            return false;
    // Starting at 0, and with the sentinel's indices asserted equal to the counts below, the
    // ranges cover MemberInfos and EnumValues from end to end without gap or overlap.
    return TypeInfos[0].firstMemberIndex == 0 && TypeInfos[0].firstEnumValueIndex == 0;
}

// At most one flag a row; a row with enumerators is an enumeration. That exactly the rows
// with enumerators convert text the markup tests check on every row: a function's address
// cannot be compared with null in a constant expression where the compiler instruments null
// checks (GCC under -fsanitize=undefined).
constexpr bool FlagsAndEnumerationsFit() {
    for (std::size_t row = 0; row < kTypeCount; ++row) {
        const TypeInfo& type = TypeInfos[row];
        // flags & (flags - 1) clears the lowest set bit, so it is zero for no flag or one flag.
        // For 0 the unsigned subtraction wraps and the AND is still 0; for 0x5 it gives 0x4 and
        // the check fails.
        if ((type.flags & (type.flags - 1)) != 0)
            return false;
        // For row 58, row + 1 is the sentinel, whose enumerator index closes the last range.
        const bool enumerators = type.firstEnumValueIndex < TypeInfos[row + 1].firstEnumValueIndex;
        // Row 16 owns EnumValues[0, 2) and has base kSystemEnum, so it passes.
        if (enumerators && type.baseTypeIndex != kSystemEnum)
            return false;
        // No row may name a boxed type, so CreateXamlType's boxed-type lookup always gets the
        // empty name and therefore a null type.
        if (type.boxedTypeIndex != kNoType)
            return false;
    }
    return true;
}

// Uses each named index as a subscript into TypeInfos and compares that row's name with the listed
// one.
constexpr bool NamedRowsStandAtTheirRows() {
    for (const auto& named : kNamedRows)
        if (named.name != std::u16string_view(TypeInfos[named.index].typeName))
            return false;
    return true;
}

// 59 rows plus the sentinel. GetTypeInfo never takes the sentinel as a candidate, because no
// lookup entry exceeds 59 and its loop stops below the next entry.
static_assert(std::size(TypeInfos) == 60 && Length(TypeInfos[kTypeCount].typeName) == 0);
static_assert(SortedByNameLength(), "rows are sorted by the length of their names");
// The longest name, row 58 at 87 units according to the length index, must stay below 88, the
// length GetTypeInfo rejects before indexing TypeInfoLookup.
static_assert(Length(TypeInfos[kTypeCount - 1].typeName) < kLookupCount - 1);
static_assert(LookupMatchesRows(), "the length index is the rows' own");
static_assert(RangesAscend(), "member and enumerator ranges run in table order");
// Member and enumerator ranges end exactly at the table sizes, so reading up to the next row's
// first index never goes past MemberInfos or EnumValues.
static_assert(TypeInfos[kTypeCount].firstMemberIndex == kMemberCount);
static_assert(TypeInfos[kTypeCount].firstEnumValueIndex == kEnumValueCount);
static_assert(FlagsAndEnumerationsFit());
// kNamedRows must list one entry per row, not counting the sentinel, and each entry must match the
// row it indexes.
static_assert(std::size(kNamedRows) == kTypeCount && NamedRowsStandAtTheirRows());

} // namespace

} // namespace markup
