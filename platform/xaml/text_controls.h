// Text: TextBlock (shown text) and TextBox (edited text with a placeholder and
// TextChanged).
#pragma once

#include "xaml/control.h"
#include "xaml/interface_macros.h"

namespace xaml {

XAML_INTERFACE(ITextBlock, "C42C9F0D-300B-40F0-9293-5B0219546DC6",
               "Microsoft.UI.Xaml.Controls.ITextBlock")

class TextBlock final : public rt::composes<TextBlock, FrameworkElement, ITextBlock> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.TextBlock";
    // TextBlock's Text has no change event; the type registry names Text as TextBlock's content
    // property.
    XAML_PROPERTY(rt::hstring, Text)
};

// Declared by name only, without an interface ID.
XAML_NAMED_INTERFACE(ITextChangedEventArgs, "Microsoft.UI.Xaml.Controls.ITextChangedEventArgs")

class TextChangedEventArgs final
    : public rt::composes<TextChangedEventArgs, RoutedEventArgs, ITextChangedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.TextChangedEventArgs";
    // Passes the source through composes to the RoutedEventArgs base.
    explicit TextChangedEventArgs(rt::com_ptr<rt::IInspectable> source)
        : composes(std::move(source)) {}
};

using TextChangedEventHandler =
    rt::delegate<rt::com_ptr<rt::IInspectable>, rt::com_ptr<TextChangedEventArgs>>;

XAML_INTERFACE(ITextBox, "5D14398A-FEAD-4A63-95CE-351F802CAA86",
               "Microsoft.UI.Xaml.Controls.ITextBox")

class TextBox final : public rt::composes<TextBox, Control, ITextBox> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Controls.TextBox";
    // Every change of Text (typed by the user through the presenter, or set by
    // code) raises TextChanged with the text box as sender.
    XAML_PROPERTY(rt::hstring, Text)
    XAML_PROPERTY(rt::hstring, PlaceholderText)

    rt::event_token TextChanged(const TextChangedEventHandler& handler) {
        // Returns the token that the other overload takes to remove this handler.
        return textChanged_.add(handler);
    }
    // Drops the handler registered under the token; it is noexcept.
    void TextChanged(rt::event_token token) noexcept { textChanged_.remove(token); }

  protected:
    // Runs the Control base first, then raises TextChanged when the property is Text.
    void OnPropertyValueChanged(const DependencyProperty& property,
                                const rt::com_ptr<rt::IInspectable>& oldValue,
                                const rt::com_ptr<rt::IInspectable>& newValue) override;

  private:
    // Holds the TextChanged handlers; only OnPropertyValueChanged invokes them.
    rt::event<TextChangedEventHandler> textChanged_;
};

} // namespace xaml
