#include "shell/window_host.h"

#include "core/core_start.h"
#include "xaml/app_notifications.h"

#include <exception>
#include <utility>

void ToastThreadProc(std::u16string title, std::u16string name) {
    ShowToast(std::move(title), std::move(name));
}

void ShowToast(std::u16string title, std::u16string body) {
    try {
        auto builder = rt::make_self<xaml::AppNotificationBuilder>();
        builder->AddText(rt::hstring(title));
        builder->AddText(rt::hstring(body));
        // The first toast fetches and registers the manager, under the lock that Shutdown
        // takes to withdraw it. A registration that fails leaves none: the next toast tries
        // again.
        rt::com_ptr<xaml::AppNotificationManager> manager;
        g_toastManager.LockWrite([&manager](rt::com_ptr<xaml::AppNotificationManager>& shared) {
            if (!shared) {
                auto fetched = xaml::AppNotificationManager::Default();
                fetched->Register();
                shared = std::move(fetched);
            }
            manager = shared;
        });
        if (xaml::AppNotificationManager::IsSupported())
            manager->Show(builder->BuildNotification());
    } catch (const std::exception&) {
        // The toast is dropped; the program and later toasts go on.
    }
}
