#include "shell/window_host.h"

#include "core/core_start.h"
#include "xaml/app_notifications.h"

#include <exception>
#include <mutex>
#include <utility>

namespace {

// Guards the one fetch and registration of g_toastManager among the toast threads.
std::once_flag g_toastRegistration;

} // namespace

void ToastThreadProc(std::u16string title, std::u16string name) {
    ShowToast(std::move(title), std::move(name));
}

void ShowToast(std::u16string title, std::u16string body) {
    try {
        auto builder = rt::make_self<xaml::AppNotificationBuilder>();
        builder->AddText(rt::hstring(title));
        builder->AddText(rt::hstring(body));
        // A registration that fails leaves the flag unset: the next toast tries again.
        std::call_once(g_toastRegistration, [] {
            g_toastManager = xaml::AppNotificationManager::Default();
            g_toastManager->Register();
        });
        if (xaml::AppNotificationManager::IsSupported())
            g_toastManager->Show(builder->BuildNotification());
    } catch (const std::exception&) {
        // The toast is dropped; the program and later toasts go on.
    }
}
