/*
 * Runs each dialog request on the GUI thread as an application-modal Qt dialog parented to the
 * request's owner, translating between Windows terms and Qt's. The message-box type bits pick the
 * buttons, the icon and the default, and the clicked button maps back to a Windows answer id. File
 * and folder choices come back as UTF-16 paths, with nothing for a cancelled dialog.
 */
#include "qt/dialog_backend.h"

#include "qt/gui_thread.h"
#include "qt/qt_text.h"
#include "qt/window_registry.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace qt {

namespace {

// Pairs a Qt button with the Windows answer id returned when it is clicked.
struct ButtonChoice {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<ButtonChoice> ButtonsOf(win32::UINT type) {
    // Only the button-type bits count; any button type not listed here shows a single OK.
    switch (type & win32::MB_TYPEMASK) {
    case win32::MB_OKCANCEL:
        return {{QMessageBox::Ok, win32::IDOK}, {QMessageBox::Cancel, win32::IDCANCEL}};
    case win32::MB_YESNOCANCEL:
        return {{QMessageBox::Yes, win32::IDYES},
                {QMessageBox::No, win32::IDNO},
                {QMessageBox::Cancel, win32::IDCANCEL}};
    case win32::MB_YESNO:
        return {{QMessageBox::Yes, win32::IDYES}, {QMessageBox::No, win32::IDNO}};
    default:
        return {{QMessageBox::Ok, win32::IDOK}};
    }
}

QMessageBox::Icon IconOf(win32::UINT type) {
    // Only the icon bits count; any other icon value shows no icon.
    switch (type & win32::MB_ICONMASK) {
    case win32::MB_ICONERROR:
        return QMessageBox::Critical;
    case win32::MB_ICONQUESTION:
        return QMessageBox::Question;
    case win32::MB_ICONWARNING:
        return QMessageBox::Warning;
    case win32::MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int RunMessageBox(const win32::MessageBoxRequest& request) {
    QMessageBox box(IconOf(request.type), ToQString(request.caption), ToQString(request.text),
                    QMessageBox::NoButton, DialogParent(request.owner));
    const auto choices = ButtonsOf(request.type);
    std::size_t defaultIndex = 0;
    // The default-button bits pick an index, and an index past the last button falls back to the
    // first: MB_YESNO with MB_DEFBUTTON3 asks for index 2 of two buttons and gets Yes.
    if ((request.type & win32::MB_DEFMASK) == win32::MB_DEFBUTTON2)
        defaultIndex = 1;
    else if ((request.type & win32::MB_DEFMASK) == win32::MB_DEFBUTTON3)
        defaultIndex = 2;
    if (defaultIndex >= choices.size())
        defaultIndex = 0;
    QAbstractButton* escape = nullptr;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        QPushButton* button = box.addButton(choices[i].button);
        if (i == defaultIndex)
            box.setDefaultButton(button);
        // Escape means Cancel when there is one, or the lone OK of a one-button box.
        if (choices[i].button == QMessageBox::Cancel ||
            (choices.size() == 1 && choices[i].button == QMessageBox::Ok))
            escape = button;
    }
    // A yes/no question has no way out but its two answers (as on Windows).
    box.setEscapeButton(escape);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // A button that matches no choice, as when none was clicked, gives the type's default answer.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& choice : choices)
        if (choice.button == clicked)
            return choice.answer;
    return win32::DefaultMessageBoxAnswer(request.type);
}

QString FilterText(const win32::OpenFileRequest& request) {
    QStringList filters;
    for (const auto& [display, patterns] : request.filters) {
        QString list = ToQString(patterns);
        list.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Semicolon-separated patterns become Qt's space-separated form: "Text" with "*.txt;*.md"
        // gives "Text (*.txt *.md)", and the filters are joined by ";;".
        filters << QStringLiteral("%1 (%2)").arg(ToQString(display), list);
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace

int QtDialogBackend::ShowMessageBox(const win32::MessageBoxRequest& request) {
    // Starts as the type's default answer, which is what is returned should the lambda not run.
    int answer = win32::DefaultMessageBoxAnswer(request.type);
    RunOnGuiThread([&] { answer = RunMessageBox(request); });
    return answer;
}

std::optional<std::vector<std::u16string>>
QtDialogBackend::ShowOpenFile(const win32::OpenFileRequest& request) {
    std::optional<std::vector<std::u16string>> result;
    RunOnGuiThread([&] {
        QFileDialog dialog(DialogParent(request.owner), ToQString(request.title),
                           ToQString(request.initialFolder), FilterText(request));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
        const QStringList filters = dialog.nameFilters();
        // The request's index counts from 0 into the filters built by FilterText; an index out of
        // range leaves the filter to Qt's own choice.
        if (request.filterIndex < static_cast<std::size_t>(filters.size()))
            dialog.selectNameFilter(filters[static_cast<qsizetype>(request.filterIndex)]);
        dialog.setWindowModality(Qt::ApplicationModal);
        if (dialog.exec() != QDialog::Accepted)
            return;
        std::vector<std::u16string> paths;
        for (const QString& file : dialog.selectedFiles())
            paths.push_back(ToU16(file));
        // An accepted dialog with no files still returns nothing, so a result is never an empty
        // list.
        if (!paths.empty())
            result = std::move(paths);
    });
    return result;
}

std::optional<std::u16string>
QtDialogBackend::ShowFolderBrowser(const win32::FolderBrowseRequest& request) {
    std::optional<std::u16string> result;
    RunOnGuiThread([&] {
        QFileDialog dialog(DialogParent(request.owner), ToQString(request.title),
                           ToQString(request.initialSelection));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        dialog.setWindowModality(Qt::ApplicationModal);
        // Cancelling gives nothing; of several selected folders, only the first is returned.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        result = ToU16(dialog.selectedFiles().front());
    });
    return result;
}

} // namespace qt
