// A whole program start in a process of its own, for the tests of the core start and the
// shutdown (which end their process). The test sets the environment:
//   HARROWMERE_CHILD_MODE  start  : StartCore, wait until every stored torrent's row has
//                                   its hash, print the TORRENTS rows, then Shutdown
//                          hold   : StartCore, print READY, wait until standard input closes,
//                                   then Shutdown
//                          stuck  : StartCore, keep the engine thread from ending its cycle,
//                                   then Shutdown
//                          list   : StartCore with a window that prints "LISTED <hash>" for each
//                                   torrent it is told to list, the first time it is; runs until
//                                   it is killed
//   HARROWMERE_TEST_INSTANCE       the instance lock name to use
//   HARROWMERE_CHILD_HANDOVER      set: another instance found by StartCore prints "HANDED OVER"
//                                  and ends the process with code 0 (as the launch's hand-over)
//   XDG_DATA_HOME, XDG_RUNTIME_DIR the test's own folders (the database is prepared by the test)
// Message boxes are answered OK and printed as "MESSAGEBOX <text>".
#include "core/core_start.h"
#include "core/database.h"
#include "core/shared_queues.h"
#include "core/text.h"
#include "core/torrent_record.h"
#include "engine/support/engine_harness.h"
#include "support/null_main_window.h"
#include "win32/dialogs.h"
#include "win32/process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

class PrintingDialogs : public win32::DialogBackend {
  public:
    int ShowMessageBox(const win32::MessageBoxRequest& request) override {
        std::cout << "MESSAGEBOX " << enginetest::Narrow(request.text) << std::endl;
        return win32::IDOK;
    }
};

// A window that prints each torrent it is told to list (a refresh lists the session's torrents),
// once, flushed at once: a test that kills this process knows what had been listed.
class ListingWindow : public testsupport::NullMainWindowT<ListingWindow> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Harrowmere.Tests.ListingWindow";

    void Refresh() override {
        g_torrentHandles.LockRead([this](const std::vector<libtorrent::torrent_handle>& handles) {
            for (const libtorrent::torrent_handle& handle : handles) {
                const std::string hash = HashToHex(handle.info_hashes());
                if (listed_.insert(hash).second)
                    std::cout << "LISTED " << hash << std::endl;
            }
        });
    }

  private:
    std::set<std::string> listed_;
};

void PrintRows() {
    for (Row& row : enginetest::TorrentRows())
        std::cout << "ROW " << row["ID"] << "|" << row["MAGNET"] << "|" << row["FILE"] << "|"
                  << row["HASH"] << std::endl;
}

// Waits (bounded) until the add alert of every stored torrent has written the row's hash.
void WaitForAdds() {
    auto allHashed = [] {
        for (Row& row : enginetest::TorrentRows()) {
            if (row["HASH"].empty())
                return false;
        }
        return true;
    };
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!allHashed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
}

// What the launch does when the core finds another instance, made visible: a line, then the
// end of the process.
class PrintingHandOver final : public IAlreadyRunning {
  public:
    void HandOverToRunningInstance() override {
        std::cout << "HANDED OVER" << std::endl;
        win32::ExitProcess(0);
    }
};

} // namespace

int main() {
    win32::SetDialogBackend(std::make_shared<PrintingDialogs>());
    const char* mode = std::getenv("HARROWMERE_CHILD_MODE");
    std::string modeText = mode ? mode : "start";
    if (const char* name = std::getenv("HARROWMERE_TEST_INSTANCE")) {
        g_instanceMutexName = enginetest::Wide(name);
    }
    PrintingHandOver handOver;
    InitDataStore();
    if (modeText == "list") {
        rt::com_ptr<ListingWindow> window = rt::make_self<ListingWindow>();
        StartCore(window.as<IMainWindow>(), nullptr);
        while (true)
            enginetest::PumpFor(1h);
    }
    StartCore(nullptr, std::getenv("HARROWMERE_CHILD_HANDOVER") ? &handOver : nullptr);
    std::cout << "STARTED" << std::endl;

    if (modeText == "hold") {
        std::cout << "READY" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    } else if (modeText == "stuck") {
        // Holds the request queue for good: the engine thread waits in its next cycle and
        // never reports its end.
        std::thread([] {
            g_requests.LockWrite([](std::queue<TREQUEST>&) {
                while (true)
                    std::this_thread::sleep_for(1h);
            });
        }).detach();
        std::this_thread::sleep_for(500ms);
    } else {
        WaitForAdds();
        PrintRows();
    }
    std::cout << "SHUTDOWN" << std::endl;
    Shutdown();
}
