/*
 * Tests BrowseForFolder through a scripted dialog backend installed for each test. The backend
 * records every folder-browser request and answers it with the reply set before the call: a path,
 * an empty string to confirm the initial folder, or nullopt for cancel. The fixture makes a
 * sandbox with a "chosen" subfolder and presets the output buffer with marks, so a test can see
 * whether the call wrote to it.
 */
#include "core/folder_picker.h"

#include "support/sandbox_folder.h"
#include "support/text.h"
#include "win32/dialog_script.h"
#include "win32/dialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

using testsupport::WidePath;

class FolderPicker : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root / "chosen");
        // Every slot but the last becomes '?', and the last is a NUL, so Out() reads MAX_PATH - 1
        // marks until BrowseForFolder writes a path.
        out.fill(u'?');
        out.back() = u'\0';
    }

    std::u16string Out() const { return std::u16string(out.data()); }

    testsupport::SandboxFolder sandbox{"harrowmere-picker"};
    // This binds to the sandbox's path, which is safe only because sandbox is declared first and
    // so is constructed first.
    const fs::path& root = sandbox.Path();
    std::shared_ptr<win32::ScriptedDialogBackend> script =
        std::make_shared<win32::ScriptedDialogBackend>();
    // Declared after script, so the backend exists when it is installed, and it stays installed
    // for the whole test.
    win32::ScopedDialogBackend installed{script};
    std::array<char16_t, win32::MAX_PATH> out{};
};

} // namespace

TEST_F(FolderPicker, OpensOnAnExistingInitialFolderAndReturnsTheConfirmedOne) {
    const std::u16string initial = WidePath(root);
    script->AnswerFolderBrowser(std::u16string()); // confirm what the dialog opened on
    EXPECT_TRUE(BrowseForFolder(u"Pick a folder", initial.c_str(), out.data()));
    EXPECT_EQ(Out(), initial);

    const auto shown = script->FolderBrowsers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, u"Pick a folder");
    EXPECT_EQ(shown[0].initialSelection, initial);
    EXPECT_EQ(shown[0].flags, 0x50u);
    EXPECT_EQ(shown[0].owner, nullptr);
}

TEST_F(FolderPicker, ReturnsTheFolderTheUserPicked) {
    script->AnswerFolderBrowser(WidePath(root / "chosen"));
    EXPECT_TRUE(BrowseForFolder(u"t", WidePath(root).c_str(), out.data()));
    EXPECT_EQ(Out(), WidePath(root / "chosen"));
}

TEST_F(FolderPicker, CancelReturnsFalseAndLeavesTheBufferAlone) {
    script->AnswerFolderBrowser(std::nullopt);
    const std::u16string before = Out();
    EXPECT_FALSE(BrowseForFolder(u"t", WidePath(root).c_str(), out.data()));
    EXPECT_EQ(Out(), before);
    EXPECT_EQ(script->FolderBrowsers().size(), 1u);
}

// A confirmed folder whose path does not fit the buffer is no choice: the caller keeps the
// folder it had.
TEST_F(FolderPicker, ConfirmedFolderTooLongForTheBufferIsNoChoice) {
    fs::path deep = root;
    // Adds 40-character levels until the path is at least MAX_PATH + 20 characters, more than out
    // can hold with its NUL.
    while (deep.native().size() < win32::MAX_PATH + 20)
        deep /= std::string(40, 'd');
    fs::create_directories(deep);
    script->AnswerFolderBrowser(WidePath(deep));
    const std::u16string before = Out();
    EXPECT_FALSE(BrowseForFolder(u"t", WidePath(root).c_str(), out.data()));
    EXPECT_EQ(Out(), before);
}

TEST_F(FolderPicker, NoUsableInitialFolderOpensAtTheDefaultPlace) {
    const std::u16string missing = WidePath(root / "missing");
    const std::u16string tooLong = u"/" + std::u16string(1200, u'a');
    // A null pointer, an empty string, a folder that was never created, and a 1201-character path
    // each count as no usable initial folder.
    const char16_t* initials[] = {nullptr, u"", missing.c_str(), tooLong.c_str()};
    for (const char16_t* initial : initials) {
        script->AnswerFolderBrowser(std::nullopt);
        EXPECT_FALSE(BrowseForFolder(u"t", initial, out.data()));
    }
    const auto shown = script->FolderBrowsers();
    ASSERT_EQ(shown.size(), 4u);
    for (const auto& request : shown)
        EXPECT_TRUE(request.initialSelection.empty());
}

TEST(BrowseCallbackTest, IgnoresOtherMessagesAndMissingData) {
    // A selection change, and an initialization whose lParam is 0, both get 0 even with no dialog
    // window.
    EXPECT_EQ(BrowseCallback(nullptr, win32::BFFM_SELCHANGED, 0, 1234), 0);
    EXPECT_EQ(BrowseCallback(nullptr, win32::BFFM_INITIALIZED, 0, 0), 0);
}
