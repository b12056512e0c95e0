// ContentDialog: a modal dialog with a title, content and up to three buttons.
// One dialog is open at a time: ShowAsync while another is open fails and leaves
// the open one as it is. The presenter (or a test) presses its buttons.
#pragma once

#include "xaml/control.h"
#include "xaml/interface_macros.h"

namespace xaml {

enum class ContentDialogResult : std::int32_t { None = 0, Primary = 1, Secondary = 2 };
enum class AsyncStatus : std::int32_t { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

// What ShowAsync answers while another dialog is open.
inline constexpr rt::HRESULT E_DIALOG_ALREADY_OPEN = rt::hr(0x80000019);

class ContentDialog;

XAML_NAMED_INTERFACE(IContentDialogButtonClickEventArgs,
                     "Microsoft.UI.Xaml.Controls.IContentDialogButtonClickEventArgs")

class ContentDialogButtonClickEventArgs final
    : public rt::implements<ContentDialogButtonClickEventArgs, IContentDialogButtonClickEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ContentDialogButtonClickEventArgs";
    // A handler that sets Cancel keeps the dialog open.
    bool Cancel() const { return cancel_; }
    void Cancel(bool value) { cancel_ = value; }

  private:
    bool cancel_ = false;
};

using ContentDialogButtonClickEventHandler =
    rt::TypedEventHandler<rt::com_ptr<ContentDialog>,
                          rt::com_ptr<ContentDialogButtonClickEventArgs>>;

struct IContentDialogShowOperation : rt::IInspectable {
    static constexpr rt::guid iid =
        rt::guid_from_name("Windows.Foundation.IAsyncOperation`1<ContentDialogResult>");
    static constexpr std::u16string_view interface_name =
        u"Windows.Foundation.IAsyncOperation`1<Microsoft.UI.Xaml.Controls.ContentDialogResult>";

  protected:
    ~IContentDialogShowOperation() = default;
};

class ContentDialogShowOperation;
using ContentDialogShowCompletedHandler =
    rt::delegate<rt::com_ptr<ContentDialogShowOperation>, AsyncStatus>;

// The running ShowAsync: completes with the button that closed the dialog.
class ContentDialogShowOperation final
    : public rt::implements<ContentDialogShowOperation, IContentDialogShowOperation> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Windows.Foundation.IAsyncOperation`1<Microsoft.UI.Xaml.Controls.ContentDialogResult>";
    AsyncStatus Status() const { return status_; }
    // The result once completed; E_ILLEGAL_METHOD_CALL before.
    ContentDialogResult GetResults() const;
    // Called once the operation completes (at once when it already has).
    void Completed(const ContentDialogShowCompletedHandler& handler);
    void Complete(ContentDialogResult result);

  private:
    AsyncStatus status_ = AsyncStatus::Started;
    ContentDialogResult result_ = ContentDialogResult::None;
    ContentDialogShowCompletedHandler completed_;
};

XAML_INTERFACE(IContentDialog, "F7BFCFED-1036-4AB6-B68E-CB07283EB217",
               "Microsoft.UI.Xaml.Controls.IContentDialog")

class ContentDialog final : public rt::composes<ContentDialog, ContentControl, IContentDialog> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ContentDialog";
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, Title)
    XAML_PROPERTY(rt::hstring, PrimaryButtonText)
    XAML_PROPERTY(rt::hstring, SecondaryButtonText)
    XAML_PROPERTY(rt::hstring, CloseButtonText)

    rt::event_token PrimaryButtonClick(const ContentDialogButtonClickEventHandler& handler) {
        return primaryClick_.add(handler);
    }
    void PrimaryButtonClick(rt::event_token token) noexcept { primaryClick_.remove(token); }
    rt::event_token SecondaryButtonClick(const ContentDialogButtonClickEventHandler& handler) {
        return secondaryClick_.add(handler);
    }
    void SecondaryButtonClick(rt::event_token token) noexcept { secondaryClick_.remove(token); }

    // Opens the dialog. Fails with E_DIALOG_ALREADY_OPEN while any dialog is open.
    rt::com_ptr<ContentDialogShowOperation> ShowAsync();
    // Closes the dialog with no result.
    void Hide();
    bool IsOpen() const { return static_cast<bool>(operation_); }
    // The open dialog, or null.
    static rt::com_ptr<ContentDialog> OpenDialog();

    // The user pressed a button (presenter, tests). The primary and secondary
    // buttons raise their Click events first; a handler's Cancel keeps the
    // dialog open.
    void PressPrimaryButton();
    void PressSecondaryButton();
    void PressCloseButton();

  private:
    void Press(rt::event<ContentDialogButtonClickEventHandler>* event, ContentDialogResult result);
    void Close(ContentDialogResult result);

    rt::com_ptr<ContentDialogShowOperation> operation_;
    rt::event<ContentDialogButtonClickEventHandler> primaryClick_;
    rt::event<ContentDialogButtonClickEventHandler> secondaryClick_;
};

} // namespace xaml

template <> struct rt::type_name<xaml::ContentDialogResult> {
    static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.Controls.ContentDialogResult";
};
