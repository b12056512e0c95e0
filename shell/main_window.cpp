#include "shell/main_window.h"

#include "shell/filter_text.h"

#include "core/alerts.h"
#include "core/settings.h"
#include "core/ui_strings.h"
#include "core/upnp.h"
#include "win32/language.h"
#include "win32/owner_thread.h"
#include "win32/shell.h"
#include "win32/text.h"

#include <libtorrent/file_storage.hpp>
#include <libtorrent/torrent_info.hpp>

#include <string>
#include <unordered_map>

namespace lt = libtorrent;

namespace {

// The number of a language item's Tag: its text as _wtoi reads it; a Tag that is not a text
// counts as English (9).
int LanguageTagNumber(const rt::com_ptr<rt::IInspectable>& tag) {
    const rt::hstring text = rt::try_unbox_value<rt::hstring>(tag).value_or(rt::hstring(u"9"));
    return win32::_wtoi(text.c_str());
}

// The language item at an index of the list (a null item counts as none).
rt::com_ptr<xaml::ComboBoxItem> LanguageItem(xaml::ComboBox& list, std::uint32_t index) {
    const rt::com_ptr<rt::IInspectable> item = list.Items()->GetAt(index);
    return item ? item.as<xaml::ComboBoxItem>() : nullptr;
}

} // namespace

MainWindow::MainWindow() {
    InitializeComponent();
}

MainWindow::~MainWindow() {
    propertyChanged_.clear();
}

void MainWindow::RaisePropertyChanged(std::u16string_view name) {
    rt::raise_property_changed(propertyChanged_, get_strong().as<rt::IInspectable>(),
                               rt::hstring(name));
}

rt::event_token MainWindow::PropertyChanged(const rt::PropertyChangedEventHandler& handler) {
    return propertyChanged_.add(handler);
}

void MainWindow::PropertyChanged(rt::event_token token) noexcept {
    propertyChanged_.remove(token);
}

void MainWindow::Refresh() {
    HARROWMERE_CHECK_THREAD(DispatcherQueue()->HasThreadAccess());
    RaisePropertyChanged(u"");
}

void MainWindow::UpdateProgress() {
    HARROWMERE_CHECK_THREAD(DispatcherQueue()->HasThreadAccess());
    if (!g_torrentList)
        return;
    // After state updates that carried no changed torrent, the rows that a pass has checked
    // already would find nothing: only a list built since the last pass is gone over.
    if (StateUpdatesQuiet() && passedList_ == g_torrentList)
        return;
    passedList_ = g_torrentList;
    // The statuses of all listed torrents in one call into the session, not one per row.
    RefreshTorrentStatuses();
    int changedAndMarked = 0;
    const std::uint32_t count = g_torrentList->Size();
    for (std::uint32_t i = 0; i < count; ++i) {
        const rt::com_ptr<ITorrentItem> row = g_torrentList->GetAt(i);
        TorrentItem* item = rt::get_self<TorrentItem>(row);
        // A row whose status is not the one at its place (which no list build leaves) is asked
        // on its own.
        const bool listed =
            i < g_torrentStatuses.size() && g_torrentStatuses[i].handle == item->Handle();
        const bool changed =
            listed ? item->UpdateWith(g_torrentStatuses[i]) : row->Update(/*onlyIfChanged=*/true);
        if (changed && row->Sel())
            ++changedAndMarked;
    }
    if (changedAndMarked != 1 || !g_fileList)
        return;

    TorrentItem* marked = nullptr;
    for (const rt::com_ptr<ITorrentItem>& row : g_torrentList)
        if (row->Sel()) {
            marked = rt::get_self<TorrentItem>(row);
            break;
        }
    if (!marked)
        return;
    const std::shared_ptr<const lt::torrent_info> metadata = marked->Handle().torrent_file();
    if (!metadata)
        return;

    // The first file row of each file index.
    std::unordered_map<std::int64_t, rt::com_ptr<ITorrentFileItem>> rowsByIndex;
    for (const rt::com_ptr<ITorrentFileItem>& row : g_fileList)
        rowsByIndex.try_emplace(row->idx(), row);
    const lt::file_storage& files = metadata->files();
    for (const lt::file_index_t k : files.file_range()) {
        const auto found = rowsByIndex.find(static_cast<std::int32_t>(k));
        if (found == rowsByIndex.end())
            continue;
        // A row that last showed the whole file is not refreshed by this pass.
        if (found->second->prev_download() != files.file_size(k))
            found->second->Update(/*onlyIfChanged=*/false);
    }
}

TorrentList MainWindow::Children() {
    if (torrentFilterOnly_)
        return ::FilteredChildren(torrentFilter);
    return ::Children(torrentFilter);
}

FileList MainWindow::Files() {
    return ::Files(fileFilter);
}

FileList MainWindow::Torrents() {
    return ::Torrents();
}

bool MainWindow::upch() {
    return SettingNumber(SETTING_UPNPNAT, DEFAULT_UPNPNAT) != 0;
}

void MainWindow::upch(bool value) {
    Setting(SETTING_UPNPNAT, value ? "1" : "0", /*write=*/true);
    // The port-mapping worker removes the old mapping from the router.
    ReleasePortMapping();
    RefreshPortMapping();
}

void MainWindow::OnTorrentFilterChanged(const rt::com_ptr<rt::IInspectable>& sender,
                                        const rt::com_ptr<xaml::TextChangedEventArgs>&) {
    torrentFilter = ToLowerText(sender.as<xaml::TextBox>()->Text());
    // The bindings read Children while the change is raised; a refresh (a torrent added or
    // removed) builds the rows anew.
    torrentFilterOnly_ = true;
    const struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{torrentFilterOnly_};
    RaisePropertyChanged(u"Children");
}

void MainWindow::OnFileFilterChanged(const rt::com_ptr<rt::IInspectable>& sender,
                                     const rt::com_ptr<xaml::TextChangedEventArgs>&) {
    fileFilter = ToLowerText(sender.as<xaml::TextBox>()->Text());
    RaisePropertyChanged(u"Files");
}

bool MainWindow::IsPackaged() {
    return !IsUnPackaged();
}

bool MainWindow::IsUnPackaged() {
    win32::UINT32 length = 0;
    return win32::GetCurrentPackageFullName(&length, nullptr) == win32::APPMODEL_ERROR_NO_PACKAGE;
}

std::int32_t MainWindow::WhatLanguage() {
    const std::string userLanguage = std::to_string(win32::GetUserDefaultUILanguage() & 0x3FF);
    const int language = SettingNumber(SETTING_LANG, userLanguage.c_str());
    const rt::com_ptr<xaml::ComboBox> languages = LanguageList();
    if (!languages)
        return 0;
    const std::uint32_t count = languages->Items()->Size();
    for (std::uint32_t i = 0; i < count; ++i) {
        const rt::com_ptr<xaml::ComboBoxItem> item = LanguageItem(*languages, i);
        if (!item)
            continue;
        const rt::com_ptr<rt::IInspectable> tag = item->Tag();
        if (tag && LanguageTagNumber(tag) == language)
            return static_cast<std::int32_t>(i);
    }
    return 0;
}

void MainWindow::WhatLanguage(std::int32_t index) {
    const rt::com_ptr<xaml::ComboBox> languages = LanguageList();
    if (!languages || index < 0)
        rt::throw_hresult(rt::E_BOUNDS);
    const rt::com_ptr<xaml::ComboBoxItem> item =
        LanguageItem(*languages, static_cast<std::uint32_t>(index));
    const int language = LanguageTagNumber(item ? item->Tag() : nullptr);
    Setting(SETTING_LANG, std::to_string(language).c_str(), /*write=*/true);
    // The UI texts read LANG again at their next use.
    g_languageId = kLanguageIdUnset;
    RaisePropertyChanged(u"");
}

double MainWindow::V1() {
    return v1_;
}

void MainWindow::V1(double value) {
    if (value == v1_)
        return;
    v1_ = value;
    RaisePropertyChanged(u"V1");
    RaisePropertyChanged(u"VV1");
}

rt::GridLength MainWindow::VV1() {
    constexpr rt::GridLength kOneStar{1.0, rt::GridUnitType::Star};
    if (v1_ == 0.0)
        return kOneStar;
    const rt::com_ptr<xaml::Grid> grid = FindNamed(u"Grid1").try_as<xaml::Grid>();
    if (!grid)
        return kOneStar;
    if (firstColumnWidth == 0.0) {
        // Measured once, the first time the splitter has moved and the column has a width.
        const double width = grid->ColumnDefinitions()->GetAt(0)->ActualWidth();
        if (width == 0.0)
            return kOneStar;
        firstColumnWidth = width;
    }
    return {firstColumnWidth + v1_, rt::GridUnitType::Pixel};
}

rt::com_ptr<rt::IInspectable> MainWindow::FindNamed(std::u16string_view name) {
    const rt::com_ptr<xaml::UIElement> content = Content();
    return content ? content.as<xaml::NavigationView>()->FindName(rt::hstring(name)) : nullptr;
}

rt::hstring MainWindowText(std::int32_t id) {
    // A negative id widens to a number far above the last id: the empty text.
    return rt::hstring(UiString(static_cast<std::uint64_t>(static_cast<std::int64_t>(id))));
}

rt::com_ptr<rt::IInspectable> MainWindowFactory::ActivateInstance() {
    return rt::make<MainWindow>().as<rt::IInspectable>();
}

rt::com_ptr<rt::IActivationFactory> MakeMainWindowFactory() {
    return rt::make<MainWindowFactory>().as<rt::IActivationFactory>();
}
