#include "shell/app.h"

#include "core/core_start.h"
#include "core/core_start_flags.h"
#include "core/database.h"
#include "core/main_window_interface.h"
#include "core/registrar.h"
#include "core/settings.h"
#include "rt/hresult.h"
#include "shell/main_window.h"
#include "shell/window_host.h"
#include "win32/dwm.h"
#include "win32/process.h"
#include "win32/sync.h"
#include "win32/termination.h"
#include "win32/text.h"
#include "win32/window.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int kLightTheme = 1;
constexpr int kDarkTheme = 2;

// The registration switches, in the order they are looked for.
struct RegistrationSwitch {
    std::u16string_view text;
    win32::HRESULT (*operation)();
};
constexpr RegistrationSwitch kRegistrationSwitches[] = {
    {u"/minstall", &RegisterMagnetProtocol},
    {u"/muninstall", &UnregisterMagnetProtocol},
    {u"/tinstall", &RegisterTorrentFileType},
    {u"/tuninstall", &UnregisterTorrentFileType},
};

// Whether an argument after the program path is exactly this switch. With "/" as the path
// separator, a path or a link may hold the switch's text; only the whole argument counts.
bool HasArgument(std::u16string_view text) {
    for (int i = 1; i < win32::__argc; ++i)
        if (text == win32::__wargv[i])
            return true;
    return false;
}

// The first switch given runs its registrar operation and ends the process: with code 0 when
// the registration was written, else with code 1 and a line on standard error.
void RunRegistrationSwitch() {
    const std::u16string_view commandLine = win32::GetCommandLineW();
    if (commandLine.empty())
        return;
    for (const RegistrationSwitch& entry : kRegistrationSwitches) {
        if (HasArgument(entry.text)) {
            const win32::HRESULT result = entry.operation();
            if (rt::SUCCEEDED(result))
                win32::ExitProcess(0);
            std::fprintf(stderr,
                         "Harrowmere could not carry out %s: its registration could not be "
                         "written (error 0x%08X)\n",
                         win32::Utf16ToUtf8(std::u16string(entry.text)).c_str(),
                         static_cast<unsigned>(result));
            win32::ExitProcess(1);
        }
    }
}

// A start that finds another instance running hands its command line over to it and ends.
class HandOverWhenAlreadyRunning final : public IAlreadyRunning {
  public:
    void HandOverToRunningInstance() override { ::HandOverToRunningInstance(); }
};

} // namespace

App::App() {
    InitDataStore();
    const int theme = SettingNumber(SETTING_THEME);
    if (theme == kLightTheme)
        RequestedTheme(xaml::ApplicationTheme::Light);
    else if (theme == kDarkTheme)
        RequestedTheme(xaml::ApplicationTheme::Dark);
    InitializeComponent();
}

void App::OnLaunched(const rt::com_ptr<xaml::LaunchActivatedEventArgs>&) {
    const rt::com_ptr<MainWindow> window = rt::make_self<MainWindow>();
    Window = window.as<xaml::IWindow>();
    Window->Activate();
    Window->ExtendsContentIntoTitleBar(true);

    win32::HWND hwnd = nullptr;
    HandOverWhenAlreadyRunning handOver;
    IAlreadyRunning* alreadyRunning = nullptr;
    rt::check_hresult(window.as<xaml::IWindowNative>()->get_WindowHandle(&hwnd));
    if (hwnd) {
        g_appIcon.Get() = win32::LoadIconW(win32::GetModuleHandleW(nullptr), u"ICON_1");
        g_mainHwnd = hwnd;
        g_originalWndProc.Get() =
            reinterpret_cast<win32::WNDPROC>(win32::GetWindowLongPtrW(hwnd, win32::GWLP_WNDPROC));
        win32::SetWindowLongPtrW(hwnd, win32::GWLP_WNDPROC,
                                 reinterpret_cast<win32::LONG_PTR>(&MainWndProc));
        win32::ShowWindow(hwnd, win32::SW_SHOWMAXIMIZED);
        win32::SetClassLongPtrW(hwnd, win32::GCLP_HICONSM,
                                reinterpret_cast<win32::LONG_PTR>(g_appIcon.Get()));
        win32::SetClassLongPtrW(hwnd, win32::GCLP_HICON,
                                reinterpret_cast<win32::LONG_PTR>(g_appIcon.Get()));
        if (SettingNumber(SETTING_THEME) == kDarkTheme) {
            const win32::BOOL dark = win32::TRUE;
            win32::DwmSetWindowAttribute(hwnd, win32::DWMWA_USE_IMMERSIVE_DARK_MODE, &dark,
                                         sizeof dark);
        }
        RunRegistrationSwitch();

        g_instanceMessage.Get() = win32::RegisterWindowMessageW(g_instanceMutexName.c_str());
        if (AnotherInstanceRuns())
            HandOverToRunningInstance();
        // Two starts at once may both get here; the one that loses the mutex to the other in
        // the core's start hands over the same way, having added nothing.
        alreadyRunning = &handOver;
    }
    FollowFinishedTorrents(*window);
    FollowDesktopTheme(*window);
    StartCore(window.as<IMainWindow>(), alreadyRunning);
    g_isRunningInstance.Get() = true;
    // A request from outside to end the program (SIGTERM, SIGINT, SIGHUP) closes its window, as
    // the user would, so the program ends through its shutdown; one held since the start does
    // so now, once the command line's links are stored. Without a window the signals keep
    // their default action.
    win32::CloseWindowOnTermination(hwnd);
}
