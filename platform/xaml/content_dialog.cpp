/*
 * Runs a dialog's show operation and enforces the rule of one open dialog through a weak slot
 * shared by the whole process. ShowAsync fills the slot and creates a new operation. A button
 * press raises its handlers, and unless a handler cancels, Close clears the operation and the
 * slot, notifies the presenter, and only then completes the operation.
 */
#include "xaml/content_dialog.h"

#include "xaml/presenter.h"

namespace xaml {

namespace {
rt::weak_ref<ContentDialog>& OpenDialogSlot() {
    // Weak, so a dialog destroyed while open frees the slot.
    static rt::weak_ref<ContentDialog> open;
    return open;
}
} // namespace

ContentDialogResult ContentDialogShowOperation::GetResults() const {
    if (status_ != AsyncStatus::Completed)
        rt::throw_hresult(rt::E_ILLEGAL_METHOD_CALL);
    return result_;
}

void ContentDialogShowOperation::Completed(const ContentDialogShowCompletedHandler& handler) {
    completed_ = handler;
    // Replaces any earlier handler; an operation that has already finished calls the handler at
    // once with its status.
    if (status_ != AsyncStatus::Started && completed_)
        (void)completed_.invoke(get_strong(), status_);
}

void ContentDialogShowOperation::Complete(ContentDialogResult result) {
    // Completes at most once; later calls do nothing.
    if (status_ != AsyncStatus::Started)
        return;
    result_ = result;
    status_ = AsyncStatus::Completed;
    if (completed_)
        (void)completed_.invoke(get_strong(), status_);
}

rt::com_ptr<ContentDialog> ContentDialog::OpenDialog() {
    return OpenDialogSlot().get();
}

rt::com_ptr<ContentDialogShowOperation> ContentDialog::ShowAsync() {
    if (OpenDialog())
        rt::throw_hresult(E_DIALOG_ALREADY_OPEN,
                          u"Only a single ContentDialog can be open at any time.");
    operation_ = rt::make_self<ContentDialogShowOperation>();
    OpenDialogSlot() = rt::weak_ref<ContentDialog>(get_strong());
    ApplyTemplate();
    NotifyPresenter([&](Presenter& p) { p.OnDialogShown(*this); });
    return operation_;
}

void ContentDialog::Hide() {
    Close(ContentDialogResult::None);
}

void ContentDialog::Close(ContentDialogResult result) {
    if (!operation_)
        return;
    auto keepAlive = get_strong();
    // Cleared before the presenter and the completion handler run, so IsOpen is false, a nested
    // Close returns early, and a handler can call ShowAsync again.
    auto operation = std::move(operation_);
    operation_ = nullptr;
    // Clears the slot only if it still names this dialog.
    if (OpenDialog().get() == this)
        OpenDialogSlot() = rt::weak_ref<ContentDialog>();
    NotifyPresenter([&](Presenter& p) { p.OnDialogHidden(*this); });
    operation->Complete(result);
}

void ContentDialog::Press(rt::event<ContentDialogButtonClickEventHandler>* event,
                          ContentDialogResult result) {
    if (!operation_)
        return;
    rt::com_ptr<ContentDialog> self = get_strong();
    if (event) {
        auto args = rt::make_self<ContentDialogButtonClickEventArgs>();
        try {
            (*event)(self, args);
        } catch (...) {
            // A failing handler's result goes to the platform, which drops it.
        }
        // Checked even after a handler threw, so a Cancel set before the throw still keeps the
        // dialog open.
        if (args->Cancel())
            return;
    }
    Close(result);
}

void ContentDialog::PressPrimaryButton() {
    Press(&primaryClick_, ContentDialogResult::Primary);
}
void ContentDialog::PressSecondaryButton() {
    Press(&secondaryClick_, ContentDialogResult::Secondary);
}
void ContentDialog::PressCloseButton() {
    // The close button raises no event, so nothing can cancel it.
    Press(nullptr, ContentDialogResult::None);
}

} // namespace xaml
