// InfoBadge: the small count or icon that marks a navigation item (a NavigationViewItem's
// InfoBadge). Value -1 shows a dot, 0 and above the number.
#pragma once

#include "xaml/control.h"
#include "xaml/interface_macros.h"
#include "xaml/property_helpers.h"

namespace xaml {

XAML_NAMED_INTERFACE(IInfoBadge, "Microsoft.UI.Xaml.Controls.IInfoBadge")

class InfoBadge final : public rt::composes<InfoBadge, Control, IInfoBadge> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.InfoBadge";
    XAML_PROPERTY(std::int32_t, Value)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, IconSource)
};

} // namespace xaml
