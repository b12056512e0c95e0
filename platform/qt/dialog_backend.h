// Message boxes, the file-open dialog and the folder browser as Qt dialogs,
// modal over the program's window, with the answers of the Windows calls.
#pragma once

#include "win32/dialogs.h"

namespace qt {

class QtDialogBackend final : public win32::DialogBackend {
  public:
    int ShowMessageBox(const win32::MessageBoxRequest& request) override;
    std::optional<std::vector<std::u16string>>
    ShowOpenFile(const win32::OpenFileRequest& request) override;
    std::optional<std::u16string>
    ShowFolderBrowser(const win32::FolderBrowseRequest& request) override;
};

} // namespace qt
