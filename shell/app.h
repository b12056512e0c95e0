// App: the program's application object. Made by the process entry's initialisation callback,
// it opens the data store, applies the THEME setting to the application and loads the
// application's markup; its launch (OnLaunched) shows the main window, subclasses it with the
// window host's MainWndProc, runs a registration switch or hands the command line over to a
// running instance (ending the process either way), and otherwise starts the core.
#pragma once

#include "markup/app_t.h"

#include "xaml/window.h"

class App final : public markup::AppT<App> {
  public:
    App();

    // The launch. Its arguments are not used. A failing platform call is thrown.
    void OnLaunched(const rt::com_ptr<xaml::LaunchActivatedEventArgs>& args) override;

  private:
    // The main window; null until the launch.
    rt::com_ptr<xaml::IWindow> Window;
};
