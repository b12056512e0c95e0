#include "markup/text_bindings.h"

#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/flyouts.h"
#include "xaml/info_bar.h"
#include "xaml/text_controls.h"

namespace markup {
namespace {

// The text properties that steps set.
const xaml::DependencyPropertyRef& ItemText() {
    return xaml::MenuFlyoutItem::TextProperty();
}
const xaml::DependencyPropertyRef& MenuTitle() {
    return xaml::MenuBarItem::TitleProperty();
}
const xaml::DependencyPropertyRef& BarTitle() {
    return xaml::InfoBar::TitleProperty();
}
const xaml::DependencyPropertyRef& BarContent() {
    return xaml::InfoBar::ContentProperty();
}
const xaml::DependencyPropertyRef& Placeholder() {
    return xaml::TextBox::PlaceholderTextProperty();
}
const xaml::DependencyPropertyRef& PrimaryButton() {
    return xaml::ContentDialog::PrimaryButtonTextProperty();
}
const xaml::DependencyPropertyRef& SecondaryButton() {
    return xaml::ContentDialog::SecondaryButtonTextProperty();
}
// The Content of a navigation item or of the check box.
const xaml::DependencyPropertyRef& Content() {
    return xaml::ContentControl::ContentProperty();
}

template <std::int32_t Id, const xaml::DependencyPropertyRef& (*Property)()>
constexpr TextTarget kOne[] = {{Id, Property}};

constexpr TextTarget kSelectTitles[] = {{35, &MenuTitle}, {53, &MenuTitle}};
constexpr TextTarget kAllItems[] = {{41, &ItemText}, {62, &ItemText}};
constexpr TextTarget kFolderTexts[] = {{9, &Content}, {48, &BarTitle}};
constexpr TextTarget kOkButtons[] = {
    {11, &PrimaryButton}, {12, &PrimaryButton}, {13, &PrimaryButton}};
constexpr TextTarget kCancelButtons[] = {{11, &SecondaryButton}, {12, &SecondaryButton}};

//  key                  text id  targets (ConnectionId, property)
constexpr TextStep kTextSteps[] = {
    {u"M_txt_372029322", 4, kOne<37, &ItemText>},      // "Off"
    {u"M_txt_372029321", 5, kOne<38, &ItemText>},      // "Low"
    {u"M_txt_372029324", 6, kOne<40, &ItemText>},      // "High"
    {u"M_txt_372029323", 7, kOne<39, &ItemText>},      // "Normal"
    {u"M_txt_372029334", 8, kOne<79, &ItemText>},      // "Default"
    {u"M_txt_2827728120", 11, kOne<56, &ItemText>},    // "About"
    {u"M_txt_2424443593", 14, kOne<50, &BarTitle>},    // "TCP Port"
    {u"M_txt_1664928709", 23, kOne<68, &ItemText>},    // "Open"
    {u"M_txt_2424443596", 24, kOne<69, &ItemText>},    // "Magnet"
    {u"M_txt_858359655", 25, kOne<70, &ItemText>},     // "Settings"
    {u"M_txt_1261644182", 26, kSelectTitles},          // "Select"
    {u"M_txt_3990527537", 27, kAllItems},              // "All"
    {u"M_txt_4037581704", 28, kOne<63, &ItemText>},    // "None"
    {u"M_txt_2471497763", 29, kOne<55, &MenuTitle>},   // "Help"
    {u"M_txt_98844767", 30, kOne<8, &Content>},        // "Torrent Activity"
    {u"M_txt_2827728122", 31, kFolderTexts},           // "Torrent Directory"
    {u"M_txt_3231012649", 32, kOne<78, &Content>},     // "Hide to tray"
    {u"M_txt_1664928708", 33, kOkButtons},             // "OK"
    {u"M_txt_2424443595", 34, kCancelButtons},         // "Cancel"
    {u"M_txt_858359654", 35, kOne<64, &ItemText>},     // "Pause selected"
    {u"M_txt_1261644181", 36, kOne<65, &ItemText>},    // "Resume selected"
    {u"M_txt_3990527536", 37, kOne<66, &ItemText>},    // "View selected"
    {u"M_txt_4037581703", 38, kOne<67, &ItemText>},    // "Delete selected"
    {u"M_txt_2471497762", 39, kOne<57, &ItemText>},    // "Register Torrent"
    {u"M_txt_98844762", 40, kOne<58, &ItemText>},      // "Register Magnet"
    {u"M_txt_2827728117", 41, kOne<59, &ItemText>},    // "Unregister Torrent"
    {u"M_txt_3231012644", 42, kOne<60, &ItemText>},    // "Unregister Magnet"
    {u"M_txt_1664928703", 43, kOne<54, &MenuTitle>},   // "Registry"
    {u"M_txt_2424443590", 44, kOne<52, &Content>},     // "Open port with UPnP"
    {u"M_txt_858359649", 45, kOne<45, &BarTitle>},     // "Existing Torrents"
    {u"M_txt_1261644176", 46, kOne<43, &Placeholder>}, // "Filter Torrent List"
    {u"M_txt_3990527531", 47, kOne<33, &Placeholder>}, // "Filter Files"
    {u"M_txt_4037581698", 48, kOne<36, &MenuTitle>},   // "Priority"
    {u"M_txt_2471497757", 49, kOne<80, &ItemText>},    // "Light"
    {u"M_txt_98844761", 50, kOne<81, &ItemText>},      // "Dark"
    {u"M_txt_2827728116", 51, kOne<32, &BarContent>},  // "Torrent files"
    {u"M_txt_3231012643", 52, kOne<77, &Content>},     // "Style"
    {u"M_txt_1664928702", 53, kOne<61, &ItemText>},    // "Completed"
};
static_assert(std::size(kTextSteps) == 38);

constexpr std::size_t TargetCount() {
    std::size_t count = 0;
    for (const TextStep& step : kTextSteps)
        count += step.targets.size();
    return count;
}
static_assert(TargetCount() == 44);

} // namespace

std::span<const TextStep> TextSteps() {
    return kTextSteps;
}

} // namespace markup
