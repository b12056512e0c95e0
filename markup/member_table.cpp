// The member table: one row per member that the markup or its bindings reach by name, grouped
// by owner in type-table order, with its accessors. Every getter reads the owner's property of
// the member's name and returns it as an object (scalars and strings boxed as themselves,
// enumerations as their enumeration, GridLength as GridLength, objects unboxed); every setter
// converts the object to the property's type (an exact box, an enumeration also from Int32,
// an object cast to its class or interface) and writes it. Checked when compiled: 104 rows,
// 75 writable and 76 dependency properties.
#include "markup/instance_access.h"
#include "markup/type_index.h"
#include "markup/type_info.h"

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

namespace markup {
namespace {

using xaml::InfoBar;
using xaml::MenuBar;
using xaml::MenuBarItem;
using xaml::NavigationView;
using xaml::NavigationViewItem;
using xaml::NavigationViewItemBase;
using xaml::ProgressBar;
using xaml::TreeViewNode;
using xaml::XamlControlsResources;

// The member `Name` of an `Owner` instance, as an object.
#define MEMBER_GETTER(Owner, Name)                                                                 \
    [](const Object& instance) -> Object {                                                         \
        return rt::box_value(InstanceAs<Owner>(instance)->Name());                                 \
    }
// Writes an object, converted to the type that `Name` reads as, into `Name` of an `Owner`.
#define MEMBER_SETTER(Owner, Name)                                                                 \
    [](const Object& instance, const Object& value) {                                              \
        const rt::com_ptr<Owner> owner = InstanceAs<Owner>(instance);                              \
        owner->Name(rt::unbox_value<decltype(owner->Name())>(value));                              \
    }
// Name, getter and setter of a writable member; name, getter and no setter of a read-only one.
#define RW(Owner, Name) u"" #Name, MEMBER_GETTER(Owner, Name), MEMBER_SETTER(Owner, Name)
// RO and RW each expand to three initializers that fill the shortName, getter and setter columns
// in that order. The u"" #Name part turns the member token into a UTF-16 literal, so
// RO(IMainWindow, Files) gives u"Files", a getter that calls Files(), and nullptr. Because nullptr
// stands in the setter slot, a row built with RO can only be read. Its isReadOnly column must then
// be ReadOnly, so that the flag matches the missing setter.
#define RO(Owner, Name) u"" #Name, MEMBER_GETTER(Owner, Name), nullptr

// DP and NotDP fill the isDependencyProperty column, and ReadOnly and Writable fill isReadOnly.
// All four are plain bools, so a row that swapped those two columns would still compile. The count
// assertions at the end of the file catch such a swap only when it changes the totals.
constexpr bool DP = true;
constexpr bool NotDP = false;
// The column asks "read-only?", so ReadOnly is true and a writable row stores false.
constexpr bool ReadOnly = true;
// Writable is false because it is the answer to isReadOnly; RW rows pair it with their setter.
constexpr bool Writable = false;

} // namespace

// clang-format off
constexpr MemberInfo MemberInfos[kMemberCount] = {
    // shortName, getter, setter, typeIndex, targetTypeIndex, isReadOnly, isDependencyProperty,
    // isAttachable
    // Harrowmere.Resizer
/*   0 */ {RW(IResizer, Minimum), kDouble, kNoType, Writable, DP, false},
/*   1 */ {RW(IResizer, Maximum), kDouble, kNoType, Writable, DP, false},
/*   2 */ {RW(IResizer, Orientation), kSplitOrientation, kNoType, Writable, DP, false},
/*   3 */ {RW(IResizer, Value), kDouble, kNoType, Writable, DP, false},
    // Harrowmere.MainWindow
/*   4 */ {RW(IMainWindow, upch), kBoolean, kNoType, Writable, NotDP, false},
/*   5 */ {RW(IMainWindow, WhatLanguage), kInt32, kNoType, Writable, NotDP, false},
/*   6 */ {RW(IMainWindow, V1), kDouble, kNoType, Writable, NotDP, false},
/*   7 */ {RO(IMainWindow, Children), kTorrentItemVector, kNoType, ReadOnly, NotDP, false},
/*   8 */ {RO(IMainWindow, Files), kTorrentFileItemVector, kNoType, ReadOnly, NotDP, false},
/*   9 */ {RO(IMainWindow, IsPackaged), kBoolean, kNoType, ReadOnly, NotDP, false},
/*  10 */ {RO(IMainWindow, IsUnPackaged), kBoolean, kNoType, ReadOnly, NotDP, false},
/*  11 */ {RO(IMainWindow, Torrents), kTorrentFileItemVector, kNoType, ReadOnly, NotDP, false},
/*  12 */ {RO(IMainWindow, VV1), kGridLength, kNoType, ReadOnly, NotDP, false},
    // Harrowmere.TorrentItem
/*  13 */ {RW(ITorrentItem, handle), kInt64, kNoType, Writable, NotDP, false},
/*  14 */ {RW(ITorrentItem, Sel), kBoolean, kNoType, Writable, NotDP, false},
/*  15 */ {RO(ITorrentItem, ColorX), kBrush, kNoType, ReadOnly, NotDP, false},
/*  16 */ {RO(ITorrentItem, Indt), kBoolean, kNoType, ReadOnly, NotDP, false},
/*  17 */ {RO(ITorrentItem, Indv), kSingle, kNoType, ReadOnly, NotDP, false},
/*  18 */ {RO(ITorrentItem, Name1), kString, kNoType, ReadOnly, NotDP, false},
/*  19 */ {RO(ITorrentItem, Size_X), kString, kNoType, ReadOnly, NotDP, false},
    // Harrowmere.TorrentFileItem
/*  20 */ {RW(ITorrentFileItem, prev_download), kInt64, kNoType, Writable, NotDP, false},
/*  21 */ {RW(ITorrentFileItem, idx), kInt64, kNoType, Writable, NotDP, false},
/*  22 */ {RW(ITorrentFileItem, handle), kInt64, kNoType, Writable, NotDP, false},
/*  23 */ {RW(ITorrentFileItem, Sel), kBoolean, kNoType, Writable, NotDP, false},
/*  24 */ {RW(ITorrentFileItem, Path), kString, kNoType, Writable, NotDP, false},
/*  25 */ {RO(ITorrentFileItem, ColorX), kBrush, kNoType, ReadOnly, NotDP, false},
/*  26 */ {RO(ITorrentFileItem, Name1), kString, kNoType, ReadOnly, NotDP, false},
/*  27 */ {RO(ITorrentFileItem, Name2), kString, kNoType, ReadOnly, NotDP, false},
    // Microsoft.UI.Xaml.Controls.MenuBar
/*  28 */ {RO(MenuBar, Items), kMenuBarItemVector, kNoType, ReadOnly, DP, false},
    // Microsoft.UI.Xaml.Controls.InfoBar
/*  29 */ {RW(InfoBar, Content), kObject, kNoType, Writable, DP, false},
/*  30 */ {RW(InfoBar, IsOpen), kBoolean, kNoType, Writable, DP, false},
/*  31 */ {RW(InfoBar, Severity), kInfoBarSeverity, kNoType, Writable, DP, false},
/*  32 */ {RW(InfoBar, IsIconVisible), kBoolean, kNoType, Writable, DP, false},
/*  33 */ {RW(InfoBar, IsClosable), kBoolean, kNoType, Writable, DP, false},
/*  34 */ {RW(InfoBar, Title), kString, kNoType, Writable, DP, false},
/*  35 */ {RW(InfoBar, Message), kString, kNoType, Writable, DP, false},
/*  36 */ {RW(InfoBar, IconSource), kIconSource, kNoType, Writable, DP, false},
/*  37 */ {RW(InfoBar, ContentTemplate), kDataTemplate, kNoType, Writable, DP, false},
/*  38 */ {RW(InfoBar, CloseButtonStyle), kStyle, kNoType, Writable, DP, false},
/*  39 */ {RW(InfoBar, CloseButtonCommandParameter), kObject, kNoType, Writable, DP, false},
/*  40 */ {RW(InfoBar, CloseButtonCommand), kICommand, kNoType, Writable, DP, false},
/*  41 */ {RW(InfoBar, ActionButton), kButtonBase, kNoType, Writable, DP, false},
/*  42 */ {RO(InfoBar, TemplateSettings), kInfoBarTemplateSettings, kNoType, ReadOnly, DP, false},
    // Microsoft.UI.Xaml.Controls.MenuBarItem
/*  43 */ {RO(MenuBarItem, Items), kMenuFlyoutItemBaseVector, kNoType, ReadOnly, DP, false},
/*  44 */ {RW(MenuBarItem, Title), kString, kNoType, Writable, DP, false},
    // Microsoft.UI.Xaml.Controls.ProgressBar
/*  45 */ {RW(ProgressBar, IsIndeterminate), kBoolean, kNoType, Writable, DP, false},
/*  46 */ {RW(ProgressBar, ShowPaused), kBoolean, kNoType, Writable, DP, false},
/*  47 */ {RW(ProgressBar, ShowError), kBoolean, kNoType, Writable, DP, false},
/*  48 */ {RO(ProgressBar, TemplateSettings), kProgressBarTemplateSettings, kNoType, ReadOnly, NotDP, false},
    // Microsoft.UI.Xaml.Controls.TreeViewNode
/*  49 */ {RW(TreeViewNode, IsExpanded), kBoolean, kNoType, Writable, DP, false},
/*  50 */ {RW(TreeViewNode, HasUnrealizedChildren), kBoolean, kNoType, Writable, NotDP, false},
/*  51 */ {RW(TreeViewNode, Content), kObject, kNoType, Writable, DP, false},
/*  52 */ {RO(TreeViewNode, Children), kTreeViewNodeVector, kNoType, ReadOnly, NotDP, false},
/*  53 */ {RO(TreeViewNode, Depth), kInt32, kNoType, ReadOnly, DP, false},
/*  54 */ {RO(TreeViewNode, HasChildren), kBoolean, kNoType, ReadOnly, DP, false},
/*  55 */ {RO(TreeViewNode, Parent), kTreeViewNode, kNoType, ReadOnly, NotDP, false},
    // Microsoft.UI.Xaml.Controls.NavigationView
/*  56 */ {RW(NavigationView, IsPaneOpen), kBoolean, kNoType, Writable, DP, false},
/*  57 */ {RW(NavigationView, PaneDisplayMode), kNavigationViewPaneDisplayMode, kNoType, Writable, DP, false},
/*  58 */ {RW(NavigationView, CompactPaneLength), kDouble, kNoType, Writable, DP, false},
/*  59 */ {RW(NavigationView, OpenPaneLength), kDouble, kNoType, Writable, DP, false},
/*  60 */ {RW(NavigationView, IsSettingsVisible), kBoolean, kNoType, Writable, DP, false},
/*  61 */ {RW(NavigationView, IsBackButtonVisible), kNavigationViewBackButtonVisible, kNoType, Writable, DP, false},
/*  62 */ {RW(NavigationView, IsBackEnabled), kBoolean, kNoType, Writable, DP, false},
/*  63 */ {RO(NavigationView, MenuItems), kObjectVector, kNoType, ReadOnly, DP, false},
/*  64 */ {RW(NavigationView, PaneFooter), kUIElement, kNoType, Writable, DP, false},
/*  65 */ {RW(NavigationView, SelectedItem), kObject, kNoType, Writable, DP, false},
/*  66 */ {RW(NavigationView, PaneToggleButtonStyle), kStyle, kNoType, Writable, DP, false},
/*  67 */ {RW(NavigationView, MenuItemsSource), kObject, kNoType, Writable, DP, false},
/*  68 */ {RW(NavigationView, MenuItemContainerStyleSelector), kStyleSelector, kNoType, Writable, DP, false},
/*  69 */ {RW(NavigationView, MenuItemContainerStyle), kStyle, kNoType, Writable, DP, false},
/*  70 */ {RW(NavigationView, IsTitleBarAutoPaddingEnabled), kBoolean, kNoType, Writable, DP, false},
/*  71 */ {RW(NavigationView, IsPaneToggleButtonVisible), kBoolean, kNoType, Writable, DP, false},
/*  72 */ {RW(NavigationView, HeaderTemplate), kDataTemplate, kNoType, Writable, DP, false},
/*  73 */ {RW(NavigationView, Header), kObject, kNoType, Writable, DP, false},
/*  74 */ {RW(NavigationView, FooterMenuItemsSource), kObject, kNoType, Writable, DP, false},
/*  75 */ {RW(NavigationView, MenuItemTemplateSelector), kDataTemplateSelector, kNoType, Writable, DP, false},
/*  76 */ {RW(NavigationView, ExpandedModeThresholdWidth), kDouble, kNoType, Writable, DP, false},
/*  77 */ {RW(NavigationView, MenuItemTemplate), kDataTemplate, kNoType, Writable, DP, false},
/*  78 */ {RW(NavigationView, CompactModeThresholdWidth), kDouble, kNoType, Writable, DP, false},
/*  79 */ {RW(NavigationView, AutoSuggestBox), kAutoSuggestBox, kNoType, Writable, DP, false},
/*  80 */ {RW(NavigationView, AlwaysShowHeader), kBoolean, kNoType, Writable, DP, false},
/*  81 */ {RO(NavigationView, DisplayMode), kNavigationViewDisplayMode, kNoType, ReadOnly, DP, false},
/*  82 */ {RO(NavigationView, FooterMenuItems), kObjectVector, kNoType, ReadOnly, DP, false},
/*  83 */ {RO(NavigationView, SettingsItem), kObject, kNoType, ReadOnly, DP, false},
/*  84 */ {RW(NavigationView, ShoulderNavigationEnabled), kNavigationViewShoulderNavigationEnabled, kNoType, Writable, DP, false},
/*  85 */ {RW(NavigationView, SelectionFollowsFocus), kNavigationViewSelectionFollowsFocus, kNoType, Writable, DP, false},
/*  86 */ {RW(NavigationView, PaneTitle), kString, kNoType, Writable, DP, false},
/*  87 */ {RW(NavigationView, PaneHeader), kUIElement, kNoType, Writable, DP, false},
/*  88 */ {RW(NavigationView, PaneCustomContent), kUIElement, kNoType, Writable, DP, false},
/*  89 */ {RW(NavigationView, OverflowLabelMode), kNavigationViewOverflowLabelMode, kNoType, Writable, DP, false},
/*  90 */ {RW(NavigationView, IsPaneVisible), kBoolean, kNoType, Writable, DP, false},
/*  91 */ {RW(NavigationView, ContentOverlay), kUIElement, kNoType, Writable, DP, false},
/*  92 */ {RO(NavigationView, TemplateSettings), kNavigationViewTemplateSettings, kNoType, ReadOnly, DP, false},
    // Microsoft.UI.Xaml.Controls.NavigationViewItem
/*  93 */ {RW(NavigationViewItem, Icon), kIconElement, kNoType, Writable, DP, false},
/*  94 */ {RO(NavigationViewItem, CompactPaneLength), kDouble, kNoType, ReadOnly, DP, false},
/*  95 */ {RW(NavigationViewItem, SelectsOnInvoked), kBoolean, kNoType, Writable, DP, false},
/*  96 */ {RW(NavigationViewItem, MenuItemsSource), kObject, kNoType, Writable, DP, false},
/*  97 */ {RW(NavigationViewItem, IsExpanded), kBoolean, kNoType, Writable, DP, false},
/*  98 */ {RW(NavigationViewItem, IsChildSelected), kBoolean, kNoType, Writable, DP, false},
/*  99 */ {RW(NavigationViewItem, HasUnrealizedChildren), kBoolean, kNoType, Writable, DP, false},
/* 100 */ {RO(NavigationViewItem, MenuItems), kObjectVector, kNoType, ReadOnly, DP, false},
/* 101 */ {RW(NavigationViewItem, InfoBadge), kInfoBadge, kNoType, Writable, DP, false},
    // Microsoft.UI.Xaml.Controls.XamlControlsResources
/* 102 */ {RW(XamlControlsResources, UseCompactResources), kBoolean, kNoType, Writable, DP, false},
    // Microsoft.UI.Xaml.Controls.NavigationViewItemBase
/* 103 */ {RW(NavigationViewItemBase, IsSelected), kBoolean, kNoType, Writable, DP, false},
};
// clang-format on

#undef RO
#undef RW
#undef MEMBER_SETTER
#undef MEMBER_GETTER

namespace {

// Every row is a plain member (not attached, no target type) of a type in the table. That a
// row has a getter, and a setter exactly where it is writable, the markup tests check on every
// row: a function's address cannot be compared with null in a constant expression where the
// compiler instruments null checks (GCC under -fsanitize=undefined).
constexpr bool RowsArePlainMembers() {
    // Each row must not be attachable, must have kNoType as its target type, and must have a
    // typeIndex in [0, kTypeCount). The upper bound is cast to std::int32_t so that both bounds
    // compare in the same signed type as the lower test. Any row outside the type table, or marked
    // attachable, ends the scan with false and fails the assertion below at compile time.
    for (const MemberInfo& member : MemberInfos)
        if (member.isAttachable || member.targetTypeIndex != kNoType || member.typeIndex < 0 ||
            member.typeIndex >= static_cast<std::int32_t>(kTypeCount))
            return false;
    // Reached only when every one of the rows passed all three tests.
    return true;
}

// Counts the rows for which test returns true. The test is a plain function pointer, so the
// captureless lambdas in the assertions below convert to it implicitly. Being constexpr, the whole
// scan runs during compilation inside static_assert.
constexpr std::size_t Count(bool (*test)(const MemberInfo&)) {
    // std::size_t matches the result type of std::size, and the total can never exceed the row
    // count.
    std::size_t count = 0;
    // Rows are visited in table order, but only the total matters, so the order has no effect on
    // the result.
    for (const MemberInfo& member : MemberInfos)
        if (test(member))
            ++count;
    // For example, a test that is always true returns 104, the full row count.
    return count;
}

// std::size here yields kMemberCount, the declared bound of the array. If kMemberCount were larger
// than the number of rows written, the extra rows would be zero-initialized and this check would
// fail. If it were smaller, the surplus initializers would not compile. Either way, the bound and
// the written rows must both be 104.
static_assert(std::size(MemberInfos) == 104);
// This runs the per-row scan above over the whole table as one compile-time check.
static_assert(RowsArePlainMembers(), "plain members of types in the table");
// There are 29 RO rows: 6 of IMainWindow, 5 of ITorrentItem, 3 of ITorrentFileItem, 4 of
// TreeViewNode, 5 of NavigationView, 2 of NavigationViewItem, 2 of InfoBar and one each of
// ProgressBar and MenuBarItem/MenuBar. That leaves 104 − 29 = 75 writable rows. Changing a row
// between RW and RO without updating this number stops the build.
static_assert(Count([](const MemberInfo& m) { return !m.isReadOnly; }) == 75);
// There are 28 NotDP rows: the 24 rows of IMainWindow, ITorrentItem and ITorrentFileItem, plus
// ProgressBar's TemplateSettings and TreeViewNode's HasUnrealizedChildren, Children and Parent.
// That gives 104 − 28 = 76 dependency-property rows, and the four IResizer rows are among them.
static_assert(Count([](const MemberInfo& m) { return m.isDependencyProperty; }) == 76);

} // namespace

} // namespace markup
