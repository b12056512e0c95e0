/*
 * Builds the constant table of text steps. Each step pairs a queue key and a UI string id with a
 * span of targets, and each target names a connected element by number and a function that returns
 * the dependency property to write. Targets hold function pointers rather than properties, so the
 * property objects are fetched only when a step runs, not when the constant table is built. Steps
 * with one target use the kOne variable template, and texts shared by several elements use small
 * named arrays. Assertions pin the step and target totals, and TextSteps exposes the table as a
 * span.
 */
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
// Every menu-bar menu heading takes its text through this accessor: the two select menus, Help,
// Registry and the file priority menu.
const xaml::DependencyPropertyRef& MenuTitle() {
    return xaml::MenuBarItem::TitleProperty();
}
const xaml::DependencyPropertyRef& BarTitle() {
    return xaml::InfoBar::TitleProperty();
}
// Only the TorrentFilesInfo step writes an info bar's Content; every other info-bar step writes
// its Title.
const xaml::DependencyPropertyRef& BarContent() {
    return xaml::InfoBar::ContentProperty();
}
// This accessor is used only for the two filter text boxes, TorrentFilter and FileFilter.
const xaml::DependencyPropertyRef& Placeholder() {
    return xaml::TextBox::PlaceholderTextProperty();
}
const xaml::DependencyPropertyRef& PrimaryButton() {
    return xaml::ContentDialog::PrimaryButtonTextProperty();
}
// Only Input1 and YesNo1 receive a secondary button text; Info1 appears only among the OK buttons.
const xaml::DependencyPropertyRef& SecondaryButton() {
    return xaml::ContentDialog::SecondaryButtonTextProperty();
}
// The Content of a navigation item or of the check box.
const xaml::DependencyPropertyRef& Content() {
    return xaml::ContentControl::ContentProperty();
}

using Id = ConnectionId;

// Each distinct element and property pair instantiates its own static one-element array. The span
// stored in a step therefore refers to storage that lives for the whole program.
template <ConnectionId Element, const xaml::DependencyPropertyRef& (*Property)()>
constexpr TextTarget kOne[] = {{NumberOf(Element), Property}};

// A shared text goes to several elements, and they are set in array order; for kStringSelect,
// FileSelectMenu's title is set before SelectMenu's.
constexpr TextTarget kSelectTitles[] = {{NumberOf(Id::FileSelectMenu), &MenuTitle},
                                        {NumberOf(Id::SelectMenu), &MenuTitle}};
constexpr TextTarget kAllItems[] = {{NumberOf(Id::SelectAllFilesMenuItem), &ItemText},
                                    {NumberOf(Id::SelectAllMenuItem), &ItemText}};
// One text can feed different properties: a button's Content and an info bar's Title here.
constexpr TextTarget kFolderTexts[] = {{NumberOf(Id::ButtonFolders), &Content},
                                       {NumberOf(Id::TorrentDirectoryInfo), &BarTitle}};
// Input1 and YesNo1 occur in both this array and the cancel array, which is why 44 targets reach
// only 42 elements.
constexpr TextTarget kOkButtons[] = {{NumberOf(Id::Input1), &PrimaryButton},
                                     {NumberOf(Id::YesNo1), &PrimaryButton},
                                     {NumberOf(Id::Info1), &PrimaryButton}};
constexpr TextTarget kCancelButtons[] = {{NumberOf(Id::Input1), &SecondaryButton},
                                         {NumberOf(Id::YesNo1), &SecondaryButton}};

// key, text id, targets (connection id, property)
constexpr TextStep kTextSteps[] = {
    {u"M_txt_372029322", kStringOff, kOne<Id::PriorityOffMenuItem, &ItemText>},
    {u"M_txt_372029321", kStringLow, kOne<Id::PriorityLowMenuItem, &ItemText>},
    {u"M_txt_372029324", kStringHigh, kOne<Id::PriorityHighMenuItem, &ItemText>},
    {u"M_txt_372029323", kStringNormal, kOne<Id::PriorityNormalMenuItem, &ItemText>},
    {u"M_txt_372029334", kStringDefault, kOne<Id::DefaultThemeMenuItem, &ItemText>},
    {u"M_txt_2827728120", kStringAbout, kOne<Id::AboutMenuItem, &ItemText>},
    {u"M_txt_2424443593", kStringTcpPort, kOne<Id::TcpPortInfo, &BarTitle>},
    {u"M_txt_1664928709", kStringOpen, kOne<Id::OpenMenuItem, &ItemText>},
    {u"M_txt_2424443596", kStringMagnet, kOne<Id::MagnetMenuItem, &ItemText>},
    {u"M_txt_858359655", kStringSettings, kOne<Id::SettingsMenuItem, &ItemText>},
    {u"M_txt_1261644182", kStringSelect, kSelectTitles},
    {u"M_txt_3990527537", kStringAll, kAllItems},
    {u"M_txt_4037581704", kStringNone, kOne<Id::SelectNoneMenuItem, &ItemText>},
    {u"M_txt_2471497763", kStringHelp, kOne<Id::HelpMenu, &MenuTitle>},
    {u"M_txt_98844767", kStringTorrentActivity, kOne<Id::ButtonTorrents, &Content>},
    {u"M_txt_2827728122", kStringTorrentDirectory, kFolderTexts},
    {u"M_txt_3231012649", kStringHideToTray, kOne<Id::ButtonHide, &Content>},
    {u"M_txt_1664928708", kStringOk, kOkButtons},
    {u"M_txt_2424443595", kStringCancel, kCancelButtons},
    {u"M_txt_858359654", kStringPauseSelected, kOne<Id::PauseSelectedMenuItem, &ItemText>},
    {u"M_txt_1261644181", kStringResumeSelected, kOne<Id::ResumeSelectedMenuItem, &ItemText>},
    {u"M_txt_3990527536", kStringViewSelected, kOne<Id::ViewSelectedMenuItem, &ItemText>},
    {u"M_txt_4037581703", kStringDeleteSelected, kOne<Id::DeleteSelectedMenuItem, &ItemText>},
    {u"M_txt_2471497762", kStringRegisterTorrent, kOne<Id::RegisterTorrentMenuItem, &ItemText>},
    {u"M_txt_98844762", kStringRegisterMagnet, kOne<Id::RegisterMagnetMenuItem, &ItemText>},
    {u"M_txt_2827728117", kStringUnregisterTorrent, kOne<Id::UnregisterTorrentMenuItem, &ItemText>},
    {u"M_txt_3231012644", kStringUnregisterMagnet, kOne<Id::UnregisterMagnetMenuItem, &ItemText>},
    {u"M_txt_1664928703", kStringRegistry, kOne<Id::RegistryMenu, &MenuTitle>},
    {u"M_txt_2424443590", kStringOpenPortWithUpnp, kOne<Id::UpnpCheckBox, &Content>},
    {u"M_txt_858359649", kStringExistingTorrents, kOne<Id::ExistingTorrentsInfo, &BarTitle>},
    {u"M_txt_1261644176", kStringFilterTorrentList, kOne<Id::TorrentFilter, &Placeholder>},
    {u"M_txt_3990527531", kStringFilterFiles, kOne<Id::FileFilter, &Placeholder>},
    {u"M_txt_4037581698", kStringPriority, kOne<Id::FilePriorityMenu, &MenuTitle>},
    {u"M_txt_2471497757", kStringLight, kOne<Id::LightThemeMenuItem, &ItemText>},
    {u"M_txt_98844761", kStringDark, kOne<Id::DarkThemeMenuItem, &ItemText>},
    {u"M_txt_2827728116", kStringTorrentFiles, kOne<Id::TorrentFilesInfo, &BarContent>},
    {u"M_txt_3231012643", kStringStyle, kOne<Id::ButtonStyle, &Content>},
    {u"M_txt_1664928702", kStringCompleted, kOne<Id::SelectCompletedMenuItem, &ItemText>},
};
// Adding or removing a step without updating this number stops the build.
static_assert(std::size(kTextSteps) == 38);

// Sums the target spans of all steps at compile time.
constexpr std::size_t TargetCount() {
    std::size_t count = 0;
    for (const TextStep& step : kTextSteps)
        count += step.targets.size();
    return count;
}
// 33 single-target steps plus 2 + 2 + 2 + 3 + 2 targets in the five shared arrays gives 33 + 11 =
// 44.
static_assert(TargetCount() == 44);

} // namespace

// The span views the static array, so it stays valid for the program's lifetime and lists the
// steps in table order.
std::span<const TextStep> TextSteps() {
    return kTextSteps;
}

} // namespace markup
