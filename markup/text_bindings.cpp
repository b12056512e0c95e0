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

// key, text id, targets (ConnectionId, property)
constexpr TextStep kTextSteps[] = {
    {u"M_txt_372029322", kStringOff, kOne<37, &ItemText>},
    {u"M_txt_372029321", kStringLow, kOne<38, &ItemText>},
    {u"M_txt_372029324", kStringHigh, kOne<40, &ItemText>},
    {u"M_txt_372029323", kStringNormal, kOne<39, &ItemText>},
    {u"M_txt_372029334", kStringDefault, kOne<79, &ItemText>},
    {u"M_txt_2827728120", kStringAbout, kOne<56, &ItemText>},
    {u"M_txt_2424443593", kStringTcpPort, kOne<50, &BarTitle>},
    {u"M_txt_1664928709", kStringOpen, kOne<68, &ItemText>},
    {u"M_txt_2424443596", kStringMagnet, kOne<69, &ItemText>},
    {u"M_txt_858359655", kStringSettings, kOne<70, &ItemText>},
    {u"M_txt_1261644182", kStringSelect, kSelectTitles},
    {u"M_txt_3990527537", kStringAll, kAllItems},
    {u"M_txt_4037581704", kStringNone, kOne<63, &ItemText>},
    {u"M_txt_2471497763", kStringHelp, kOne<55, &MenuTitle>},
    {u"M_txt_98844767", kStringTorrentActivity, kOne<8, &Content>},
    {u"M_txt_2827728122", kStringTorrentDirectory, kFolderTexts},
    {u"M_txt_3231012649", kStringHideToTray, kOne<78, &Content>},
    {u"M_txt_1664928708", kStringOk, kOkButtons},
    {u"M_txt_2424443595", kStringCancel, kCancelButtons},
    {u"M_txt_858359654", kStringPauseSelected, kOne<64, &ItemText>},
    {u"M_txt_1261644181", kStringResumeSelected, kOne<65, &ItemText>},
    {u"M_txt_3990527536", kStringViewSelected, kOne<66, &ItemText>},
    {u"M_txt_4037581703", kStringDeleteSelected, kOne<67, &ItemText>},
    {u"M_txt_2471497762", kStringRegisterTorrent, kOne<57, &ItemText>},
    {u"M_txt_98844762", kStringRegisterMagnet, kOne<58, &ItemText>},
    {u"M_txt_2827728117", kStringUnregisterTorrent, kOne<59, &ItemText>},
    {u"M_txt_3231012644", kStringUnregisterMagnet, kOne<60, &ItemText>},
    {u"M_txt_1664928703", kStringRegistry, kOne<54, &MenuTitle>},
    {u"M_txt_2424443590", kStringOpenPortWithUpnp, kOne<52, &Content>},
    {u"M_txt_858359649", kStringExistingTorrents, kOne<45, &BarTitle>},
    {u"M_txt_1261644176", kStringFilterTorrentList, kOne<43, &Placeholder>},
    {u"M_txt_3990527531", kStringFilterFiles, kOne<33, &Placeholder>},
    {u"M_txt_4037581698", kStringPriority, kOne<36, &MenuTitle>},
    {u"M_txt_2471497757", kStringLight, kOne<80, &ItemText>},
    {u"M_txt_98844761", kStringDark, kOne<81, &ItemText>},
    {u"M_txt_2827728116", kStringTorrentFiles, kOne<32, &BarContent>},
    {u"M_txt_3231012643", kStringStyle, kOne<77, &Content>},
    {u"M_txt_1664928702", kStringCompleted, kOne<61, &ItemText>},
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
