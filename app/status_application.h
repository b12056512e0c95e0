// The application object of the interim program: opens the data store, applies the theme,
// and on launch shows the status window, handles the registration switches and starts the
// core.
#pragma once

#include "app/status_window.h"
#include "xaml/application.h"

struct IStatusApplication : rt::IInspectable {
    static constexpr std::u16string_view interface_name = u"Harrowmere.IStatusApplication";
    static constexpr rt::guid iid = rt::guid_from_name("Harrowmere.IStatusApplication");

  protected:
    ~IStatusApplication() = default;
};

class StatusApplication final
    : public rt::composes<StatusApplication, xaml::Application, IStatusApplication,
                          rt::overrides<xaml::IApplicationOverrides>> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Harrowmere.App";

    StatusApplication();
    void OnLaunched(const rt::com_ptr<xaml::LaunchActivatedEventArgs>& args) override;

  private:
    rt::com_ptr<StatusWindow> window_;
};
