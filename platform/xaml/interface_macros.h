// Marker interfaces of the element model: an interface without methods of its
// own that gives a class its identifier in QueryInterface and GetIids.
//
//   XAML_INTERFACE(IGrid, "EB42988E-6CB5-5DD6-9E59-4C04E5CAEC6D",
//   "Microsoft.UI.Xaml.Controls.IGrid") XAML_NAMED_INTERFACE(IButton,
//   "Microsoft.UI.Xaml.Controls.IButton")  // identifier from the name
#pragma once

#include "rt/rt.h"

// Declares a marker interface with an explicit identifier string. The u"" prefix joins onto Name,
// so Name must be a plain string literal. The protected, non-virtual destructor forbids deleting
// an object through the interface.
#define XAML_INTERFACE(Interface, Guid, Name)                                                      \
    struct Interface : ::rt::IInspectable {                                                        \
        static constexpr ::rt::guid iid{Guid};                                                     \
        static constexpr std::u16string_view interface_name = u"" Name;                            \
                                                                                                   \
      protected:                                                                                   \
        ~Interface() = default;                                                                    \
    };

// The same as XAML_INTERFACE, but the identifier is computed at compile time from the name, so
// equal names give equal identifiers.
#define XAML_NAMED_INTERFACE(Interface, Name)                                                      \
    struct Interface : ::rt::IInspectable {                                                        \
        static constexpr ::rt::guid iid = ::rt::guid_from_name(Name);                              \
        static constexpr std::u16string_view interface_name = u"" Name;                            \
                                                                                                   \
      protected:                                                                                   \
        ~Interface() = default;                                                                    \
    };
