// The running instance's side of the single-instance hand-over, and what MainWndProc passes on,
// on a native window of this process: the answer to a new instance's announcement, the command
// line a second instance sends, and a handed-over command line added to the session once. The
// whole hand-over between two real processes is an end-to-end test.
#include "core/alerts.h"
#include "core/session.h"
#include "core/shared_queues.h"
#include "engine/support/engine_harness.h"
#include "shell/support/shell_session.h"
#include "shell/window_host.h"
#include "win32/process.h"
#include "win32/window.h"

#include <gtest/gtest.h>
#include <libtorrent/session.hpp>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using enginetest::Narrow;
using enginetest::Wide;

struct Received {
    win32::HWND hwnd;
    win32::UINT message;
    win32::WPARAM wParam;
    win32::LPARAM lParam;
    win32::ULONG_PTR tag = 0;
    std::vector<unsigned char> data; // a WM_COPYDATA's bytes
};

std::vector<Received> g_received;
constexpr win32::LRESULT kPassedOn = 77;
// A command line the running instance took is passed on, then answered TRUE: the second
// instance's sign that it arrived.
constexpr win32::LRESULT kTaken = win32::TRUE;

// Records what reaches it: the procedure MainWndProc passes messages on to, and the window of
// "another instance".
win32::LRESULT Recording(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
    Received received{hwnd, message, wParam, lParam, 0, {}};
    if (message == win32::WM_COPYDATA && lParam != 0) {
        const auto* copy = reinterpret_cast<const win32::COPYDATASTRUCT*>(lParam);
        received.tag = copy->dwData;
        const auto* bytes = static_cast<const unsigned char*>(copy->lpData);
        if (bytes)
            received.data.assign(bytes, bytes + copy->cbData);
    }
    g_received.push_back(std::move(received));
    return kPassedOn;
}

// The command line a second instance sends: the units, then at least ten zero bytes.
std::vector<char16_t> HandOverBuffer(const std::u16string& commandLine) {
    std::vector<char16_t> buffer(commandLine.begin(), commandLine.end());
    buffer.resize(buffer.size() + 5, 0);
    return buffer;
}

class HandOver : public ::testing::Test {
  protected:
    void SetUp() override {
        g_requests.LockWrite([](std::queue<TREQUEST>& queue) { queue = {}; });
        host = win32::CreateNativeWindow(&MainWndProc);
        other = win32::CreateNativeWindow(&Recording);
        g_received.clear(); // the new window's WM_CREATE
        g_mainHwnd = host;
        g_originalWndProc.Get() = &Recording;
        g_instanceMessage.Get() =
            win32::RegisterWindowMessageW(u"Harrowmere test instance message");
        g_isRunningInstance.Get() = true;
        g_isSecondInstance.Get() = false;
    }
    void TearDown() override {
        win32::DestroyWindow(host);
        win32::DestroyWindow(other);
        g_mainHwnd = nullptr;
        g_originalWndProc.Get() = nullptr;
        g_instanceMessage.Get() = 0;
        g_isRunningInstance.Get() = false;
        g_isSecondInstance.Get() = false;
    }

    win32::LRESULT SendCopy(win32::ULONG_PTR tag, win32::DWORD bytes, const void* data) {
        win32::COPYDATASTRUCT copy{tag, bytes, const_cast<void*>(data)};
        return win32::SendMessageW(host, win32::WM_COPYDATA, 0,
                                   reinterpret_cast<win32::LPARAM>(&copy));
    }
    win32::LRESULT SendCommandLine(const std::u16string& commandLine) {
        const std::vector<char16_t> buffer = HandOverBuffer(commandLine);
        return SendCopy(CDS_COMMANDLINE, static_cast<win32::DWORD>(buffer.size() * 2),
                        buffer.data());
    }

    enginetest::EngineEnvironment environment;
    shelltest::ShellSession session;

    // A real .torrent file named `file` in the folder "in" of the sandbox, of a torrent of its
    // own: a file that holds no torrent is never stored.
    std::string Place(const std::string& name, const std::string& file) {
        const std::filesystem::path path = session.Sub("in") / file;
        std::filesystem::copy_file(session.MakeTorrent(name, {{"f.bin", 20000}}).torrentFile, path);
        return path.string();
    }
    win32::HWND host = nullptr;
    win32::HWND other = nullptr;
};

const std::string kLink = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567&dn=a b";

TEST_F(HandOver, AnnouncementIsAnsweredWithThisWindowOnlyByTheRunningInstance) {
    win32::SendMessageW(host, g_instanceMessage.Get(), reinterpret_cast<win32::WPARAM>(other), 0);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].hwnd, other);
    EXPECT_EQ(g_received[0].message, g_instanceMessage.Get());
    EXPECT_EQ(g_received[0].wParam, reinterpret_cast<win32::WPARAM>(host));
    EXPECT_EQ(g_received[0].lParam, 1);

    // A second instance hears its own broadcast; a process whose core has not started yet is
    // no instance to hand over to; other values mean nothing. None of them is passed on.
    struct {
        bool second;
        bool running;
        win32::LPARAM lParam;
    } const ignored[] = {{true, false, 0}, {false, false, 0}, {false, true, 2}, {true, true, -1}};
    for (const auto& c : ignored) {
        g_received.clear();
        g_isSecondInstance.Get() = c.second;
        g_isRunningInstance.Get() = c.running;
        EXPECT_EQ(win32::SendMessageW(host, g_instanceMessage.Get(),
                                      reinterpret_cast<win32::WPARAM>(other), c.lParam),
                  0);
        EXPECT_TRUE(g_received.empty()) << c.second << c.running << c.lParam;
    }
}

TEST_F(HandOver, AskedForItsCommandLineASecondInstanceSendsItWithTheTagAndTenZeroBytes) {
    g_isSecondInstance.Get() = true;
    g_isRunningInstance.Get() = false;
    win32::SendMessageW(host, g_instanceMessage.Get(), reinterpret_cast<win32::WPARAM>(other), 1);
    ASSERT_EQ(g_received.size(), 1u);
    const Received& copy = g_received[0];
    EXPECT_EQ(copy.hwnd, other);
    EXPECT_EQ(copy.message, win32::WM_COPYDATA);
    EXPECT_EQ(copy.wParam, 0u);
    EXPECT_EQ(copy.tag, CDS_COMMANDLINE);
    const std::u16string expected = HandOverCommandLine();
    ASSERT_EQ(copy.data.size(), expected.size() * 2 + 10);
    EXPECT_EQ(std::memcmp(copy.data.data(), expected.data(), expected.size() * 2), 0);
    for (std::size_t i = expected.size() * 2; i < copy.data.size(); ++i)
        EXPECT_EQ(copy.data[i], 0) << i;
}

TEST_F(HandOver, RelativePathsAreMadeAbsoluteInTheSendingInstance) {
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path folder = environment.Sub("where the second runs");
    std::filesystem::current_path(folder);
    const std::string link = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567";
    std::vector<std::string> previous;
    for (int i = 0; i < win32::__argc; ++i)
        previous.push_back(Narrow(win32::__wargv[i]));
    const char* const arguments[] = {"/usr/bin/harrowmere", "sub dir/a.torrent", "--help",
                                     link.c_str(),          "/abs/b.torrent",    "./c.torrent"};
    win32::SetProcessArguments(6, arguments);
    const std::u16string commandLine = HandOverCommandLine();
    std::filesystem::current_path(before);
    std::vector<const char*> restored;
    for (const std::string& argument : previous)
        restored.push_back(argument.c_str());
    win32::SetProcessArguments(static_cast<int>(restored.size()), restored.data());

    int count = 0;
    win32::ArgvOwner split(win32::CommandLineToArgvW(commandLine.c_str(), &count));
    ASSERT_EQ(count, 6);
    EXPECT_EQ(Narrow(split[0]), "/usr/bin/harrowmere");
    EXPECT_EQ(Narrow(split[1]), (folder / "sub dir/a.torrent").string());
    EXPECT_EQ(Narrow(split[2]), "--help");
    EXPECT_EQ(Narrow(split[3]), link);
    EXPECT_EQ(Narrow(split[4]), "/abs/b.torrent");
    EXPECT_EQ(Narrow(split[5]), (folder / "./c.torrent").string());
}

TEST_F(HandOver, HandedOverMagnetLinkIsAddedOnceAndPassedOn) {
    const std::u16string commandLine = u"/usr/bin/harrowmere \"" + Wide(kLink) + u"\"";
    EXPECT_EQ(SendCommandLine(commandLine), kTaken);
    EXPECT_EQ(SendCommandLine(commandLine), kTaken);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, win32::WM_COPYDATA);

    std::vector<Row> rows = enginetest::TorrentRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["MAGNET"], kLink);
    EXPECT_TRUE(enginetest::PumpUntil([] { return g_session->get_torrents().size() == 1; }));
}

TEST_F(HandOver, HandedOverTorrentPathIsStoredAndQueued) {
    const std::string path = Place("a b", "a b.torrent");
    EXPECT_EQ(SendCommandLine(u"\"/opt/my apps/harrowmere\" \"" + Wide(path) + u"\""), kTaken);
    std::vector<Row> rows = enginetest::TorrentRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["FILE"], path);
    EXPECT_EQ(enginetest::QueuedCount(), 1u);
}

TEST_F(HandOver, CopiesWithoutACommandLineAreAnsweredTrueAndAddNothing) {
    const std::vector<char16_t> buffer = HandOverBuffer(u"harrowmere " + Wide(kLink));
    const auto bytes = static_cast<win32::DWORD>(buffer.size() * 2);
    EXPECT_EQ(SendCopy(0x1234, bytes, buffer.data()), win32::TRUE);
    EXPECT_EQ(SendCopy(CDS_COMMANDLINE, 0, buffer.data()), win32::TRUE);
    EXPECT_EQ(SendCopy(CDS_COMMANDLINE, bytes, nullptr), win32::TRUE);
    EXPECT_EQ(win32::SendMessageW(host, win32::WM_COPYDATA, 0, 0), win32::TRUE);
    g_isRunningInstance.Get() = false; // still launching: no session to add to
    EXPECT_EQ(SendCopy(CDS_COMMANDLINE, bytes, buffer.data()), win32::TRUE);
    EXPECT_TRUE(g_received.empty());
    EXPECT_TRUE(enginetest::TorrentRows().empty());
}

TEST_F(HandOver, CommandLineWithNeitherLinkNorTorrentAddsNothing) {
    EXPECT_EQ(SendCommandLine(u"/usr/bin/harrowmere"), kTaken);
    EXPECT_EQ(SendCommandLine(u"/usr/bin/harrowmere notes.txt"), kTaken);
    EXPECT_TRUE(enginetest::TorrentRows().empty());
    EXPECT_EQ(enginetest::QueuedCount(), 0u);
}

TEST_F(HandOver, TextEndsWithinItsSizeEvenWithoutATerminator) {
    // No terminator inside cbData; what lies beyond it must not become part of the path.
    const std::string a = Place("a", "a.torrent");
    Place("a-beyond", "a.torrent-beyond");
    const std::u16string text = u"harrowmere " + Wide(a);
    const std::u16string stored = text + u"-beyond";
    EXPECT_EQ(SendCopy(CDS_COMMANDLINE, static_cast<win32::DWORD>(text.size() * 2), stored.c_str()),
              kTaken);
    // A terminator inside it ends the text there.
    const std::string b = Place("b", "b.torrent");
    const std::string c = Place("c", "c.torrent");
    const std::u16string early = u"harrowmere " + Wide(b) + std::u16string(1, u'\0') + Wide(c);
    EXPECT_EQ(SendCopy(CDS_COMMANDLINE, static_cast<win32::DWORD>(early.size() * 2), early.data()),
              kTaken);
    std::vector<Row> rows = enginetest::TorrentRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["FILE"], a);
    EXPECT_EQ(rows[1]["FILE"], b);
}

TEST_F(HandOver, OtherMessagesGoToTheOriginalProcedure) {
    // A finished-torrent message without its texts, and anything else, are passed on.
    EXPECT_EQ(win32::SendMessageW(host, WM_TORRENT_FINISHED, 0, 0), kPassedOn);
    EXPECT_EQ(win32::SendMessageW(host, WM_TRAYICON, 1, win32::WM_RBUTTONUP), kPassedOn);
    EXPECT_EQ(win32::SendMessageW(host, win32::WM_USER + 5, 6, 7), kPassedOn);
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[2].message, win32::WM_USER + 5);
    EXPECT_EQ(g_received[2].wParam, 6u);
    EXPECT_EQ(g_received[2].lParam, 7);
}

} // namespace
