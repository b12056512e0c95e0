/*
 * Builds the interim status window as a grid of three rows: the torrent folder, a hint shown when
 * the session has no torrents, and a list whose rows are texts in an observable vector `rows_`.
 * Notices from the core pass through ScheduleRebuild, which collapses a burst into one Rebuild
 * queued on the window's dispatcher. Rebuild either lists every torrent anew or re-reads only the
 * realised rows. `handles_` and `rows_` are kept index-aligned, so row i shows the torrent of
 * `handles_[i]`. The native procedure is replaced so that WM_TORRENT_FINISHED becomes a desktop
 * notification.
 */
#include "app/status_window.h"

#include "core/alerts.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui_strings.h"
#include "win32/shell.h"
#include "win32/window.h"
#include "xaml/app_notifications.h"
#include "xaml/data_template.h"
#include "xaml/dispatcher_queue.h"
#include "xaml/list_view.h"
#include "xaml/text_controls.h"

#include <libtorrent/torrent_status.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

namespace lt = libtorrent;

namespace {

// The procedure the window had before AttachNativeWindow; Procedure passes every message except
// WM_TORRENT_FINISHED on to it.
win32::WNDPROC g_previousProcedure = nullptr;

// An error outranks paused, and paused outranks the engine state; any state not listed gives an
// empty text.
const char* StateText(const lt::torrent_status& status) {
    if (status.errc)
        return "error";
    if (status.flags & lt::torrent_flags::paused)
        return "paused";
    switch (status.state) {
    case lt::torrent_status::checking_files:
    case lt::torrent_status::checking_resume_data:
        return "checking";
    case lt::torrent_status::downloading_metadata:
        return "fetching metadata";
    case lt::torrent_status::downloading:
        return "downloading";
    case lt::torrent_status::finished:
    case lt::torrent_status::seeding:
        return "seeding";
    default:
        return "";
    }
}

// For example, name "x", progress 0.5, seeding and 3 peers give "x  50.0%  seeding  (3 peers)".
// The name is converted apart from the buffer, so a long name is never cut to fit it.
std::u16string RowText(const lt::torrent_status& status) {
    char line[160];
    std::snprintf(line, sizeof line, "  %.1f%%  %s  (%d peers)", status.progress * 100.0,
                  StateText(status), status.num_peers);
    std::u16string text;
    Utf8ToWide(text, status.name.empty() ? "(no metadata yet)" : status.name.c_str());
    std::u16string tail;
    Utf8ToWide(tail, line);
    return text + tail;
}

// A row of the list: a text that shows the row's item (its data context).
rt::com_ptr<xaml::UIElement> RowTemplateContent() {
    // The handler captures the raw pointer, because capturing `text` itself would make the block
    // hold a reference to itself; a data context that is not a string shows an empty text.
    auto text = rt::make_self<xaml::TextBlock>();
    xaml::TextBlock* raw = text.get();
    text->DataContextChanged(xaml::DataContextChangedEventHandler(
        [raw](const rt::com_ptr<xaml::FrameworkElement>&,
              const rt::com_ptr<xaml::DataContextChangedEventArgs>& args) {
            raw->Text(rt::unbox_value_or<rt::hstring>(args->NewValue(), rt::hstring()));
        }));
    return text;
}

// Shows "Torrent Finished" with the torrent's name as a desktop notification, off the
// engine's thread so the window message returns at once.
void ShowFinished(std::u16string title, std::u16string name) {
    // The texts were copied into std::u16string when Procedure called this, so the thread never
    // reads the sender's buffers after the message returns.
    std::thread([title = std::move(title), name = std::move(name)] {
        try {
            auto manager = xaml::AppNotificationManager::Default();
            if (!manager->IsRegistered())
                manager->Register();
            auto builder = rt::make_self<xaml::AppNotificationBuilder>();
            builder->AddText(rt::hstring(title));
            builder->AddText(rt::hstring(name));
            manager->Show(builder->BuildNotification());
        } catch (...) {
            // A desktop without a notification service shows nothing.
        }
    }).detach();
}

} // namespace

StatusWindow::StatusWindow() {
    Title(u"Harrowmere");
    // Two rows sized to their content hold the folder line and the hint; the star row gives the
    // list all the remaining height.
    auto grid = rt::make_self<xaml::Grid>();
    for (const rt::GridLength height :
         {rt::GridLength{1, rt::GridUnitType::Auto}, rt::GridLength{1, rt::GridUnitType::Auto},
          rt::GridLength{1, rt::GridUnitType::Star}}) {
        auto row = rt::make_self<xaml::RowDefinition>();
        row->Height(height);
        grid->RowDefinitions()->Append(row);
    }
    folder_ = rt::make_self<xaml::TextBlock>();
    hint_ = rt::make_self<xaml::TextBlock>();
    hint_->Text(u"No torrents. Start Harrowmere with a magnet link or .torrent files.");
    list_ = rt::make_self<xaml::ListView>();
    list_->ItemTemplate(rt::make_self<xaml::DataTemplate>(&RowTemplateContent));
    rows_ = rt::single_threaded_observable_vector<rt::hstring>();
    list_->ItemsSource(rows_);
    xaml::Grid::SetRow(hint_, 1);
    xaml::Grid::SetRow(list_, 2);
    grid->Children()->Append(folder_);
    grid->Children()->Append(hint_);
    grid->Children()->Append(list_);
    Content(grid.as<xaml::UIElement>());
    // `listPending_` starts true, so this first pass lists every torrent.
    Rebuild();
}

void StatusWindow::AttachNativeWindow() {
    win32::HWND hwnd = WindowHandle();
    if (!hwnd)
        return;
    // SetWindowLongPtrW returns the procedure it replaces; it is kept so Procedure can forward to
    // it, and `g_mainHwnd` is set only once the new procedure is in place.
    g_previousProcedure = reinterpret_cast<win32::WNDPROC>(win32::SetWindowLongPtrW(
        hwnd, win32::GWLP_WNDPROC, reinterpret_cast<win32::LONG_PTR>(&Procedure)));
    g_mainHwnd = hwnd;
}

// A missing UPNPNAT setting reads as "1", so only an explicit 0 turns it off.
bool StatusWindow::upch() {
    return SettingNumber("UPNPNAT", "1") != 0;
}

// A zero length with no buffer only asks the question; any answer other than
// APPMODEL_ERROR_NO_PACKAGE, including a too-small-buffer error, counts as packaged.
bool StatusWindow::IsPackaged() {
    win32::UINT32 length = 0;
    return win32::GetCurrentPackageFullName(&length, nullptr) != win32::APPMODEL_ERROR_NO_PACKAGE;
}

void StatusWindow::ScheduleRebuild() {
    // While a pass is queued, further notices return here, so a burst gives one pass.
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    auto weak = get_weak();
    // The weak reference makes a pass that runs after the window is gone do nothing; the flag is
    // cleared before Rebuild, so a notice arriving during it queues another pass.
    const bool queued = DispatcherQueue()->TryEnqueue(xaml::DispatcherQueueHandler([weak] {
        if (auto self = weak.get()) {
            self->rebuildPending_ = false;
            self->Rebuild();
        }
    }));
    // If the queue refuses the work, the pass runs at once on this thread.
    if (!queued) {
        rebuildPending_ = false;
        Rebuild();
    }
}

void StatusWindow::Rebuild() {
    StringPair folder = Setting("TORRENTDIR", "", false);
    const rt::hstring folderText(u"Torrent folder: " + folder.w);
    if (folder_->Text() != folderText)
        folder_->Text(folderText);
    // The flag is read and cleared in one step; a Refresh arriving later sets it again for the
    // next pass.
    if (std::exchange(listPending_, false))
        RebuildList();
    else
        RefreshRealizedRows();
    // Before a session exists the hint stays hidden, even though the list is empty.
    const auto hint =
        g_session && rows_->Size() == 0 ? xaml::Visibility::Visible : xaml::Visibility::Collapsed;
    if (hint_->Visibility() != hint)
        hint_->Visibility(hint);
}

void StatusWindow::RebuildList() {
    std::vector<lt::torrent_status> statuses;
    // query_name fills `name`, which both the sort and the row text need.
    if (g_session)
        statuses = g_session->get_torrent_status([](const lt::torrent_status&) { return true; },
                                                 lt::torrent_handle::query_name);
    // Torrents without metadata have empty names and sort first.
    std::sort(statuses.begin(), statuses.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    std::vector<rt::hstring> texts;
    texts.reserve(statuses.size());
    // `handles_` is refilled in the same order as `texts`, so index i matches row i.
    handles_.clear();
    for (const lt::torrent_status& status : statuses) {
        texts.emplace_back(RowText(status));
        handles_.push_back(status.handle);
    }
    // The same number of rows: only the rows whose text changed are set, and only those
    // in view are redrawn.
    if (texts.size() == rows_->Size()) {
        for (std::uint32_t i = 0; i < texts.size(); ++i)
            ShowText(i, texts[i]);
    } else {
        rows_->ReplaceAll(texts);
    }
}

void StatusWindow::RefreshRealizedRows() {
    // The end is capped by `handles_`. For example, first 40, 30 realised and 50 handles give rows
    // 40 to 49.
    const std::uint32_t first = list_->FirstRealizedIndex();
    const std::uint32_t end = std::min<std::uint32_t>(first + list_->RealizedCount(),
                                                      static_cast<std::uint32_t>(handles_.size()));
    for (std::uint32_t i = first; i < end; ++i) {
        // Each row has its own try, so one removed torrent does not stop the rows after it.
        try {
            ShowText(i, rt::hstring(RowText(handles_[i].status(lt::torrent_handle::query_name))));
        } catch (const std::exception&) {
            // A torrent removed meanwhile: its row goes with the next list.
        }
    }
}

void StatusWindow::ShowText(std::uint32_t row, const rt::hstring& text) {
    // Out-of-range rows and unchanged texts are skipped, so an unchanged row raises no change.
    if (row < rows_->Size() && rows_->GetAt(row) != text)
        rows_->SetAt(row, text);
}

win32::LRESULT StatusWindow::Procedure(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                                       win32::LPARAM lParam) {
    // wParam and lParam carry the UTF-16 title and name.
    if (message == WM_TORRENT_FINISHED) {
        ShowFinished(reinterpret_cast<const char16_t*>(wParam),
                     reinterpret_cast<const char16_t*>(lParam));
        return 0;
    }
    return win32::CallWindowProcW(g_previousProcedure, hwnd, message, wParam, lParam);
}
