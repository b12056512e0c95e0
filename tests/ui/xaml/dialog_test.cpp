/*
 * Checks ContentDialog's rule of one open dialog at a time (OpenDialog names it), the show
 * operation that ShowAsync returns, and its buttons. The operation stays Started until a button
 * press or Hide closes the dialog, and then it completes with the button's result. A primary click
 * handler can cancel the close through its args, and a handler that throws still lets the dialog
 * close.
 */
#include "xaml/xaml.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentDialog, OnlyOneDialogIsOpenAtATime) {
    auto first = rt::make_self<xaml::ContentDialog>();
    auto second = rt::make_self<xaml::ContentDialog>();
    auto showing = first->ShowAsync();
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(xaml::ContentDialog::OpenDialog(), first);

    // The error code is checked, so a plain EXPECT_THROW is not enough; reaching FAIL means no
    // exception was thrown.
    try {
        second->ShowAsync();
        FAIL() << "a second dialog opened";
    } catch (const rt::hresult_error& error) {
        EXPECT_EQ(error.code(), xaml::E_DIALOG_ALREADY_OPEN);
    }
    // Showing a dialog that is already open throws as well.
    EXPECT_THROW(first->ShowAsync(), rt::hresult_error) << "the open one cannot open twice";
    EXPECT_FALSE(second->IsOpen());
    EXPECT_TRUE(first->IsOpen()) << "the open dialog stays as it is";
    EXPECT_EQ(showing->Status(), xaml::AsyncStatus::Started);

    // The secondary press closes the dialog and completes the pending operation with Secondary.
    first->PressSecondaryButton();
    EXPECT_FALSE(first->IsOpen());
    EXPECT_EQ(showing->Status(), xaml::AsyncStatus::Completed);
    EXPECT_EQ(showing->GetResults(), xaml::ContentDialogResult::Secondary);

    // Once the first dialog has closed, the second can open. Hide closes it and clears OpenDialog.
    EXPECT_NO_THROW(second->ShowAsync()) << "once closed, another may open";
    second->Hide();
    EXPECT_FALSE(xaml::ContentDialog::OpenDialog());
}

TEST(ContentDialog, PrimaryButtonRaisesItsEventAndCanBeCancelled) {
    auto dialog = rt::make_self<xaml::ContentDialog>();
    dialog->PrimaryButtonText(u"OK");
    int clicks = 0;
    bool cancel = true;
    dialog->PrimaryButtonClick(xaml::ContentDialogButtonClickEventHandler(
        [&](const rt::com_ptr<xaml::ContentDialog>& sender,
            const rt::com_ptr<xaml::ContentDialogButtonClickEventArgs>& args) {
            EXPECT_EQ(sender, dialog);
            ++clicks;
            args->Cancel(cancel);
        }));
    // The Completed handler is attached after ShowAsync. It still runs because the operation has
    // not completed yet.
    auto showing = dialog->ShowAsync();
    xaml::ContentDialogResult completedWith = xaml::ContentDialogResult::None;
    showing->Completed(xaml::ContentDialogShowCompletedHandler(
        [&](const rt::com_ptr<xaml::ContentDialogShowOperation>& operation, xaml::AsyncStatus) {
            completedWith = operation->GetResults();
        }));

    // With cancel set to true, the handler keeps the dialog open. The next press with cancel false
    // closes it, and Completed reports Primary.
    dialog->PressPrimaryButton();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(dialog->IsOpen()) << "a cancelled click keeps the dialog open";
    cancel = false;
    dialog->PressPrimaryButton();
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(completedWith, xaml::ContentDialogResult::Primary);
    // A press on a closed dialog does not raise PrimaryButtonClick.
    dialog->PressPrimaryButton();
    EXPECT_EQ(clicks, 2) << "a closed dialog's buttons do nothing";
}

TEST(ContentDialog, AFailingButtonHandlerStillClosesTheDialog) {
    auto dialog = rt::make_self<xaml::ContentDialog>();
    dialog->PrimaryButtonClick(xaml::ContentDialogButtonClickEventHandler(
        [](const auto&, const auto&) { throw rt::hresult_error(rt::E_FAIL); }));
    dialog->ShowAsync();
    // The handler's E_FAIL does not leave PressPrimaryButton, and the dialog still closes.
    EXPECT_NO_THROW(dialog->PressPrimaryButton());
    EXPECT_FALSE(dialog->IsOpen());
}

} // namespace
