// RangeBase (a value within [Minimum, Maximum]) and ProgressBar.
#pragma once

#include "xaml/control.h"
#include "xaml/interface_macros.h"

namespace xaml {

XAML_INTERFACE(IRangeBase, "B99EA825-0CFD-477E-A8F8-99868477B006",
               "Microsoft.UI.Xaml.Controls.Primitives.IRangeBase")

class RangeBase : public rt::composes<RangeBase, Control, IRangeBase> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.Primitives.RangeBase";
    XAML_PROPERTY(double, Minimum)
    XAML_PROPERTY(double, Maximum)
    XAML_PROPERTY(double, Value)
};

XAML_INTERFACE(IProgressBar, "28785E18-AAF7-43EF-853C-900D0F180CA8",
               "Microsoft.UI.Xaml.Controls.IProgressBar")

class ProgressBar final : public rt::composes<ProgressBar, RangeBase, IProgressBar> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ProgressBar";
    // A progress bar runs from 0 to 100.
    ProgressBar() { Maximum(100.0); }
    XAML_PROPERTY(bool, IsIndeterminate)
    XAML_PROPERTY(bool, ShowPaused)
    XAML_PROPERTY(bool, ShowError)
    // Values the control's template reads; the presenter draws without them.
    rt::com_ptr<rt::IInspectable> TemplateSettings() const { return nullptr; }
};

} // namespace xaml
