// The members that are no dependency properties, one row each, grouped by
// owner: child collections (read-only; markup adds to them), values the
// classes compute, and the members of the window, the application, styles and
// resource dictionaries. Their accessors stand above the table, one template
// per kind of member or one function per special member.
#include "xaml/application.h"
#include "xaml/buttons.h"
#include "xaml/flyouts.h"
#include "xaml/metadata_rows.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/selectors.h"
#include "xaml/style.h"
#include "xaml/tree_view_node.h"
#include "xaml/window.h"

namespace xaml::metadata {
namespace {

// The full name a class is registered under, taken from its runtime_class_name. The owner and type
// columns of the table use it, so each class name is spelled in one place.
template <typename T> constexpr std::u16string_view Name = T::runtime_class_name;

// The implementation object of class C behind an instance; E_NOINTERFACE when
// the instance is not a C.
template <typename C> C& Self(const Object& instance) {
    // The null check below is what turns a row used on an instance of the wrong class into
    // E_NOINTERFACE, rather than into an invalid reference.
    C* self = rt::get_self<C>(instance);
    // Every accessor in this file except the window's reaches its owner through this check, so a
    // getter or setter given a foreign instance throws instead of reading memory.
    if (!self)
        rt::throw_hresult(rt::E_NOINTERFACE);
    return *self;
}

// A child collection, as the object it is.
template <typename C, auto Get> Object ReadCollection(const Object& instance) {
    // Get is a pointer to the class's accessor, passed as a template argument so that each row's
    // instantiation fits the plain MemberGetter function pointer. The collection itself is
    // answered through IInspectable, so the loader can add items to it through the collection
    // type's AddToVector.
    return (Self<C>(instance).*Get)().template as<rt::IInspectable>();
}

// A value the class computes, boxed as its type (an object passes as it is).
template <typename C, auto Get> Object Read(const Object& instance) {
    // Used for the rows typed Double, Int32, Boolean, Object, an enumeration or a node. Every one
    // of those rows has a null setter, because these values are computed by the class rather than
    // assigned.
    return rt::box_value((Self<C>(instance).*Get)());
}

// --- FrameworkElement and Application --------------------------------------------

// An element's or the application's resource dictionary.
Object ReadResources(const Object& instance) {
    // The Application and FrameworkElement rows share this pair of accessors, so the instance is
    // tried as an Application first. Anything else must be a FrameworkElement, or Self throws
    // E_NOINTERFACE.
    if (auto* application = rt::get_self<Application>(instance))
        return application->Resources().as<rt::IInspectable>();
    return Self<FrameworkElement>(instance).Resources().as<rt::IInspectable>();
}

void WriteResources(const Object& instance, const Object& value) {
    // The value is converted to a ResourceDictionary once, before the owner is chosen, so both
    // branches receive the same dictionary.
    auto dictionary = value.as<ResourceDictionary>();
    if (auto* application = rt::get_self<Application>(instance))
        application->Resources(dictionary);
    else
        Self<FrameworkElement>(instance).Resources(dictionary);
}

// Boxed as ApplicationTheme, the type the row names through rt::type_name. The writer below
// unboxes that same type, so a value read here can be written back unchanged.
Object ReadRequestedTheme(const Object& instance) {
    return rt::box_value(Self<Application>(instance).RequestedTheme());
}

void WriteRequestedTheme(const Object& instance, const Object& value) {
    Self<Application>(instance).RequestedTheme(rt::unbox_value<ApplicationTheme>(value));
}

// --- Window ------------------------------------------------------------------------

Object ReadWindowContent(const Object& instance) {
    // The window is reached through its IWindow interface rather than through Self, unlike every
    // other owner in this file.
    auto value = instance.as<IWindow>()->Content();
    // Empty content is answered as a null object instead of converting a null pointer.
    return value ? value.as<rt::IInspectable>() : nullptr;
}

void WriteWindowContent(const Object& instance, const Object& value) {
    instance.as<IWindow>()->Content(value.as<UIElement>());
}

Object ReadWindowTitle(const Object& instance) {
    // Boxed as a string to match the row's String type; WriteWindowTitle unboxes the same type.
    return rt::box_value(instance.as<IWindow>()->Title());
}

void WriteWindowTitle(const Object& instance, const Object& value) {
    instance.as<IWindow>()->Title(rt::unbox_value<rt::hstring>(value));
}

// --- Style -------------------------------------------------------------------------

Object ReadBasedOn(const Object& instance) {
    // A style without a base answers null, handled the same way as a window's empty content.
    auto value = Self<Style>(instance).BasedOn();
    return value ? value.as<rt::IInspectable>() : nullptr;
}

void WriteBasedOn(const Object& instance, const Object& value) {
    // Setting BasedOn to another Style object chains the styles. The value is converted to Style
    // before it is stored.
    Self<Style>(instance).BasedOn(value.as<Style>());
}

// --- TreeViewNode ------------------------------------------------------------------

Object ReadHasUnrealizedChildren(const Object& instance) {
    // HasUnrealizedChildren is the only TreeViewNode row with a setter. The node's other rows are
    // its child collection and values the node computes (Depth, HasChildren, Parent).
    return rt::box_value(Self<TreeViewNode>(instance).HasUnrealizedChildren());
}

void WriteHasUnrealizedChildren(const Object& instance, const Object& value) {
    Self<TreeViewNode>(instance).HasUnrealizedChildren(rt::unbox_value<bool>(value));
}

// clang-format off
constexpr MemberRow kMembers[] = {
    // owner                   name                      type                                             get                                                                          set
    {Name<Application>,        u"Resources",             Name<ResourceDictionary>,                        ReadResources,                                                               WriteResources},
    {Name<Application>,        u"RequestedTheme",        rt::type_name<ApplicationTheme>::value,          ReadRequestedTheme,                                                          WriteRequestedTheme},
    {Name<Window>,             u"Content",               Name<UIElement>,                                 ReadWindowContent,                                                           WriteWindowContent},
    {Name<Window>,             u"Title",                 u"String",                                       ReadWindowTitle,                                                             WriteWindowTitle},
    {Name<FrameworkElement>,   u"Resources",             Name<ResourceDictionary>,                        ReadResources,                                                               WriteResources},
    {Name<Panel>,              u"Children",              kUIElementCollection,                            ReadCollection<Panel, &Panel::Children>,                                     nullptr},
    {Name<Grid>,               u"RowDefinitions",        kRowDefinitionCollection,                        ReadCollection<Grid, &Grid::RowDefinitions>,                                 nullptr},
    {Name<Grid>,               u"ColumnDefinitions",     kColumnDefinitionCollection,                     ReadCollection<Grid, &Grid::ColumnDefinitions>,                              nullptr},
    {Name<RadioButtons>,       u"Items",                 kObjectCollection,                               ReadCollection<RadioButtons, &RadioButtons::Items>,                          nullptr},
    {Name<ItemsControl>,       u"Items",                 kObjectCollection,                               ReadCollection<ItemsControl, &ItemsControl::Items>,                          nullptr},
    {Name<MenuFlyout>,         u"Items",                 kMenuFlyoutItemCollection,                       ReadCollection<MenuFlyout, &MenuFlyout::Items>,                              nullptr},
    {Name<MenuBar>,            u"Items",                 kMenuBarItemCollection,                          ReadCollection<MenuBar, &MenuBar::Items>,                                    nullptr},
    {Name<MenuBarItem>,        u"Items",                 kMenuFlyoutItemCollection,                       ReadCollection<MenuBarItem, &MenuBarItem::Items>,                            nullptr},
    {Name<NavigationViewItem>, u"MenuItems",             kObjectCollection,                               ReadCollection<NavigationViewItem, &NavigationViewItem::MenuItems>,          nullptr},
    {Name<NavigationViewItem>, u"CompactPaneLength",     u"Double",                                       Read<NavigationViewItem, &NavigationViewItem::CompactPaneLength>,            nullptr},
    {Name<NavigationView>,     u"MenuItems",             kObjectCollection,                               ReadCollection<NavigationView, &NavigationView::MenuItems>,                  nullptr},
    {Name<NavigationView>,     u"FooterMenuItems",       kObjectCollection,                               ReadCollection<NavigationView, &NavigationView::FooterMenuItems>,            nullptr},
    {Name<NavigationView>,     u"SettingsItem",          u"Object",                                       Read<NavigationView, &NavigationView::SettingsItem>,                         nullptr},
    {Name<NavigationView>,     u"DisplayMode",           rt::type_name<NavigationViewDisplayMode>::value, Read<NavigationView, &NavigationView::DisplayMode>,                          nullptr},
    {Name<TreeViewNode>,       u"Children",              kTreeViewNodeCollection,                         ReadCollection<TreeViewNode, &TreeViewNode::Children>,                       nullptr},
    {Name<TreeViewNode>,       u"HasUnrealizedChildren", u"Boolean",                                      ReadHasUnrealizedChildren,                                                   WriteHasUnrealizedChildren},
    {Name<TreeViewNode>,       u"Depth",                 u"Int32",                                        Read<TreeViewNode, &TreeViewNode::Depth>,                                    nullptr},
    {Name<TreeViewNode>,       u"HasChildren",           u"Boolean",                                      Read<TreeViewNode, &TreeViewNode::HasChildren>,                              nullptr},
    {Name<TreeViewNode>,       u"Parent",                Name<TreeViewNode>,                              Read<TreeViewNode, &TreeViewNode::Parent>,                                   nullptr},
    {Name<Style>,              u"Setters",               kSetterCollection,                               ReadCollection<Style, &Style::Setters>,                                      nullptr},
    {Name<Style>,              u"BasedOn",               Name<Style>,                                     ReadBasedOn,                                                                 WriteBasedOn},
    {Name<ResourceDictionary>, u"MergedDictionaries",    kResourceDictionaryCollection,                   ReadCollection<ResourceDictionary, &ResourceDictionary::MergedDictionaries>, nullptr},
};
// clang-format on

// No owner has two rows of one name.
static_assert(AllDistinct(kMembers, [](const MemberRow& a, const MemberRow& b) {
    // Two rows clash only when both owner and name match. Items can therefore appear under
    // RadioButtons, ItemsControl, MenuFlyout, MenuBar and MenuBarItem. A real duplicate stops
    // compilation, instead of leaving the lookup to pick one of the rows.
    return a.ownerName == b.ownerName && a.name == b.name;
}));

} // namespace

// The table is a constexpr array with static storage, so the span stays valid for the whole
// program. Rows without a setter (each collection and each computed value) become read-only
// members, and markup fills their collections by adding items rather than by assignment.
std::span<const MemberRow> MemberRows() {
    return kMembers;
}

} // namespace xaml::metadata
