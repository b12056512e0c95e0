// RangeBase (a value within [Minimum, Maximum]) and ProgressBar.
#pragma once

#include "xaml/control.h"

namespace xaml {

struct IRangeBase : rt::IInspectable {
    static constexpr rt::guid iid{"B99EA825-0CFD-477E-A8F8-99868477B006"};
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.Controls.Primitives.IRangeBase";

  protected:
    ~IRangeBase() = default;
};

class RangeBase : public rt::composes<RangeBase, Control, IRangeBase> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.Primitives.RangeBase";
    XAML_PROPERTY(double, Minimum)
    XAML_PROPERTY(double, Maximum)
    XAML_PROPERTY(double, Value)
};

struct IProgressBar : rt::IInspectable {
    static constexpr rt::guid iid{"28785E18-AAF7-43EF-853C-900D0F180CA8"};
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.Controls.IProgressBar";

  protected:
    ~IProgressBar() = default;
};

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
