/*
 * Builds toast notifications from texts and sends registration and display through one backend
 * slot for the whole process. BuildNotification copies the builder's texts into an
 * AppNotification, whose constructor escapes each text into a ToastGeneric XML payload. Callers
 * copy the backend shared_ptr under g_backendMutex and call it after the lock is released, so a
 * backend replaced during a call stays alive until that call ends.
 */
#include "xaml/app_notifications.h"

#include <mutex>

namespace xaml {

namespace {

// Guards both g_backend and the registered_ flag of the manager.
std::mutex g_backendMutex;
std::shared_ptr<AppNotificationBackend> g_backend;

// Returns a copy, so the caller keeps the backend alive without holding the lock.
std::shared_ptr<AppNotificationBackend> Backend() {
    std::lock_guard lock(g_backendMutex);
    return g_backend;
}

// Text as XML character data.
std::u16string Escaped(std::u16string_view text) {
    // Each of the five XML special characters becomes its entity, so a<b becomes a&lt;b; every
    // other code unit is copied as it is.
    std::u16string out;
    for (char16_t c : text) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

AppNotification::AppNotification(std::vector<rt::hstring> texts) : texts_(std::move(texts)) {
    std::u16string payload = u"<toast><visual><binding template=\"ToastGeneric\">";
    for (const auto& text : texts_)
        payload += u"<text>" + Escaped(text) + u"</text>";
    payload += u"</binding></visual></toast>";
    payload_ = rt::hstring(payload);
}

rt::com_ptr<AppNotificationBuilder> AppNotificationBuilder::AddText(const rt::hstring& text) {
    texts_.push_back(text);
    return get_strong();
}

rt::com_ptr<AppNotification> AppNotificationBuilder::BuildNotification() const {
    // Copies the texts, so a later AddText does not change a notification that was already built.
    return rt::make_self<AppNotification>(texts_);
}

std::shared_ptr<AppNotificationBackend>
SetAppNotificationBackend(std::shared_ptr<AppNotificationBackend> backend) {
    std::lock_guard lock(g_backendMutex);
    return std::exchange(g_backend, std::move(backend));
}

rt::com_ptr<AppNotificationManager> AppNotificationManager::Default() {
    static const rt::com_ptr<AppNotificationManager> manager =
        rt::make_self<AppNotificationManager>();
    return manager;
}

bool AppNotificationManager::IsSupported() {
    auto backend = Backend();
    return backend && backend->IsSupported();
}

void AppNotificationManager::Register() {
    SetRegistered(true);
}

void AppNotificationManager::Unregister() {
    SetRegistered(false);
}

void AppNotificationManager::SetRegistered(bool registered) {
    {
        std::lock_guard lock(g_backendMutex);
        registered_ = registered;
    }
    // Backend takes the same non-recursive mutex, so it is read only after the lock above is
    // released; with no backend the flag still changes.
    if (auto backend = Backend())
        registered ? backend->Register() : backend->Unregister();
}

bool AppNotificationManager::IsRegistered() const {
    std::lock_guard lock(g_backendMutex);
    return registered_;
}

void AppNotificationManager::Show(const rt::com_ptr<AppNotification>& notification) {
    // A null notification throws even when no backend is installed.
    if (!notification)
        rt::throw_hresult(rt::E_INVALIDARG);
    auto backend = Backend();
    if (backend && backend->IsSupported())
        backend->Show(*notification);
}

} // namespace xaml
