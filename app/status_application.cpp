#include "app/status_application.h"

#include "core/core_start.h"
#include "core/database.h"
#include "core/registrar.h"
#include "core/settings.h"
#include "qt/display_loss.h"
#include "win32/messages.h"
#include "win32/process.h"
#include "win32/termination.h"
#include "win32/window.h"

#include <cstdio>
#include <string_view>

namespace {

// "/minstall", "/muninstall", "/tinstall", "/tuninstall" anywhere in the command line
// register or unregister the desktop associations and end the process.
void RunRegistrationSwitch() {
    const std::u16string_view commandLine = win32::GetCommandLineW();
    if (commandLine.empty())
        return;
    struct Switch {
        std::u16string_view text;
        win32::HRESULT (*operation)();
    };
    static const Switch switches[] = {
        {u"/minstall", &RegisterMagnetProtocol},
        {u"/muninstall", &UnregisterMagnetProtocol},
        {u"/tinstall", &RegisterTorrentFileType},
        {u"/tuninstall", &UnregisterTorrentFileType},
    };
    for (const Switch& entry : switches) {
        if (commandLine.find(entry.text) != std::u16string_view::npos) {
            entry.operation();
            win32::ExitProcess(0);
        }
    }
}

} // namespace

StatusApplication::StatusApplication() {
    InitDataStore();
    const int theme = SettingNumber("THEME", "0");
    if (theme == 1)
        RequestedTheme(xaml::ApplicationTheme::Light);
    else if (theme == 2)
        RequestedTheme(xaml::ApplicationTheme::Dark);
}

void StatusApplication::OnLaunched(const rt::com_ptr<xaml::LaunchActivatedEventArgs>&) {
    window_ = rt::make_self<StatusWindow>();
    window_->Closed(xaml::WindowClosedEventHandler(
        [](const rt::com_ptr<rt::IInspectable>&, const rt::com_ptr<xaml::WindowEventArgs>&) {
            Shutdown();
        }));
    window_->Activate();
    window_->AttachNativeWindow();
    if (win32::HWND hwnd = window_->WindowHandle()) {
        // A request from outside to end the program closes its window, as the user would, so
        // the shutdown saves what changed.
        win32::CloseWindowOnTermination(hwnd);
        win32::HICON icon = win32::LoadIconW(nullptr, u"ICON_1");
        win32::ShowWindow(hwnd, win32::SW_SHOWMAXIMIZED);
        win32::SetClassLongPtrW(hwnd, win32::GCLP_HICONSM, reinterpret_cast<win32::LONG_PTR>(icon));
        win32::SetClassLongPtrW(hwnd, win32::GCLP_HICON, reinterpret_cast<win32::LONG_PTR>(icon));
        RunRegistrationSwitch();
    }
    StartCore(window_.as<IMainWindow>());
    // Without a display the program ends as when its window closes, stopping the core's
    // threads first, but with a failure code.
    qt::SetDisplayLostHandler([] {
        std::fputs("Harrowmere lost the connection to the display and ends.\n", stderr);
        Shutdown(1);
    });
}
