#include "xaml/content_dialog.h"

#include "xaml/presenter.h"

namespace xaml {

namespace {
rt::weak_ref<ContentDialog>& OpenDialogSlot() {
    static rt::weak_ref<ContentDialog> open;
    return open;
}
} // namespace

ContentDialogResult ContentDialogShowOperation::GetResults() const {
    if (m_status != AsyncStatus::Completed)
        rt::throw_hresult(rt::E_ILLEGAL_METHOD_CALL);
    return m_result;
}

void ContentDialogShowOperation::Completed(const ContentDialogShowCompletedHandler& handler) {
    m_completed = handler;
    if (m_status != AsyncStatus::Started && m_completed)
        (void)m_completed.invoke(get_strong(), m_status);
}

void ContentDialogShowOperation::Complete(ContentDialogResult result) {
    if (m_status != AsyncStatus::Started)
        return;
    m_result = result;
    m_status = AsyncStatus::Completed;
    if (m_completed)
        (void)m_completed.invoke(get_strong(), m_status);
}

rt::com_ptr<ContentDialog> ContentDialog::OpenDialog() {
    return OpenDialogSlot().get();
}

rt::com_ptr<ContentDialogShowOperation> ContentDialog::ShowAsync() {
    if (OpenDialog())
        rt::throw_hresult(E_DIALOG_ALREADY_OPEN,
                          u"Only a single ContentDialog can be open at any time.");
    m_operation = rt::make_self<ContentDialogShowOperation>();
    OpenDialogSlot() = rt::weak_ref<ContentDialog>(get_strong());
    ApplyTemplate();
    NotifyPresenter([&](Presenter& p) { p.OnDialogShown(*this); });
    return m_operation;
}

void ContentDialog::Hide() {
    Close(ContentDialogResult::None);
}

void ContentDialog::Close(ContentDialogResult result) {
    if (!m_operation)
        return;
    auto keepAlive = get_strong();
    auto operation = std::move(m_operation);
    m_operation = nullptr;
    if (OpenDialog().get() == this)
        OpenDialogSlot() = rt::weak_ref<ContentDialog>();
    NotifyPresenter([&](Presenter& p) { p.OnDialogHidden(*this); });
    operation->Complete(result);
}

void ContentDialog::Press(rt::event<ContentDialogButtonClickEventHandler>* event,
                          ContentDialogResult result) {
    if (!m_operation)
        return;
    auto self = rt::com_ptr<ContentDialog>(get_strong());
    if (event) {
        auto args = rt::make_self<ContentDialogButtonClickEventArgs>();
        try {
            (*event)(self, args);
        } catch (...) {
            // A failing handler's result goes to the platform, which drops it.
        }
        if (args->Cancel())
            return;
    }
    Close(result);
}

void ContentDialog::PressPrimaryButton() {
    Press(&m_primaryClick, ContentDialogResult::Primary);
}
void ContentDialog::PressSecondaryButton() {
    Press(&m_secondaryClick, ContentDialogResult::Secondary);
}
void ContentDialog::PressCloseButton() {
    Press(nullptr, ContentDialogResult::None);
}

} // namespace xaml
