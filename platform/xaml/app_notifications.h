// App notifications (toasts): the builder that makes one from texts, the
// manager that registers the program and shows them, over a backend that the
// presenter installs (desktop notifications). Without a backend notifications
// are not supported and nothing is shown. Any thread may use them.
#pragma once

#include "xaml/interface_macros.h"

#include "rt/rt.h"

#include <memory>
#include <vector>

namespace xaml {

XAML_INTERFACE(IAppNotification, "AD5115A4-FF86-4AE3-BEE4-2F3537DB44D4",
               "Microsoft.Windows.AppNotifications.IAppNotification")

class AppNotification final : public rt::implements<AppNotification, IAppNotification> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.Windows.AppNotifications.AppNotification";
    explicit AppNotification(std::vector<rt::hstring> texts);
    // The notification's XML payload (a toast with one text element per text).
    rt::hstring Payload() const { return payload_; }
    // The texts in order: the first is the title, the rest the body.
    const std::vector<rt::hstring>& Texts() const { return texts_; }

  private:
    std::vector<rt::hstring> texts_;
    rt::hstring payload_;
};

XAML_INTERFACE(IAppNotificationBuilder, "F85EB2A0-B951-4DBD-973C-7B8297433E8B",
               "Microsoft.Windows.AppNotifications.Builder.IAppNotificationBuilder")

class AppNotificationBuilder final
    : public rt::implements<AppNotificationBuilder, IAppNotificationBuilder> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.Windows.AppNotifications.Builder.AppNotificationBuilder";
    // Adds a line of text; returns the builder for chaining.
    rt::com_ptr<AppNotificationBuilder> AddText(const rt::hstring& text);
    rt::com_ptr<AppNotification> BuildNotification() const;

  private:
    std::vector<rt::hstring> texts_;
};

// What shows notifications on the desktop (the presenter's).
class AppNotificationBackend {
  public:
    virtual ~AppNotificationBackend() = default;
    virtual bool IsSupported() = 0;
    virtual void Register() {}
    virtual void Unregister() {}
    virtual void Show(const AppNotification& notification) = 0;
};

// Installs the backend (null removes it); returns the previous one.
std::shared_ptr<AppNotificationBackend>
SetAppNotificationBackend(std::shared_ptr<AppNotificationBackend> backend);

XAML_INTERFACE(IAppNotificationManager, "4B7A7E53-3E2A-493D-9985-B913FF0D9E9D",
               "Microsoft.Windows.AppNotifications.IAppNotificationManager")

class AppNotificationManager final
    : public rt::implements<AppNotificationManager, IAppNotificationManager> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.Windows.AppNotifications.AppNotificationManager";
    // The one manager of the process.
    static rt::com_ptr<AppNotificationManager> Default();
    // Whether notifications can be shown (a backend is installed and says so).
    static bool IsSupported();

    void Register();
    void Unregister();
    bool IsRegistered() const;
    // Shows the notification (nothing when notifications are not supported).
    void Show(const rt::com_ptr<AppNotification>& notification);

  private:
    void SetRegistered(bool registered);

    bool registered_ = false;
};

} // namespace xaml
