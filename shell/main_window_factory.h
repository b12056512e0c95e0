// What the markup glue needs of the main window class besides its interface
// (core/main_window_interface.h): the class name, `IMainWindowStatics` (which the window's
// activation factory answers), MainWindowText (the captions' texts), and MakeMainWindowFactory,
// the one way the glue (the type table, the activation lookup) makes the window's factory
// without depending on the window's header.
#pragma once

#include "core/main_window_interface.h"

#include "rt/activation.h"

#include <cstdint>
#include <string_view>

inline constexpr std::u16string_view kMainWindowClassName = u"Harrowmere.MainWindow";

// Answered by the window's activation factory.
struct IMainWindowStatics : rt::IInspectable {
    static constexpr std::u16string_view interface_name = u"Harrowmere.IMainWindowStatics";
    static constexpr rt::guid iid = rt::guid_from_name("Harrowmere.IMainWindowStatics");

    // The UI text of that id (empty for an unknown id).
    virtual rt::hstring txt(std::int32_t id) = 0;

  protected:
    ~IMainWindowStatics() = default;
};

// The UI text of an id in the language in force, as the window's txt answers it: ids 0 to 53;
// a negative id or one above 53 gives the empty text.
rt::hstring MainWindowText(std::int32_t id);

// A new activation factory of "Harrowmere.MainWindow" (IActivationFactory and
// IMainWindowStatics).
rt::com_ptr<rt::IActivationFactory> MakeMainWindowFactory();
