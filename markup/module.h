// The executable as an activation module: a host that loads it (the markup designer) asks for
// the activation factory of one of the program's runtime classes by its full class name. The
// five classes: "Harrowmere.MainWindow", "Harrowmere.Resizer", "Harrowmere.TorrentFileItem",
// "Harrowmere.TorrentItem", "Harrowmere.XamlMetaDataProvider". The program itself never asks:
// it makes its classes directly.
#pragma once

#include "rt/activation.h"
#include "win32/types.h"

#include <string_view>

namespace markup {

// A new factory of the class of exactly that name (case-sensitive, whole name), or null.
// Factories are not cached: each call makes a new one.
rt::com_ptr<rt::IActivationFactory> FindActivationFactory(std::u16string_view name);

// The factory of the class named by classId (null is the empty name) into *factory, which
// the caller then owns. An unknown name leaves *factory null and returns
// CLASS_E_CLASSNOTAVAILABLE with the name as the thread's error message; E_POINTER for a null
// out pointer; anything thrown on the way returns its code.
rt::HRESULT GetActivationFactoryByName(rt::HSTRING classId,
                                       rt::IActivationFactory** factory) noexcept;

} // namespace markup

// The module's exports, in the dynamic symbol table of the executable.
extern "C" {
// The lookup under the name activation hosts look for (GetActivationFactoryByName).
rt::HRESULT DllGetActivationFactory(rt::HSTRING classId, rt::IActivationFactory** factory);
// S_OK when the module could be unloaded (no object of the module's object model lives),
// S_FALSE otherwise.
rt::HRESULT VSDesignerCanUnloadNow();
// The module's entry point when a host loads it as a library: nothing to set up; TRUE.
win32::BOOL VSDesignerDllMain(win32::HINSTANCE instance, win32::DWORD reason, void* reserved);
}
