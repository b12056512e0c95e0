/*
 * Keeps per-kind queues of scripted answers and per-kind lists of every request seen, all guarded
 * by one mutex. Each Answer call appends one answer to the back of its kind's queue. Each Show
 * call first records its request, then takes the answer at the front of that queue. When the queue
 * is empty it falls back to the base DialogBackend, which answers with the default button or a
 * cancel. The record accessors return copies, so a test can inspect them while dialogs keep being
 * shown.
 */
#include "win32/dialog_script.h"

namespace win32 {

void ScriptedDialogBackend::AnswerMessageBox(int answer) {
    std::lock_guard lock(mutex_);
    messageBoxAnswers_.push_back(answer);
}

void ScriptedDialogBackend::AnswerOpenFile(std::optional<std::vector<std::u16string>> paths) {
    std::lock_guard lock(mutex_);
    openFileAnswers_.push_back(std::move(paths));
}

void ScriptedDialogBackend::AnswerFolderBrowser(std::optional<std::u16string> folder) {
    std::lock_guard lock(mutex_);
    folderAnswers_.push_back(std::move(folder));
}

// Returns a copy taken under the lock rather than a reference into state that later dialogs keep
// changing.
std::vector<MessageBoxRequest> ScriptedDialogBackend::MessageBoxes() const {
    std::lock_guard lock(mutex_);
    return messageBoxes_;
}

std::vector<OpenFileRequest> ScriptedDialogBackend::OpenFileDialogs() const {
    std::lock_guard lock(mutex_);
    return openFiles_;
}

std::vector<FolderBrowseRequest> ScriptedDialogBackend::FolderBrowsers() const {
    std::lock_guard lock(mutex_);
    return folders_;
}

int ScriptedDialogBackend::ShowMessageBox(const MessageBoxRequest& request) {
    std::unique_lock lock(mutex_);
    // The request is recorded before the queue is checked, so dialogs answered by the default also
    // show up in MessageBoxes().
    messageBoxes_.push_back(request);
    if (messageBoxAnswers_.empty()) {
        // The lock is released before the base call, since the default answer needs none of this
        // object's state.
        lock.unlock();
        return DialogBackend::ShowMessageBox(request);
    }
    const int answer = messageBoxAnswers_.front();
    messageBoxAnswers_.pop_front();
    return answer;
}

std::optional<std::vector<std::u16string>>
ScriptedDialogBackend::ShowOpenFile(const OpenFileRequest& request) {
    std::unique_lock lock(mutex_);
    openFiles_.push_back(request);
    if (openFileAnswers_.empty()) {
        lock.unlock();
        return DialogBackend::ShowOpenFile(request);
    }
    // Whether this answer cancels is read before the value is moved out, because the front entry
    // is popped right after.
    const bool cancels = !openFileAnswers_.front().has_value();
    std::vector<std::u16string> paths;
    if (!cancels)
        paths = std::move(*openFileAnswers_.front());
    openFileAnswers_.pop_front();
    if (cancels)
        return std::nullopt;
    return paths;
}

std::optional<std::u16string>
ScriptedDialogBackend::ShowFolderBrowser(const FolderBrowseRequest& request) {
    std::unique_lock lock(mutex_);
    folders_.push_back(request);
    if (folderAnswers_.empty()) {
        lock.unlock();
        return DialogBackend::ShowFolderBrowser(request);
    }
    auto answer = std::move(folderAnswers_.front());
    folderAnswers_.pop_front();
    // An empty text means "confirm the opening selection". For example, if the callback selected
    // "/data" and the script queued u"", the result is "/data". If initialSelection is also empty,
    // the result stays empty, which SHBrowseForFolderW treats as a cancel.
    if (answer && answer->empty())
        answer = request.initialSelection;
    return answer;
}

} // namespace win32
