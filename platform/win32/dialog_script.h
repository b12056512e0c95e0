// A dialog backend that answers from a script and records every request: for tests
// of code that shows message boxes, file-open dialogs and the folder browser.
#pragma once

#include "win32/dialogs.h"

#include <deque>
#include <mutex>

namespace win32 {

class ScriptedDialogBackend : public DialogBackend {
  public:
    // Queue the next answers, one per dialog shown. When a kind's queue is empty
    // the default backend answers (default button, or cancel).
    void AnswerMessageBox(int answer);
    void AnswerOpenFile(std::optional<std::vector<std::u16string>> paths);
    // Nothing: cancel. An empty text: confirm the selection the dialog opened on.
    void AnswerFolderBrowser(std::optional<std::u16string> folder);

    std::vector<MessageBoxRequest> MessageBoxes() const;
    std::vector<OpenFileRequest> OpenFileDialogs() const;
    std::vector<FolderBrowseRequest> FolderBrowsers() const;

    int ShowMessageBox(const MessageBoxRequest& request) override;
    std::optional<std::vector<std::u16string>>
    ShowOpenFile(const OpenFileRequest& request) override;
    std::optional<std::u16string> ShowFolderBrowser(const FolderBrowseRequest& request) override;

  private:
    mutable std::mutex mutex_;
    std::deque<int> messageBoxAnswers_;
    std::deque<std::optional<std::vector<std::u16string>>> openFileAnswers_;
    std::deque<std::optional<std::u16string>> folderAnswers_;
    std::vector<MessageBoxRequest> messageBoxes_;
    std::vector<OpenFileRequest> openFiles_;
    std::vector<FolderBrowseRequest> folders_;
};

} // namespace win32
