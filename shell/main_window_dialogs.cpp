// The window's three content dialogs, used four ways (a magnet link, the TCP port, About, the
// notice before hiding to the notification area), the one handler of their OK button, the
// file-open command and the torrent-folder picker. Dialogs are shown without waiting: the
// opener records in dialogMode what the dialog is for, and only OK acts on it.
#include "shell/main_window.h"

#include "shell/window_host.h"

#include "core/folder_picker.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/torrents.h"
#include "core/ui_strings.h"
#include "win32/dialogs.h"
#include "win32/text.h"
#include "xaml/content_dialog.h"
#include "xaml/info_bar.h"
#include "xaml/text_controls.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

win32::ThreadOwned<bool> g_trayNoticeShown{"g_trayNoticeShown"};

namespace {

// The About text: fixed and not translated.
constexpr char16_t kAboutText[] = u"Harrowmere\r\n"
                                  u"Copyright \u00A9 2026 the Harrowmere developers\r\n"
                                  u"https://harrowmere.example";

// The port a confirmed port dialog stores when its text reads as no TCP port.
constexpr int kFallbackTcpPort = 7008;

// The file-open dialog's one filter, as display text and pattern pairs ending in an empty one.
constexpr char16_t kTorrentFilter[] = u"*.torrent\0*.torrent\0";
// The file-open result buffer, in UTF-16 units.
constexpr std::size_t kOpenFileBufferLength = 10000;
// The start-folder buffer of the folder picker, terminator included.
constexpr std::size_t kFolderBufferLength = 1000;

// The element of that name inside a dialog, as T, or null.
template <typename T>
rt::com_ptr<T> InnerElement(xaml::ContentDialog& dialog, std::u16string_view name) {
    const rt::com_ptr<rt::IInspectable> found = dialog.FindName(rt::hstring(name));
    return found ? found.as<T>() : nullptr;
}

// The TCPPORT value a confirmed port dialog stores for the typed text: its leading decimal
// number (after blanks and a sign; none reads as 0, held at the 32-bit limit), with a number
// that is no TCP port (0 and below, above 65535) becoming the default port.
std::string PortSettingFor(const rt::hstring& typed) {
    int port = win32::_wtoi(typed.c_str());
    if (port <= 0 || port > kHighestTcpPort)
        port = kFallbackTcpPort;
    char text[16];
    std::snprintf(text, sizeof text, "%i", port);
    return text;
}

// Adds the files a multiple choice of the file-open dialog left in its buffer: the folder, a
// NUL, then each name followed by a NUL, and an empty name at the end. All in one go, as the
// files of a command line.
void AddChosenFiles(const std::vector<char16_t>& buffer) {
    const std::u16string folder(buffer.data());
    std::vector<std::u16string> paths;
    std::size_t at = folder.size() + 1;
    while (at < buffer.size() && buffer[at] != u'\0') {
        const std::u16string name(&buffer[at]);
        paths.push_back(folder + u"/" + name);
        at += name.size() + 1;
    }
    AddTorrentFiles(paths, /*notifyRunning=*/false);
}

} // namespace

void MainWindow::OpenDialog(const DialogTexts& texts) {
    // The one open dialog, and the window behind it, stay as they are: one tap on the hide
    // item asks twice (its own tap and the navigation view's invoke).
    if (xaml::ContentDialog::OpenDialog())
        return;
    const rt::com_ptr<xaml::ContentDialog> dialog = FindElement<xaml::ContentDialog>(texts.dialog);
    if (!dialog)
        return;
    if (const auto bar = InnerElement<xaml::InfoBar>(*dialog, texts.bar)) {
        if (texts.barTitle)
            bar->Title(rt::hstring(texts.barText));
        else
            bar->Message(rt::hstring(texts.barText));
    }
    if (const rt::com_ptr<rt::IInspectable> text = dialog->FindName(rt::hstring(texts.text))) {
        if (const auto box = text.try_as<xaml::TextBox>())
            box->Text(rt::hstring(texts.textText));
        else
            text.as<xaml::TextBlock>()->Text(rt::hstring(texts.textText));
    }
    dialogMode = static_cast<std::int32_t>(texts.mode);
    dialog->ShowAsync(); // not waited for: OK reaches OnDialogPrimaryButtonClick
}

void MainWindow::OnMagnetClick() {
    OpenDialog({u"Input1", DialogMode::AddMagnet, u"Input2", /*barTitle=*/false,
                UiString(kStringMagnetLink), u"Input3", u""});
}

void MainWindow::OnTcpPortClick() {
    OpenDialog({u"Input1", DialogMode::TcpPort, u"Input2", /*barTitle=*/false,
                UiString(kStringTcpPort), u"Input3", ReadSetting(SETTING_TCPPORT).w});
}

void MainWindow::OnAboutClick() {
    OpenDialog({u"Info1", DialogMode::About, u"Info2", /*barTitle=*/true, UiString(kStringAbout),
                u"Info3", kAboutText});
}

void MainWindow::HideToTray() {
    if (g_trayNoticeShown.Get()) {
        MinimizeToTray();
        return;
    }
    OpenDialog({u"YesNo1", DialogMode::TrayNotice, u"YesNo2", /*barTitle=*/true,
                UiString(kStringProductName), u"YesNo3", UiString(kStringTrayNotice)});
}

void MainWindow::OnDialogPrimaryButtonClick() {
    switch (static_cast<DialogMode>(dialogMode)) {
    case DialogMode::TrayNotice:
        g_trayNoticeShown.Get() = true;
        MinimizeToTray();
        return;
    case DialogMode::AddMagnet:
    case DialogMode::TcpPort: {
        const auto dialog = FindElement<xaml::ContentDialog>(u"Input1");
        const auto input = dialog ? InnerElement<xaml::TextBox>(*dialog, u"Input3") : nullptr;
        if (!input)
            return;
        const rt::hstring typed = input->Text();
        if (static_cast<DialogMode>(dialogMode) == DialogMode::AddMagnet) {
            // As typed: AddMagnet decides what it adds.
            AddMagnet(typed.c_str(), /*fromCommandLine=*/false);
        } else {
            // The port is mapped again at once; the session listens on it from the next
            // start on.
            WriteSetting(SETTING_TCPPORT, PortSettingFor(typed));
        }
        break;
    }
    case DialogMode::About:
    case DialogMode::None:
        break;
    }
    dialogMode = static_cast<std::int32_t>(DialogMode::None);
}

void MainWindow::OnOpenClick() {
    std::vector<char16_t> buffer(kOpenFileBufferLength, u'\0');
    win32::OPENFILENAMEW choice{};
    choice.lStructSize = sizeof choice;
    choice.lpstrFilter = kTorrentFilter;
    choice.nFilterIndex = 0;
    choice.lpstrFile = buffer.data();
    choice.nMaxFile = static_cast<win32::DWORD>(buffer.size());
    choice.Flags = win32::OFN_EXPLORER | win32::OFN_ALLOWMULTISELECT | win32::OFN_PATHMUSTEXIST |
                   win32::OFN_FILEMUSTEXIST;
    if (!win32::GetOpenFileNameW(&choice) || choice.nFileOffset == 0)
        return; // cancelled, or the names did not fit
    if (buffer[choice.nFileOffset - 1] != u'\0')
        AddTorrentFile(buffer.data(), /*notifyRunning=*/false, /*fromHandOver=*/false);
    else
        AddChosenFiles(buffer);
}

void MainWindow::OnTorrentDirectoryClick() {
    std::vector<char16_t> folder(kFolderBufferLength, u'\0');
    const std::u16string stored = ReadSetting(SETTING_TORRENTDIR).w;
    // A stored folder too long for the buffer is not cut to another folder's path: the picker
    // then opens at its default place, and a cancel keeps the stored folder.
    if (stored.size() < folder.size())
        std::copy(stored.begin(), stored.end(), folder.begin());
    BrowseForFolder(UiString(kStringPickTorrentDirectory), folder.data(), folder.data());
    if (folder[0] == u'\0')
        return;
    StringPair chosen{std::u16string(folder.data()), {}};
    WriteSetting(SETTING_TORRENTDIR, ToUtf8(chosen));
}
