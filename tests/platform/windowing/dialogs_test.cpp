// The dialog backend: default answers, scripted answers, the file-open result
// format and the folder browser with its callback.
#include "win32/dialog_script.h"
#include "win32/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace win32;
using namespace std::string_literals;

namespace {

TEST(Dialogs, WithoutAPresenterMessageBoxesTakeTheDefaultButton) {
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
    };
    // With no backend installed, the default button answers: the first one unless MB_DEFBUTTON2 or
    // MB_DEFBUTTON3 picks the second or third; an icon flag changes nothing.
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.answer) << c.type;
}

TEST(Dialogs, WithoutAPresenterFileAndFolderDialogsAreCancelled) {
    char16_t buffer[100] = {u'x'};
    OPENFILENAMEW ofn{};
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = 100;
    // Without a backend, the open dialog reports cancel and the folder browser returns no item.
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    BROWSEINFOW info{};
    EXPECT_EQ(SHBrowseForFolderW(&info), nullptr);
}

TEST(Dialogs, ScriptedMessageBoxAnswersAndRecordsWhatWasAsked) {
    auto script = std::make_shared<ScriptedDialogBackend>();
    // The script stays installed while installed is in scope; queued answers are used up one per
    // call, in order.
    ScopedDialogBackend installed(script);
    script->AnswerMessageBox(IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, u"Are you sure?", u"Harrowmere", MB_YESNO | MB_DEFBUTTON2),
              IDYES);
    // The script is used up: the default button answers.
    EXPECT_EQ(MessageBoxW(nullptr, u"Harrowmere is already running.", nullptr, MB_OK), IDOK);
    // Every call is recorded, including the one answered by the default button after the script
    // ran out.
    const auto asked = script->MessageBoxes();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, u"Are you sure?");
    EXPECT_EQ(asked[0].caption, u"Harrowmere");
    EXPECT_EQ(asked[0].type, MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ(asked[1].caption, u"Error"); // the system's default caption
}

// The file-open call as the Open command makes it.
struct OpenCall {
    // The storage is always 10000 units, and nMaxFile may be set smaller to test the size check.
    char16_t file[10000] = {};
    OPENFILENAMEW ofn{};
    OpenCall(DWORD size = 10000) {
        // The filter is pairs of NUL-terminated strings ending with an empty one; the backend
        // reports it as one (display, pattern) pair.
        ofn.lpstrFilter = u"*.torrent\0*.torrent\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = size;
        ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    }
};

TEST(Dialogs, OpenFileGivesASinglePathWhole) {
    auto script = std::make_shared<ScriptedDialogBackend>();
    ScopedDialogBackend installed(script);
    script->AnswerOpenFile(std::vector<std::u16string>{u"/home/u/in/a.torrent"});
    OpenCall call;
    ASSERT_TRUE(GetOpenFileNameW(&call.ofn));
    EXPECT_EQ(std::u16string(call.file), u"/home/u/in/a.torrent");
    // For a single file, nFileOffset points past the last '/', so the unit before it is a slash,
    // not NUL; this is how a caller tells one file from several.
    EXPECT_NE(call.file[call.ofn.nFileOffset - 1], u'\0');
    EXPECT_EQ(std::u16string(call.file + call.ofn.nFileOffset), u"a.torrent");
    // nFileExtension indexes the text after the final dot of the name.
    EXPECT_EQ(std::u16string(call.file + call.ofn.nFileExtension), u"torrent");

    const auto asked = script->OpenFileDialogs();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].filters.size(), 1u);
    EXPECT_EQ(asked[0].filters[0].first, u"*.torrent");
    EXPECT_EQ(asked[0].filters[0].second, u"*.torrent");
    EXPECT_TRUE(asked[0].allowMultiple);
    // 0x81A00 is the bitwise OR of the four flags set in OpenCall, recorded unchanged.
    EXPECT_EQ(asked[0].flags, 0x81A00u);
}

TEST(Dialogs, OpenFileGivesSeveralFilesAsFolderThenNames) {
    auto script = std::make_shared<ScriptedDialogBackend>();
    ScopedDialogBackend installed(script);
    script->AnswerOpenFile(
        std::vector<std::u16string>{u"/in/a.torrent", u"/in/b.torrent", u"/in/c d.torrent"});
    OpenCall call;
    ASSERT_TRUE(GetOpenFileNameW(&call.ofn));
    // Several files come as the shared folder, then each name, every part NUL-terminated, with an
    // extra NUL closing the list; offset 4 is just past "/in" and its NUL.
    const std::u16string expected = u"/in\0a.torrent\0b.torrent\0c d.torrent\0\0"s;
    EXPECT_EQ(std::u16string(call.file, expected.size()), expected);
    EXPECT_EQ(call.ofn.nFileOffset, 4);
    // A NUL before nFileOffset marks a multiple selection.
    EXPECT_EQ(call.file[call.ofn.nFileOffset - 1], u'\0');
}

TEST(Dialogs, OpenFileFailsWhenTheChoiceDoesNotFitOrIsCancelled) {
    auto script = std::make_shared<ScriptedDialogBackend>();
    ScopedDialogBackend installed(script);
    script->AnswerOpenFile(std::vector<std::u16string>{u"/in/a.torrent"});
    script->AnswerOpenFile(std::vector<std::u16string>{u"/in/a.torrent", u"/in/b.torrent"});
    script->AnswerOpenFile(std::vector<std::u16string>{u"/in/a.torrent", u"/other/b.torrent"});
    script->AnswerOpenFile(std::nullopt);
    // Each OpenCall below meets the next queued answer. "/in/a.torrent" plus NUL is 14 units and
    // does not fit 10. The two /in files fit. Files from different folders cannot take the
    // folder-then-names form and fail. nullopt is a cancel.
    OpenCall small(10);
    EXPECT_FALSE(GetOpenFileNameW(&small.ofn));
    OpenCall exact(27); // "/in" NUL "a.torrent" NUL "b.torrent" NUL NUL is 26
    EXPECT_TRUE(GetOpenFileNameW(&exact.ofn));
    OpenCall mixed;
    EXPECT_FALSE(GetOpenFileNameW(&mixed.ofn));
    OpenCall cancelled;
    EXPECT_FALSE(GetOpenFileNameW(&cancelled.ofn));
}

int SelectInitialFolder(HWND hwnd, UINT message, LPARAM, LPARAM data) {
    // The parsed item arrives as data; wParam FALSE tells BFFM_SETSELECTIONW that the value is an
    // item list, not a path string.
    if (message == BFFM_INITIALIZED && data)
        SendMessageW(hwnd, BFFM_SETSELECTIONW, FALSE, data);
    return 0;
}

// The folder picker as the settings page uses it.
bool PickFolder(const std::u16string& initial, char16_t (&out)[MAX_PATH]) {
    IShellFolder* raw = nullptr;
    if (SHGetDesktopFolder(&raw) != 0 || !raw)
        return false;
    ShellFolderPtr desktop(raw);
    BROWSEINFOW info{};
    info.lpszTitle = u"Pick a Torrent directory:";
    info.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    info.lpfn = &SelectInitialFolder;
    PIDLIST_RELATIVE item = nullptr;
    // ParseDisplayName takes a writable buffer, so the path is copied first.
    std::u16string copy = initial;
    // An empty or unparsable path leaves lParam zero, so the callback selects nothing and the
    // dialog opens on its default place.
    if (!copy.empty() &&
        desktop->ParseDisplayName(nullptr, nullptr, copy.data(), nullptr, &item, nullptr) == 0)
        info.lParam = reinterpret_cast<LPARAM>(item);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    // item is freed only after the dialog returns, because the callback reads it while the dialog
    // initializes.
    CoTaskMemFree(item);
    if (!chosen)
        return false;
    // The chosen item is turned into a path before it is freed; out must hold MAX_PATH units.
    SHGetPathFromIDListW(chosen, out);
    CoTaskMemFree(chosen);
    return true;
}

TEST(Dialogs, FolderBrowserOpensOnTheFolderTheCallbackSelects) {
    const auto temp = std::filesystem::temp_directory_path();
    const std::u16string initial = temp.u16string();
    auto script = std::make_shared<ScriptedDialogBackend>();
    ScopedDialogBackend installed(script);
    // These are three answers for three PickFolder calls: a fixed path, an empty answer that
    // accepts what the callback selected, and a cancel.
    script->AnswerFolderBrowser(u"/srv/torrents");
    script->AnswerFolderBrowser(u""); // confirm what the dialog opened on
    script->AnswerFolderBrowser(std::nullopt);

    char16_t out[MAX_PATH] = {};
    ASSERT_TRUE(PickFolder(initial, out));
    EXPECT_EQ(std::u16string(out), u"/srv/torrents");
    ASSERT_TRUE(PickFolder(initial, out));
    // The empty answer yields the initial folder, which shows that the callback's selection
    // reached the dialog.
    EXPECT_EQ(std::u16string(out), initial);
    EXPECT_FALSE(PickFolder(u"", out));

    const auto asked = script->FolderBrowsers();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].title, u"Pick a Torrent directory:");
    // 0x50 is BIF_EDITBOX combined with BIF_NEWDIALOGSTYLE, as set in PickFolder.
    EXPECT_EQ(asked[0].flags, 0x50u);
    EXPECT_EQ(asked[0].initialSelection, initial);
    EXPECT_NE(asked[0].dialog, nullptr);
    EXPECT_EQ(asked[2].initialSelection, u""); // no initial folder: default place
}

TEST(Dialogs, DesktopFolderParsesOnlyExistingAbsolutePaths) {
    IShellFolder* raw = nullptr;
    ASSERT_EQ(SHGetDesktopFolder(&raw), 0);
    ShellFolderPtr desktop(raw);
    std::u16string missing = u"/no/such/folder/here";
    std::u16string relative = u"relative/path";
    // item starts non-null, so the check below shows that a failed parse resets it to nullptr.
    PIDLIST_RELATIVE item = reinterpret_cast<PIDLIST_RELATIVE>(1);
    EXPECT_NE(desktop->ParseDisplayName(nullptr, nullptr, missing.data(), nullptr, &item, nullptr),
              0);
    EXPECT_EQ(item, nullptr);
    EXPECT_NE(desktop->ParseDisplayName(nullptr, nullptr, relative.data(), nullptr, &item, nullptr),
              0);
    std::u16string root = u"/tmp/";
    ASSERT_EQ(desktop->ParseDisplayName(nullptr, nullptr, root.data(), nullptr, &item, nullptr), 0);
    char16_t out[MAX_PATH] = {u'x'};
    EXPECT_TRUE(SHGetPathFromIDListW(item, out));
    // The trailing slash of "/tmp/" is dropped in the stored path.
    EXPECT_EQ(std::u16string(out), u"/tmp");
    CoTaskMemFree(item);
    // A null item fails, and out is left as an empty string.
    EXPECT_FALSE(SHGetPathFromIDListW(nullptr, out));
    EXPECT_EQ(out[0], u'\0');
}

TEST(Dialogs, PathsTooLongForTheOutputBufferAreRefused) {
    auto script = std::make_shared<ScriptedDialogBackend>();
    ScopedDialogBackend installed(script);
    // The path is MAX_PATH + 1 units plus a terminator, so it cannot fit a MAX_PATH buffer.
    script->AnswerFolderBrowser(u"/" + std::u16string(MAX_PATH, u'a'));
    BROWSEINFOW info{};
    // The browser accepts the long path; only copying it into the fixed buffer fails.
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    ASSERT_NE(chosen, nullptr);
    char16_t out[MAX_PATH];
    EXPECT_FALSE(SHGetPathFromIDListW(chosen, out));
    // Failure leaves out empty, not holding a truncated path.
    EXPECT_EQ(out[0], u'\0');
    CoTaskMemFree(chosen);
}

} // namespace
