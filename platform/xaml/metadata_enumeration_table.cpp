// The enumerations that markup writes as text, one row each: the C++
// enumeration (whose rt::type_name gives the type's full name and the name of
// its boxes), where it belongs, and its enumerators in declaration order.
#include "xaml/application.h"
#include "xaml/framework_element.h"
#include "xaml/info_bar.h"
#include "xaml/metadata_rows.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/ui_element.h"

namespace xaml::metadata {
namespace {

// clang-format off
constexpr EnumerationRow kEnumerations[] = {
    // enumeration                                        owner        enumerators (name, value)
    Enumeration<Visibility>(                              kFramework,  {{u"Visible", 0}, {u"Collapsed", 1}}),
    Enumeration<ElementTheme>(                            kFramework,  {{u"Default", 0}, {u"Light", 1}, {u"Dark", 2}}),
    Enumeration<ApplicationTheme>(                        kFramework,  {{u"Light", 0}, {u"Dark", 1}}),
    Enumeration<Orientation>(                             kFramework,  {{u"Vertical", 0}, {u"Horizontal", 1}}),
    Enumeration<InfoBarSeverity>(                         kLibrary,    {{u"Informational", 0}, {u"Success", 1}, {u"Warning", 2}, {u"Error", 3}}),
    Enumeration<NavigationViewDisplayMode>(               kLibrary,    {{u"Minimal", 0}, {u"Compact", 1}, {u"Expanded", 2}}),
    Enumeration<NavigationViewPaneDisplayMode>(           kLibrary,    {{u"Auto", 0}, {u"Left", 1}, {u"Top", 2}, {u"LeftCompact", 3}, {u"LeftMinimal", 4}}),
    Enumeration<NavigationViewBackButtonVisible>(         kLibrary,    {{u"Collapsed", 0}, {u"Visible", 1}, {u"Auto", 2}}),
    Enumeration<NavigationViewOverflowLabelMode>(         kLibrary,    {{u"MoreLabel", 0}, {u"NoLabel", 1}}),
    Enumeration<NavigationViewSelectionFollowsFocus>(     kLibrary,    {{u"Disabled", 0}, {u"Enabled", 1}}),
    Enumeration<NavigationViewShoulderNavigationEnabled>( kLibrary,    {{u"WhenSelectionFollowsFocus", 0}, {u"Always", 1}, {u"Never", 2}}),
};
// clang-format on

// No enumeration names one enumerator twice.
constexpr bool EnumeratorsAreDistinct() {
    for (const EnumerationRow& row : kEnumerations)
        if (!AllDistinct(row.Enumerators(),
                         [](const Enumerator& a, const Enumerator& b) { return a.name == b.name; }))
            return false;
    return true;
}
static_assert(EnumeratorsAreDistinct());

} // namespace

std::span<const EnumerationRow> EnumerationRows() {
    return kEnumerations;
}

} // namespace xaml::metadata
