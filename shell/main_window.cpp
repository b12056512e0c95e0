#include "shell/main_window.h"

#include "shell/filter_text.h"
#include "shell/row_support.h"

#include "core/alerts.h"
#include "core/settings.h"
#include "core/ui_strings.h"
#include "win32/owner_thread.h"
#include "win32/shell.h"
#include "win32/text.h"

#include <libtorrent/file_storage.hpp>
#include <libtorrent/torrent_info.hpp>

#include <algorithm>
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

// The first marked row of the list, or null.
TorrentItem* FirstMarkedRow(const TorrentList& torrents) {
    for (const rt::com_ptr<ITorrentItem>& row : torrents)
        if (row->Sel())
            return rt::get_self<TorrentItem>(row);
    return nullptr;
}

// Repaints the file rows of the marked torrent whose last shown amount is not the whole file
// (the first row of each file index); nothing while the torrent has no metadata.
void RepaintUnfinishedFileRows(TorrentItem& marked, const FileList& files) {
    const std::shared_ptr<const lt::torrent_info> metadata = marked.Handle().torrent_file();
    if (!metadata)
        return;
    // The first file row of each file index.
    std::unordered_map<std::int64_t, rt::com_ptr<ITorrentFileItem>> rowsByIndex;
    for (const rt::com_ptr<ITorrentFileItem>& row : files)
        rowsByIndex.try_emplace(row->idx(), row);
    const lt::file_storage& storage = metadata->files();
    for (const lt::file_index_t k : storage.file_range()) {
        const auto found = rowsByIndex.find(static_cast<std::int32_t>(k));
        if (found == rowsByIndex.end())
            continue;
        // A row that last showed the whole file is not refreshed by this pass.
        if (found->second->prev_download() != storage.file_size(k))
            found->second->Update(/*onlyIfChanged=*/false);
    }
}

// Repaints the file rows of the torrents in `applied`: libtorrent has applied their new
// priorities, which the rows read when they repaint.
void RepaintFileRowsOf(const std::vector<lt::torrent_handle>& applied, const FileList& files) {
    for (const rt::com_ptr<ITorrentFileItem>& row : files) {
        lt::torrent_handle handle;
        AssignHandleFrom(handle, row->handle());
        if (std::find(applied.begin(), applied.end(), handle) != applied.end())
            row->Update(/*onlyIfChanged=*/false);
    }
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

void MainWindow::UpdateProgress(const StatusChanges* changes) {
    HARROWMERE_CHECK_THREAD(DispatcherQueue()->HasThreadAccess());
    const TorrentList& torrents = g_torrentList.Get();
    if (!torrents)
        return;
    // After state updates that named the torrents that changed, the rows that a pass has
    // checked already take those torrents' statuses alone; a list built since the last pass,
    // or a pass that is no such notice, goes over every row.
    const bool onlyChanged = changes && !changes->unknown && passedList_ == torrents;
    const bool prioritiesApplied = changes && !changes->prioritiesApplied.empty();
    if (onlyChanged && changes->statuses.empty() && !prioritiesApplied)
        return;
    passedList_ = torrents;
    const int changedAndMarked =
        onlyChanged ? UpdateChangedRows(changes->statuses) : UpdateListedRows();
    const FileList& files = g_fileList.Get();
    if (!files)
        return;
    if (prioritiesApplied)
        RepaintFileRowsOf(changes->prioritiesApplied, files);
    if (changedAndMarked != 1)
        return;
    if (TorrentItem* marked = FirstMarkedRow(torrents))
        RepaintUnfinishedFileRows(*marked, files);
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
    return SettingNumber(SETTING_UPNPNAT) != 0;
}

void MainWindow::upch(bool value) {
    WriteSetting(SETTING_UPNPNAT, value ? "1" : "0");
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
    const int language = SettingNumber(SETTING_LANG);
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
    WriteSetting(SETTING_LANG, std::to_string(language));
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
