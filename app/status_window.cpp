#include "app/status_window.h"

#include "core/alerts.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui_strings.h"
#include "win32/shell.h"
#include "win32/window.h"
#include "xaml/app_notifications.h"
#include "xaml/text_controls.h"

#include <libtorrent/torrent_status.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

namespace lt = libtorrent;

namespace {

win32::WNDPROC g_previousProcedure = nullptr;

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

rt::com_ptr<xaml::TextBlock> TextLine(const std::u16string& text) {
    auto block = rt::make_self<xaml::TextBlock>();
    block->Text(rt::hstring(text));
    return block;
}

// Shows "Torrent Finished" with the torrent's name as a desktop notification, off the
// engine's thread so the window message returns at once.
void ShowFinished(std::u16string title, std::u16string name) {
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
    rows_ = rt::make_self<xaml::StackPanel>();
    Content(rows_.as<xaml::UIElement>());
    Rebuild();
}

void StatusWindow::AttachNativeWindow() {
    win32::HWND hwnd = WindowHandle();
    if (!hwnd)
        return;
    g_previousProcedure = reinterpret_cast<win32::WNDPROC>(win32::SetWindowLongPtrW(
        hwnd, win32::GWLP_WNDPROC, reinterpret_cast<win32::LONG_PTR>(&Procedure)));
    g_mainHwnd = hwnd;
}

bool StatusWindow::upch() {
    return SettingNumber("UPNPNAT", "1") != 0;
}

bool StatusWindow::IsPackaged() {
    win32::UINT32 length = 0;
    return win32::GetCurrentPackageFullName(&length, nullptr) != win32::APPMODEL_ERROR_NO_PACKAGE;
}

void StatusWindow::Rebuild() {
    auto children = rows_->Children();
    children->Clear();
    StringPair folder = Setting("TORRENTDIR", "", false);
    children->Append(TextLine(u"Torrent folder: " + folder.w).as<xaml::UIElement>());
    if (!g_session) {
        return;
    }
    std::vector<lt::torrent_status> statuses;
    for (const lt::torrent_handle& handle : g_session->get_torrents())
        statuses.push_back(handle.status());
    std::sort(statuses.begin(), statuses.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    if (statuses.empty())
        children->Append(
            TextLine(u"No torrents. Start Harrowmere with a magnet link or .torrent files.")
                .as<xaml::UIElement>());
    for (const lt::torrent_status& status : statuses)
        children->Append(TextLine(RowText(status)).as<xaml::UIElement>());
}

win32::LRESULT StatusWindow::Procedure(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                                       win32::LPARAM lParam) {
    if (message == WM_TORRENT_FINISHED) {
        ShowFinished(reinterpret_cast<const char16_t*>(wParam),
                     reinterpret_cast<const char16_t*>(lParam));
        return 0;
    }
    return win32::CallWindowProcW(g_previousProcedure, hwnd, message, wParam, lParam);
}
