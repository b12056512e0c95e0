/*
 * Builds, once, a table of the XAML types, each with its full and base class name, an optional
 * activation function, a content property name and named collection getters, and registers all
 * dependency properties and activation factories while doing so. Lookup by full or short name,
 * activation, property search and collection access all read that table, and the property and
 * collection searches climb base names up to DependencyObject, whose base name is empty.
 * ValueFromString turns attribute text into a boxed value of the named type and returns none when
 * the text does not fit that type.
 */
#include "xaml/type_registry.h"

#include "xaml/application.h"
#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/flyouts.h"
#include "xaml/info_bar.h"
#include "xaml/list_view.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/progress_bar.h"
#include "xaml/shapes.h"
#include "xaml/style.h"
#include "xaml/text_controls.h"
#include "xaml/tree_view_node.h"

#include "rt/activation.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace xaml {

namespace {

// An entry without an activation function: ActivateXamlType rejects it and no activation factory
// is registered for it.
template <typename T>
XamlTypeInfo Abstract(std::u16string_view base, std::u16string_view content = {}) {
    // Fields in order: full name, base name, no activation, content property name, no collections.
    return XamlTypeInfo{
        rt::hstring(T::runtime_class_name), rt::hstring(base), nullptr, rt::hstring(content), {}};
}

template <typename T>
XamlTypeInfo Concrete(std::u16string_view base, std::u16string_view content = {}) {
    XamlTypeInfo info = Abstract<T>(base, content);
    // Creates a new T on each call, so T must be default-constructible.
    info.activate = [] { return rt::make<T>().template as<rt::IInspectable>(); };
    return info;
}

// A collection property read through the instance's class.
template <typename T, typename F>
std::pair<rt::hstring,
          std::function<rt::com_ptr<rt::IInspectable>(const rt::com_ptr<rt::IInspectable>&)>>
Collection(std::u16string_view name, F get) {
    // The getter is copied into the returned function, which casts the instance to T and returns
    // T's collection as IInspectable.
    return {rt::hstring(name), [get](const rt::com_ptr<rt::IInspectable>& instance) {
                auto self = instance.as<T>();
                return get(*self).template as<rt::IInspectable>();
            }};
}

// Touches every dependency property so that each is registered by name.
void RegisterAllProperties() {
    // A property left out here is not registered by name until its accessor first runs elsewhere,
    // so FindXamlProperty can miss it.
    UIElement::VisibilityProperty();
    UIElement::ContextFlyoutProperty();
    FrameworkElement::NameProperty();
    FrameworkElement::TagProperty();
    FrameworkElement::DataContextProperty();
    FrameworkElement::WidthProperty();
    FrameworkElement::HeightProperty();
    FrameworkElement::RequestedThemeProperty();
    FrameworkElement::StyleProperty();
    FrameworkElement::MarginProperty();
    Control::IsEnabledProperty();
    Control::PaddingProperty();
    Control::TemplateProperty();
    Control::DefaultStyleKeyProperty();
    ContentControl::ContentProperty();
    Panel::BackgroundProperty();
    Grid::RowProperty();
    Grid::ColumnProperty();
    Grid::RowSpanProperty();
    Grid::ColumnSpanProperty();
    ColumnDefinition::WidthProperty();
    RowDefinition::HeightProperty();
    StackPanel::OrientationProperty();
    TextBlock::TextProperty();
    TextBox::TextProperty();
    TextBox::PlaceholderTextProperty();
    ToggleButton::IsCheckedProperty();
    ToggleButton::IsThreeStateProperty();
    RadioButtons::SelectedIndexProperty();
    RadioButtons::HeaderProperty();
    ItemsControl::ItemsSourceProperty();
    ItemsControl::ItemTemplateProperty();
    Selector::SelectedIndexProperty();
    SelectorItem::IsSelectedProperty();
    ComboBox::IsDropDownOpenProperty();
    ComboBox::HeaderProperty();
    ListViewBase::IsItemClickEnabledProperty();
    RangeBase::MinimumProperty();
    RangeBase::MaximumProperty();
    RangeBase::ValueProperty();
    ProgressBar::IsIndeterminateProperty();
    ProgressBar::ShowPausedProperty();
    ProgressBar::ShowErrorProperty();
    // The braced list deduces one std::initializer_list element type, so every accessor listed
    // must have the same function type.
    for (auto p :
         {&InfoBar::IsOpenProperty, &InfoBar::SeverityProperty, &InfoBar::IsIconVisibleProperty,
          &InfoBar::IsClosableProperty, &InfoBar::TitleProperty, &InfoBar::MessageProperty,
          &InfoBar::ContentProperty, &InfoBar::IconSourceProperty,
          &InfoBar::ContentTemplateProperty, &InfoBar::CloseButtonStyleProperty,
          &InfoBar::CloseButtonCommandParameterProperty, &InfoBar::CloseButtonCommandProperty,
          &InfoBar::ActionButtonProperty})
        (*p)();
    ContentDialog::TitleProperty();
    ContentDialog::PrimaryButtonTextProperty();
    ContentDialog::SecondaryButtonTextProperty();
    ContentDialog::CloseButtonTextProperty();
    FlyoutBase::AttachedFlyoutProperty();
    MenuFlyoutItem::TextProperty();
    MenuBarItem::TitleProperty();
    NavigationViewItemBase::IsSelectedProperty();
    for (auto p :
         {&NavigationViewItem::IconProperty, &NavigationViewItem::SelectsOnInvokedProperty,
          &NavigationViewItem::MenuItemsSourceProperty, &NavigationViewItem::IsExpandedProperty,
          &NavigationViewItem::IsChildSelectedProperty,
          &NavigationViewItem::HasUnrealizedChildrenProperty,
          &NavigationViewItem::InfoBadgeProperty})
        (*p)();
    for (auto p : {&NavigationView::IsPaneOpenProperty,
                   &NavigationView::PaneDisplayModeProperty,
                   &NavigationView::CompactPaneLengthProperty,
                   &NavigationView::OpenPaneLengthProperty,
                   &NavigationView::IsSettingsVisibleProperty,
                   &NavigationView::IsBackButtonVisibleProperty,
                   &NavigationView::IsBackEnabledProperty,
                   &NavigationView::PaneFooterProperty,
                   &NavigationView::SelectedItemProperty,
                   &NavigationView::PaneToggleButtonStyleProperty,
                   &NavigationView::MenuItemsSourceProperty,
                   &NavigationView::MenuItemContainerStyleSelectorProperty,
                   &NavigationView::MenuItemContainerStyleProperty,
                   &NavigationView::IsTitleBarAutoPaddingEnabledProperty,
                   &NavigationView::IsPaneToggleButtonVisibleProperty,
                   &NavigationView::HeaderTemplateProperty,
                   &NavigationView::HeaderProperty,
                   &NavigationView::FooterMenuItemsSourceProperty,
                   &NavigationView::MenuItemTemplateSelectorProperty,
                   &NavigationView::ExpandedModeThresholdWidthProperty,
                   &NavigationView::MenuItemTemplateProperty,
                   &NavigationView::CompactModeThresholdWidthProperty,
                   &NavigationView::AutoSuggestBoxProperty,
                   &NavigationView::AlwaysShowHeaderProperty,
                   &NavigationView::ShoulderNavigationEnabledProperty,
                   &NavigationView::SelectionFollowsFocusProperty,
                   &NavigationView::PaneTitleProperty,
                   &NavigationView::PaneHeaderProperty,
                   &NavigationView::PaneCustomContentProperty,
                   &NavigationView::OverflowLabelModeProperty,
                   &NavigationView::IsPaneVisibleProperty,
                   &NavigationView::ContentOverlayProperty})
        (*p)();
    TreeViewNode::IsExpandedProperty();
    TreeViewNode::ContentProperty();
    Brush::OpacityProperty();
    SolidColorBrush::ColorProperty();
    Shape::FillProperty();
    Shape::StrokeProperty();
    XamlControlsResources::UseCompactResourcesProperty();
    DataTemplate::ExtensionInstanceProperty();
    XamlBindingHelper::DataTemplateComponentProperty();
}

std::vector<XamlTypeInfo> MakeTypes() {
    // Runs first so that property names are registered before any lookup that reaches the table.
    RegisterAllProperties();
    std::vector<XamlTypeInfo> types;
    // The root: its empty base name ends the base walks in FindXamlProperty and GetXamlCollection.
    types.push_back(Concrete<DependencyObject>(u""));
    types.push_back(Abstract<UIElement>(DependencyObject::runtime_class_name));
    types.push_back(Abstract<FrameworkElement>(UIElement::runtime_class_name));
    types.push_back(Concrete<Control>(FrameworkElement::runtime_class_name));
    types.push_back(Concrete<ContentControl>(Control::runtime_class_name, u"Content"));
    {
        // Panel is abstract yet carries Children, so Grid and StackPanel reach Children through
        // the base walk in GetXamlCollection.
        XamlTypeInfo panel = Abstract<Panel>(FrameworkElement::runtime_class_name, u"Children");
        panel.collections.push_back(
            Collection<Panel>(u"Children", [](Panel& p) { return p.Children(); }));
        types.push_back(std::move(panel));
    }
    {
        // Grid lists only its own collections; a Children lookup on a Grid finds no match here and
        // then uses Panel's entry.
        XamlTypeInfo grid = Concrete<Grid>(Panel::runtime_class_name, u"Children");
        grid.collections.push_back(
            Collection<Grid>(u"RowDefinitions", [](Grid& g) { return g.RowDefinitions(); }));
        grid.collections.push_back(
            Collection<Grid>(u"ColumnDefinitions", [](Grid& g) { return g.ColumnDefinitions(); }));
        types.push_back(std::move(grid));
    }
    types.push_back(Concrete<StackPanel>(Panel::runtime_class_name, u"Children"));
    types.push_back(Concrete<ColumnDefinition>(DependencyObject::runtime_class_name));
    types.push_back(Concrete<RowDefinition>(DependencyObject::runtime_class_name));
    types.push_back(Concrete<TextBlock>(FrameworkElement::runtime_class_name, u"Text"));
    // Unlike TextBlock, TextBox gets no content property name.
    types.push_back(Concrete<TextBox>(Control::runtime_class_name));
    types.push_back(Abstract<ButtonBase>(ContentControl::runtime_class_name, u"Content"));
    types.push_back(Concrete<Button>(ButtonBase::runtime_class_name, u"Content"));
    types.push_back(Concrete<ToggleButton>(ButtonBase::runtime_class_name, u"Content"));
    types.push_back(Concrete<CheckBox>(ToggleButton::runtime_class_name, u"Content"));
    {
        XamlTypeInfo radio = Concrete<RadioButtons>(Control::runtime_class_name, u"Items");
        radio.collections.push_back(
            Collection<RadioButtons>(u"Items", [](RadioButtons& r) { return r.Items(); }));
        types.push_back(std::move(radio));
    }
    {
        XamlTypeInfo items = Concrete<ItemsControl>(Control::runtime_class_name, u"Items");
        items.collections.push_back(
            Collection<ItemsControl>(u"Items", [](ItemsControl& i) { return i.Items(); }));
        types.push_back(std::move(items));
    }
    // Selector and ListViewBase are abstract; their Items collection comes from ItemsControl
    // through the base walk.
    types.push_back(Abstract<Selector>(ItemsControl::runtime_class_name, u"Items"));
    types.push_back(Concrete<ComboBox>(Selector::runtime_class_name, u"Items"));
    types.push_back(Concrete<SelectorItem>(ContentControl::runtime_class_name, u"Content"));
    types.push_back(Concrete<ComboBoxItem>(SelectorItem::runtime_class_name, u"Content"));
    types.push_back(Concrete<ListViewItem>(SelectorItem::runtime_class_name, u"Content"));
    types.push_back(Abstract<ListViewBase>(Selector::runtime_class_name, u"Items"));
    types.push_back(Concrete<ListView>(ListViewBase::runtime_class_name, u"Items"));
    types.push_back(Abstract<RangeBase>(Control::runtime_class_name));
    types.push_back(Concrete<ProgressBar>(RangeBase::runtime_class_name));
    types.push_back(Concrete<InfoBar>(Control::runtime_class_name, u"Content"));
    types.push_back(Concrete<ContentDialog>(ContentControl::runtime_class_name, u"Content"));
    types.push_back(Abstract<FlyoutBase>(DependencyObject::runtime_class_name));
    {
        // Registers MenuFlyout's Items itself, since its base FlyoutBase has no collections.
        XamlTypeInfo flyout = Concrete<MenuFlyout>(FlyoutBase::runtime_class_name, u"Items");
        flyout.collections.push_back(
            Collection<MenuFlyout>(u"Items", [](MenuFlyout& m) { return m.Items(); }));
        types.push_back(std::move(flyout));
    }
    types.push_back(Abstract<MenuFlyoutItemBase>(Control::runtime_class_name));
    types.push_back(Concrete<MenuFlyoutItem>(MenuFlyoutItemBase::runtime_class_name));
    {
        XamlTypeInfo bar = Concrete<MenuBar>(Control::runtime_class_name, u"Items");
        bar.collections.push_back(
            Collection<MenuBar>(u"Items", [](MenuBar& m) { return m.Items(); }));
        types.push_back(std::move(bar));
    }
    {
        XamlTypeInfo item = Concrete<MenuBarItem>(Control::runtime_class_name, u"Items");
        item.collections.push_back(
            Collection<MenuBarItem>(u"Items", [](MenuBarItem& m) { return m.Items(); }));
        types.push_back(std::move(item));
    }
    types.push_back(
        Abstract<NavigationViewItemBase>(ContentControl::runtime_class_name, u"Content"));
    {
        XamlTypeInfo item =
            Concrete<NavigationViewItem>(NavigationViewItemBase::runtime_class_name, u"Content");
        item.collections.push_back(Collection<NavigationViewItem>(
            u"MenuItems", [](NavigationViewItem& n) { return n.MenuItems(); }));
        types.push_back(std::move(item));
    }
    {
        // NavigationView has two item collections; its content name is still Content.
        XamlTypeInfo view =
            Concrete<NavigationView>(ContentControl::runtime_class_name, u"Content");
        view.collections.push_back(Collection<NavigationView>(
            u"MenuItems", [](NavigationView& n) { return n.MenuItems(); }));
        view.collections.push_back(Collection<NavigationView>(
            u"FooterMenuItems", [](NavigationView& n) { return n.FooterMenuItems(); }));
        types.push_back(std::move(view));
    }
    {
        // Children is both the content name and the one collection of a node.
        XamlTypeInfo node =
            Concrete<TreeViewNode>(DependencyObject::runtime_class_name, u"Children");
        node.collections.push_back(
            Collection<TreeViewNode>(u"Children", [](TreeViewNode& t) { return t.Children(); }));
        types.push_back(std::move(node));
    }
    types.push_back(Abstract<Brush>(DependencyObject::runtime_class_name));
    types.push_back(Concrete<SolidColorBrush>(Brush::runtime_class_name));
    types.push_back(Abstract<Shape>(FrameworkElement::runtime_class_name));
    types.push_back(Concrete<Rectangle>(Shape::runtime_class_name));
    {
        XamlTypeInfo style = Concrete<Style>(DependencyObject::runtime_class_name, u"Setters");
        style.collections.push_back(
            Collection<Style>(u"Setters", [](Style& s) { return s.Setters(); }));
        types.push_back(std::move(style));
    }
    types.push_back(Concrete<Setter>(DependencyObject::runtime_class_name));
    {
        // No content name; only MergedDictionaries is registered as a collection, while the
        // dictionary's own entries are held through its map members such as Insert and Lookup.
        XamlTypeInfo dictionary =
            Concrete<ResourceDictionary>(DependencyObject::runtime_class_name);
        dictionary.collections.push_back(Collection<ResourceDictionary>(
            u"MergedDictionaries", [](ResourceDictionary& r) { return r.MergedDictionaries(); }));
        types.push_back(std::move(dictionary));
    }
    types.push_back(Concrete<XamlControlsResources>(ResourceDictionary::runtime_class_name));
    types.push_back(Abstract<FrameworkTemplate>(DependencyObject::runtime_class_name));
    types.push_back(Concrete<DataTemplate>(FrameworkTemplate::runtime_class_name));
    types.push_back(Concrete<ControlTemplate>(FrameworkTemplate::runtime_class_name));

    // The runtime activates the constructible types by class name as well.
    for (const auto& type : types)
        if (type.activate) {
            // Copies the function so the registered callback does not refer into the local vector,
            // which is returned by value.
            auto activate = type.activate;
            // Maps the full class name to a callback that builds a new factory wrapping the
            // activation function.
            rt::RegisterActivatableClass(type.name, [activate] {
                // A local class is enough, as the factory only holds and calls the activation
                // function.
                struct Factory final : rt::implements<Factory, rt::IActivationFactory> {
                    explicit Factory(std::function<rt::com_ptr<rt::IInspectable>()> make)
                        : m_make(std::move(make)) {}
                    // Each ActivateInstance call makes a new instance through the wrapped
                    // function.
                    rt::com_ptr<rt::IInspectable> ActivateInstance() override { return m_make(); }
                    std::function<rt::com_ptr<rt::IInspectable>()> m_make;
                };
                return rt::com_ptr<rt::IActivationFactory>(rt::make<Factory>(activate));
            });
        }
    return types;
}

// The part after the last dot, for example Grid from Microsoft.UI.Xaml.Controls.Grid; a name
// without a dot is returned whole.
std::u16string_view ShortName(std::u16string_view name) {
    const auto dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? name : name.substr(dot + 1);
}

} // namespace

const std::vector<XamlTypeInfo>& XamlTypes() {
    // Built on the first call of XamlTypes, which every table lookup in this file makes; C++ runs
    // a function-local static initializer once even with concurrent callers, and the activatable
    // classes are registered during that run.
    static const std::vector<XamlTypeInfo> types = MakeTypes();
    return types;
}

// Linear scan by exact full name; the pointer stays valid for the program's life because the const
// table is never changed after it is built.
const XamlTypeInfo* FindXamlType(std::u16string_view name) {
    for (const auto& type : XamlTypes())
        if (type.name == name)
            return &type;
    return nullptr;
}

// Returns the first entry in table order whose short name matches.
const XamlTypeInfo* FindXamlTypeByShortName(std::u16string_view shortName) {
    for (const auto& type : XamlTypes())
        if (ShortName(type.name) == shortName)
            return &type;
    return nullptr;
}

rt::com_ptr<rt::IInspectable> ActivateXamlType(std::u16string_view name) {
    const XamlTypeInfo* type = FindXamlType(name);
    // An unknown name and an abstract type both give E_INVALIDARG.
    if (!type || !type->activate)
        rt::throw_hresult(rt::E_INVALIDARG);
    // Returns a new instance on each call.
    return type->activate();
}

DependencyPropertyRef FindXamlProperty(std::u16string_view typeName,
                                       std::u16string_view propertyName) {
    // Called for its side effect: building the table registers every property by name before
    // DependencyProperty::Find runs.
    XamlTypes();
    // Tries the type itself, then each base by baseName; for a Grid the names tried are the Grid,
    // Panel, FrameworkElement, UIElement and DependencyObject class names, and then the empty base
    // ends the loop.
    for (std::u16string_view name = typeName; !name.empty();) {
        // The first type in the chain with the property registered under its name wins, so a
        // registration on a derived type hides one of the same name on a base.
        if (auto property = DependencyProperty::Find(name, propertyName))
            return property;
        const XamlTypeInfo* type = FindXamlType(name);
        // A name missing from the table ends the walk, as does DependencyObject's empty base name.
        name = type ? type->baseName.view() : std::u16string_view();
    }
    return nullptr;
}

rt::com_ptr<rt::IInspectable> GetXamlCollection(std::u16string_view typeName,
                                                const rt::com_ptr<rt::IInspectable>& instance,
                                                std::u16string_view propertyName) {
    // Climbs the same base chain; with a Grid and "Children", the Grid entry has only
    // RowDefinitions and ColumnDefinitions, so the Panel entry's getter answers.
    for (const XamlTypeInfo* type = FindXamlType(typeName); type;
         type = FindXamlType(type->baseName)) {
        for (const auto& [name, get] : type->collections)
            if (name == propertyName)
                return get(instance);
        // Stops at the root so the empty name is not looked up.
        if (type->baseName.empty())
            break;
    }
    return nullptr;
}

void AppendToCollection(const rt::com_ptr<rt::IInspectable>& collection,
                        const rt::com_ptr<rt::IInspectable>& item) {
    if (!collection)
        rt::throw_hresult(rt::E_INVALIDARG);
    // A collection of plain objects takes the item as it is.
    if (auto objects = collection.try_as<rt::IVector<rt::com_ptr<rt::IInspectable>>>()) {
        objects->Append(item);
        return;
    }
    // Tries one typed vector: the item is cast to T, and a null item is appended as null.
    auto append = [&]<typename T>(std::type_identity<T>) {
        if (auto typed = collection.try_as<rt::IVector<rt::com_ptr<T>>>()) {
            typed->Append(item ? item.as<T>() : nullptr);
            return true;
        }
        return false;
    };
    // The first element type whose vector the collection implements receives the item; a
    // collection matching none of these types gives E_NOINTERFACE.
    if (append(std::type_identity<UIElement>{}) || append(std::type_identity<MenuBarItem>{}) ||
        append(std::type_identity<MenuFlyoutItemBase>{}) ||
        append(std::type_identity<ColumnDefinition>{}) ||
        append(std::type_identity<RowDefinition>{}) || append(std::type_identity<TreeViewNode>{}) ||
        append(std::type_identity<Setter>{}) || append(std::type_identity<ResourceDictionary>{}))
        return;
    rt::throw_hresult(rt::E_NOINTERFACE);
}

namespace {

// The text without surrounding blanks, as ASCII; empty when it holds anything else.
std::optional<std::string> NarrowNumberText(std::u16string_view text) {
    // Characters above 0x7F are rejected before trimming, so a non-ASCII character anywhere, even
    // among the surrounding blanks, gives none.
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7F)
            return std::nullopt;
        narrow += static_cast<char>(c);
    }
    // Only the space character is trimmed; a tab stays and then fails the number parse.
    while (!narrow.empty() && narrow.front() == ' ')
        narrow.erase(narrow.begin());
    while (!narrow.empty() && narrow.back() == ' ')
        narrow.pop_back();
    if (narrow.empty())
        return std::nullopt;
    return narrow;
}

template <typename T> std::optional<T> ParseWhole(const std::string& narrow) {
    T value{};
    // The whole text must be consumed: for "12px" from_chars stops after 12 and the result is
    // none, as it is for out-of-range text such as "1e999" read as double. std::from_chars skips
    // no blanks and takes no leading plus sign.
    auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (error != std::errc() || end != narrow.data() + narrow.size())
        return std::nullopt;
    return value;
}

// Any double text that std::from_chars accepts, including inf and nan, after trimming blanks.
std::optional<double> ParseNumber(std::u16string_view text) {
    const auto narrow = NarrowNumberText(text);
    return narrow ? ParseWhole<double>(*narrow) : std::nullopt;
}

// A whole number of type T: integer text, or number text with an integral value
// that T holds ("1e3"). Text beyond T's range or with a fraction is none.
template <typename T> std::optional<T> ParseInteger(std::u16string_view text) {
    const auto narrow = NarrowNumberText(text);
    if (!narrow)
        return std::nullopt;
    // Integer text goes straight to T, so a large Int64 such as 9007199254740993 keeps its exact
    // value instead of being rounded through double.
    if (auto whole = ParseWhole<T>(*narrow))
        return whole;
    // Otherwise reads double text: "1e3" fails as an integer because parsing stops at the e, and
    // gives 1000 here.
    const auto number = ParseWhole<double>(*narrow);
    // The bounds as doubles: the lowest is exact (a power of two), the
    // highest rounds up to the next power of two, which T no longer holds.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    // For Int32, lowest is -2^31, so beyond is 2^31, the first value above T's maximum.
    constexpr double beyond = -lowest;
    // For Int32: "2.5" fails the trunc test, "3e9" is at or above 2^31 and fails, and
    // "-2.147483648e9" equals lowest and is kept.
    if (!number || std::trunc(*number) != *number || *number < lowest || *number >= beyond)
        return std::nullopt;
    return static_cast<T>(*number);
}

// "4" (every side), "4,8" (left and right, top and bottom) or "1,2,3,4" (left,
// top, right, bottom); commas or blanks between the numbers.
std::optional<Thickness> ParseThickness(std::u16string_view text) {
    std::vector<double> lengths;
    std::u16string_view rest = text;
    while (!rest.empty() && rest.front() == u' ')
        rest.remove_prefix(1);
    // Example "4, 8": "4" ends at the blank, the blank, comma and blank are skipped, then "8" is
    // the last piece, giving lengths 4 and 8.
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(u" ,");
        // An empty piece, as in "4,,8", fails because NarrowNumberText gives none for empty text;
        // infinities and NaN are rejected as well.
        const auto length = ParseNumber(rest.substr(0, end));
        if (!length || !std::isfinite(*length))
            return std::nullopt;
        lengths.push_back(*length);
        if (end == std::u16string_view::npos)
            break;
        rest.remove_prefix(end);
        // One comma between two numbers, with blanks around it or blanks alone.
        while (!rest.empty() && rest.front() == u' ')
            rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == u',') {
            rest.remove_prefix(1);
            while (!rest.empty() && rest.front() == u' ')
                rest.remove_prefix(1);
            // A trailing comma, as in "4,", gives none, while trailing blanks alone simply end the
            // loop.
            if (rest.empty())
                return std::nullopt;
        }
    }
    // Three lengths, or more than four, give none.
    switch (lengths.size()) {
    case 1:
        return Thickness{lengths[0], lengths[0], lengths[0], lengths[0]};
    case 2:
        // Left and right take the first value, top and bottom the second: "4,8" gives 4, 8, 4, 8.
        return Thickness{lengths[0], lengths[1], lengths[0], lengths[1]};
    case 4:
        return Thickness{lengths[0], lengths[1], lengths[2], lengths[3]};
    default:
        return std::nullopt;
    }
}

// Named colours match exactly and case-sensitively and are stored in A, R, G, B order; Transparent
// is the only one with alpha 0.
std::optional<Color> ParseColor(std::u16string_view text) {
    static const std::map<std::u16string_view, Color> named = {
        {u"Transparent", {0, 255, 255, 255}}, {u"Black", {255, 0, 0, 0}},
        {u"White", {255, 255, 255, 255}},     {u"Red", {255, 255, 0, 0}},
        {u"Green", {255, 0, 128, 0}},         {u"Blue", {255, 0, 0, 255}},
        {u"Gray", {255, 128, 128, 128}},      {u"Yellow", {255, 255, 255, 0}},
    };
    if (auto found = named.find(text); found != named.end())
        return found->second;
    // Otherwise only #RRGGBB or #AARRGGBB, one hex digit per character after the hash.
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    if (text.front() != u'#')
        return std::nullopt;
    std::uint32_t value = 0;
    for (char16_t c : text.substr(1)) {
        int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                    : c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                             : -1;
        if (digit < 0)
            return std::nullopt;
        // Eight digits fill the 32-bit value exactly, so it cannot overflow.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // Six digits leave the top byte zero, which becomes alpha 255: "#FF8000" gives 0xFFFF8000, so
    // A 255, R 255, G 128, B 0.
    if (text.size() == 7)
        value |= 0xFF000000u;
    return Color{static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// The model's enumerations: name -> value, by type name.
const std::map<std::u16string_view, std::map<std::u16string_view, std::int32_t>>& Enumerations() {
    // Keys must match the names tested in BoxEnumeration, because any other key falls to its last
    // case.
    static const std::map<std::u16string_view, std::map<std::u16string_view, std::int32_t>> all = {
        {u"Microsoft.UI.Xaml.Visibility", {{u"Visible", 0}, {u"Collapsed", 1}}},
        {u"Microsoft.UI.Xaml.ElementTheme", {{u"Default", 0}, {u"Light", 1}, {u"Dark", 2}}},
        {u"Microsoft.UI.Xaml.Controls.Orientation", {{u"Vertical", 0}, {u"Horizontal", 1}}},
        {u"Microsoft.UI.Xaml.Controls.InfoBarSeverity",
         {{u"Informational", 0}, {u"Success", 1}, {u"Warning", 2}, {u"Error", 3}}},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewDisplayMode",
         {{u"Minimal", 0}, {u"Compact", 1}, {u"Expanded", 2}}},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewPaneDisplayMode",
         {{u"Auto", 0}, {u"Left", 1}, {u"Top", 2}, {u"LeftCompact", 3}, {u"LeftMinimal", 4}}},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewBackButtonVisible",
         {{u"Collapsed", 0}, {u"Visible", 1}, {u"Auto", 2}}},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewOverflowLabelMode",
         {{u"MoreLabel", 0}, {u"NoLabel", 1}}},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewSelectionFollowsFocus",
         {{u"Disabled", 0}, {u"Enabled", 1}}},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewShoulderNavigationEnabled",
         {{u"WhenSelectionFollowsFocus", 0}, {u"Always", 1}, {u"Never", 2}}},
    };
    return all;
}

// Converts by static_cast, so any Int32 becomes an E value, whether or not it has a name.
template <typename E> rt::com_ptr<rt::IInspectable> BoxEnum(std::int32_t value) {
    return rt::box_value(static_cast<E>(value));
}

// Picks the enum type by its full name; the last return serves
// NavigationViewShoulderNavigationEnabled, the only key of Enumerations not tested above.
rt::com_ptr<rt::IInspectable> BoxEnumeration(std::u16string_view typeName, std::int32_t value) {
    if (typeName == u"Microsoft.UI.Xaml.Visibility")
        return BoxEnum<Visibility>(value);
    if (typeName == u"Microsoft.UI.Xaml.ElementTheme")
        return BoxEnum<ElementTheme>(value);
    if (typeName == u"Microsoft.UI.Xaml.Controls.Orientation")
        return BoxEnum<Orientation>(value);
    if (typeName == u"Microsoft.UI.Xaml.Controls.InfoBarSeverity")
        return BoxEnum<InfoBarSeverity>(value);
    if (typeName == u"Microsoft.UI.Xaml.Controls.NavigationViewDisplayMode")
        return BoxEnum<NavigationViewDisplayMode>(value);
    if (typeName == u"Microsoft.UI.Xaml.Controls.NavigationViewPaneDisplayMode")
        return BoxEnum<NavigationViewPaneDisplayMode>(value);
    if (typeName == u"Microsoft.UI.Xaml.Controls.NavigationViewBackButtonVisible")
        return BoxEnum<NavigationViewBackButtonVisible>(value);
    if (typeName == u"Microsoft.UI.Xaml.Controls.NavigationViewOverflowLabelMode")
        return BoxEnum<NavigationViewOverflowLabelMode>(value);
    if (typeName == u"Microsoft.UI.Xaml.Controls.NavigationViewSelectionFollowsFocus")
        return BoxEnum<NavigationViewSelectionFollowsFocus>(value);
    return BoxEnum<NavigationViewShoulderNavigationEnabled>(value);
}

} // namespace

// Checks the type name in a fixed order; none means either that the text does not fit the type or
// that the type is not handled here, and callers cannot tell which.
std::optional<rt::com_ptr<rt::IInspectable>> ValueFromString(const TypeName& type,
                                                             std::u16string_view text) {
    const std::u16string_view name = type.Name.view();
    // Object text stays a string; it is not parsed as a number or Boolean.
    if (name == u"String" || name == u"Object")
        return rt::box_value(rt::hstring(text));
    // Only these four spellings are accepted, and the nullable Boolean type is boxed as a plain
    // bool.
    if (name == u"Boolean" || name == u"Windows.Foundation.IReference`1<Boolean>") {
        if (text == u"True" || text == u"true")
            return rt::box_value(true);
        if (text == u"False" || text == u"false")
            return rt::box_value(false);
        return std::nullopt;
    }
    // Both integer types go through ParseInteger, so "1e3" gives 1000 and "1.5" gives none.
    if (name == u"Int32") {
        auto number = ParseInteger<std::int32_t>(text);
        return number ? std::optional(rt::box_value(*number)) : std::nullopt;
    }
    if (name == u"Int64") {
        auto number = ParseInteger<std::int64_t>(text);
        return number ? std::optional(rt::box_value(*number)) : std::nullopt;
    }
    // Single is parsed as double and narrowed: "1e39" exceeds float's maximum and gives none,
    // while "inf" passes because it is not finite.
    if (name == u"Double" || name == u"Single") {
        auto number = ParseNumber(text);
        if (!number)
            return std::nullopt;
        if (name == u"Double")
            return rt::box_value(*number);
        // A finite number beyond Single's range has no Single value.
        if (std::isfinite(*number) && std::abs(*number) > std::numeric_limits<float>::max())
            return std::nullopt;
        return rt::box_value(static_cast<float>(*number));
    }
    // ParseThickness takes one, two or four lengths; a bad piece anywhere rejects the whole text.
    if (name == u"Microsoft.UI.Xaml.Thickness") {
        auto thickness = ParseThickness(text);
        return thickness ? std::optional(rt::box_value(*thickness)) : std::nullopt;
    }
    // "Auto" gives an Auto length of 1, "*" a star weight of 1, "2*" a star weight of 2 and "100"
    // 100 pixels; "Auto" must match exactly, with no blanks.
    if (name == u"Microsoft.UI.Xaml.GridLength") {
        if (text == u"Auto")
            return rt::box_value(GridLength{1.0, GridUnitType::Auto});
        if (!text.empty() && text.back() == u'*') {
            // The text before the star is parsed as a number, so " 2 *" still gives weight 2 after
            // trimming, and "x*" gives none.
            const auto weight = text.size() == 1 ? std::optional<double>(1.0)
                                                 : ParseNumber(text.substr(0, text.size() - 1));
            if (!weight)
                return std::nullopt;
            return rt::box_value(GridLength{*weight, GridUnitType::Star});
        }
        // Anything else must be a plain number of pixels, so "10px" gives none.
        auto pixels = ParseNumber(text);
        if (!pixels)
            return std::nullopt;
        return rt::box_value(GridLength{*pixels, GridUnitType::Pixel});
    }
    if (name == u"Windows.UI.Color") {
        auto color = ParseColor(text);
        return color ? std::optional(rt::box_value(*color)) : std::nullopt;
    }
    // Colour text, named or hex, becomes a new SolidColorBrush on each call.
    if (name == u"Microsoft.UI.Xaml.Media.Brush") {
        auto color = ParseColor(text);
        if (!color)
            return std::nullopt;
        return rt::box_value(rt::make_self<SolidColorBrush>(*color));
    }
    // Named values first, then any Int32 text: for Visibility, "Collapsed" and "1" give the same
    // boxed value.
    if (auto found = Enumerations().find(name); found != Enumerations().end()) {
        if (auto value = found->second.find(text); value != found->second.end())
            return BoxEnumeration(name, value->second);
        if (auto number = ParseInteger<std::int32_t>(text))
            return BoxEnumeration(name, *number);
        return std::nullopt;
    }
    // Any other type name gives none.
    return std::nullopt;
}

} // namespace xaml
