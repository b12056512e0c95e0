// Window table: creation, subclassing, the default procedure, show state, icons and
// the presenter hook.
#include "win32/messages.h"
#include "win32/time.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace win32;

namespace {

// Messages Recording has received, in order. The tests that read it clear it first, because it is
// shared by every test in the process.
std::vector<UINT> g_seen;
// The procedure Subclass forwards to. It is read from GWLP_WNDPROC before Subclass is installed;
// if it were left null, forwarding would reach CallWindowProcW with no procedure, which returns 0.
WNDPROC g_original = nullptr;

// Records every message and answers WM_USER with 1, so a forwarded message can be recognised by
// its result. Everything else, WM_CREATE and WM_DESTROY included, goes to DefWindowProcW.
LRESULT Recording(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back(message);
    if (message == WM_USER)
        return 1;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Handles WM_USER + 1 itself, returning 2. Every other message is passed through the saved
// original procedure.
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1)
        return 2;
    return CallWindowProcW(g_original, hwnd, message, wParam, lParam);
}

// Two windows must get distinct handles, none equal to null, HWND_BROADCAST or -1. Each must be
// owned by the creating thread and process.
TEST(Window, HandlesAreUniqueAndNeverSpecialValues) {
    HWND a = CreateNativeWindow(nullptr);
    HWND b = CreateNativeWindow(nullptr);
    EXPECT_NE(a, b);
    for (HWND hwnd : {a, b}) {
        EXPECT_NE(hwnd, nullptr);
        EXPECT_NE(hwnd, HWND_BROADCAST);
        EXPECT_NE(reinterpret_cast<LONG_PTR>(hwnd), -1);
        EXPECT_TRUE(IsWindow(hwnd));
        DWORD process = 0;
        // GetWindowThreadProcessId returns the owning thread and writes the owning process through
        // its pointer. Both must be the caller's, since the window was made here.
        EXPECT_EQ(GetWindowThreadProcessId(hwnd, &process), GetCurrentThreadId());
        EXPECT_EQ(process, static_cast<DWORD>(::getpid()));
    }
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(Window, CreationSendsWmCreateAndDestructionWmDestroy) {
    g_seen.clear();
    // The second argument, 1234, comes back as GWLP_USERDATA, so creation stores it there.
    HWND window = CreateNativeWindow(&Recording, 1234);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 1234);
    ASSERT_TRUE(DestroyWindow(window));
    // Only these two messages reach the procedure between creation and destruction.
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    // A second destroy fails because the handle no longer names a window.
    EXPECT_FALSE(DestroyWindow(window));
}

TEST(Window, SubclassingReplacesTheProcedureAndCanPassMessagesOn) {
    g_seen.clear();
    HWND window = CreateNativeWindow(&Recording);
    g_original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    EXPECT_EQ(g_original, &Recording);
    // SetWindowLongPtrW returns the procedure it replaced, which is Recording.
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)),
              reinterpret_cast<LONG_PTR>(&Recording));
    EXPECT_EQ(SendMessageW(window, WM_USER + 1, 0, 0), 2); // handled by the subclass
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 1);     // passed on to the original
    // With a null procedure there is nothing to call, and the result is 0.
    EXPECT_EQ(CallWindowProcW(nullptr, window, WM_USER, 0, 0), 0);
    // WM_CLOSE reaches DefWindowProcW, which destroys the window.
    SendMessageW(window, WM_CLOSE, 0, 0);
    // WM_CLOSE went from Subclass to Recording to DefWindowProcW. The window is now gone, and
    // reading its procedure gives 0, as for any bad handle.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), 0);
}

// Records each hook call, so the whole sequence can be compared after the window is destroyed.
struct RecordingPresenter : WindowPresenter {
    std::vector<int> shows;
    std::vector<std::pair<int, HICON>> icons;
    int destroyed = 0;
    void OnShowWindow(HWND, int command) override { shows.push_back(command); }
    void OnIconChanged(HWND, int index, HICON icon) override { icons.emplace_back(index, icon); }
    void OnWindowDestroyed(HWND) override { ++destroyed; }
};

TEST(Window, ShowStateAndIconsAreRecordedAndReachThePresenter) {
    auto presenter = std::make_shared<RecordingPresenter>();
    // Installed before the window exists, so every show, icon and destroy event of that window is
    // reported.
    SetWindowPresenter(presenter);
    HWND window = CreateNativeWindow(nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    // ShowWindow returns the earlier visibility. It is false before the first show, true when
    // SW_HIDE follows the maximize, and false again on SW_SHOW because the hide left the window
    // hidden.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWMAXIMIZED));
    EXPECT_EQ(GetShowCommand(window), SW_SHOWMAXIMIZED);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));

    HICON icon = LoadIconW(nullptr, u"ICON_1");
    ASSERT_NE(icon, nullptr);
    // Lookup ignores case and returns the same handle for a name already loaded. An unknown name
    // gives null, and a null icon has an empty image path.
    EXPECT_EQ(LoadIconW(nullptr, u"icon_1"), icon);
    EXPECT_TRUE(std::filesystem::is_regular_file(IconImagePath(icon)));
    EXPECT_EQ(LoadIconW(nullptr, u"ICON_2"), nullptr);
    EXPECT_EQ(IconImagePath(nullptr), "");

    // Each first set returns the prior value, 0. The unknown index 12345 also returns 0 and
    // reaches no presenter, which is why exactly two icon events are recorded.
    EXPECT_EQ(SetClassLongPtrW(window, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(icon)), 0u);
    EXPECT_EQ(SetClassLongPtrW(window, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon)), 0u);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICON), reinterpret_cast<ULONG_PTR>(icon));
    EXPECT_EQ(SetClassLongPtrW(window, 12345, 1), 0u);
    DestroyWindow(window);
    // Cleared before the checks so that later tests report to no presenter. The shared_ptr held
    // here keeps the records readable.
    SetWindowPresenter(nullptr);

    EXPECT_EQ(presenter->shows, (std::vector<int>{SW_SHOWMAXIMIZED, SW_HIDE, SW_SHOW}));
    ASSERT_EQ(presenter->icons.size(), 2u);
    EXPECT_EQ(presenter->icons[0], std::make_pair(GCLP_HICONSM, icon));
    EXPECT_EQ(presenter->icons[1], std::make_pair(GCLP_HICON, icon));
    EXPECT_EQ(presenter->destroyed, 1);
}

TEST(Window, CallsOnBadHandlesFail) {
    // A value never handed out as a handle. Every call on it, on null and on HWND_BROADCAST fails
    // with its neutral result: FALSE, 0, or -1 for the show command.
    HWND bad = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x42));
    EXPECT_FALSE(IsWindow(bad));
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(IsWindow(HWND_BROADCAST));
    EXPECT_EQ(GetWindowLongPtrW(bad, GWLP_WNDPROC), 0);
    EXPECT_EQ(SetWindowLongPtrW(bad, GWLP_USERDATA, 5), 0);
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    EXPECT_EQ(GetShowCommand(bad), -1);
    EXPECT_EQ(SetClassLongPtrW(bad, GCLP_HICON, 1), 0u);
    EXPECT_FALSE(DestroyWindow(bad));
}

TEST(Window, OnlyTheOwningThreadDestroysAWindow) {
    HWND window = CreateNativeWindow(nullptr);
    BOOL fromOther = TRUE;
    // Joined at once, so fromOther is read only after the other thread has written it. The call
    // from that thread returns FALSE and leaves the window alive.
    std::thread([&] { fromOther = DestroyWindow(window); }).join();
    EXPECT_FALSE(fromOther);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(DestroyWindow(window));
}

} // namespace
