/*
 * Keeps the program's light or dark state and the two palettes for it. The desktop's preference
 * sits in one process-wide record guarded by a mutex and is fetched lazily: DesktopIsDark returns
 * a forced override first, then the stored value, and asks the desktop through RefreshDesktopTheme
 * only while nothing is known. ApplicationIsDark puts the application's requested theme above the
 * desktop's, and IsDark puts an element's own Light or Dark above both.
 */
#include "qt/themes.h"

#include "qt/desktop_bus.h"
#include "xaml/application.h"

#include <atomic>
#include <mutex>

namespace qt {

namespace {

// `known` says whether `dark` holds a value yet; `forced`, when set, wins over both.
struct DesktopTheme {
    std::mutex mutex;
    bool known = false;
    bool dark = false;
    std::optional<bool> forced;
};

// A function-local static, so it is built on first use and every caller shares the same record.
DesktopTheme& Theme() {
    static DesktopTheme theme;
    return theme;
}

} // namespace

QPalette LightPalette() {
    // Roles not set below keep what a default-constructed QPalette holds.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xf3, 0xf3, 0xf3));
    palette.setColor(QPalette::WindowText, QColor(0x1a, 0x1a, 0x1a));
    palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::AlternateBase, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Text, QColor(0x1a, 0x1a, 0x1a));
    palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Button, QColor(0xfb, 0xfb, 0xfb));
    palette.setColor(QPalette::ButtonText, QColor(0x1a, 0x1a, 0x1a));
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x5f, 0xb8));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::ToolTipText, QColor(0x1a, 0x1a, 0x1a));
    // Only these three roles get a disabled colour; other disabled roles keep their defaults.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0xa0, 0xa0, 0xa0));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xa0, 0xa0, 0xa0));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xa0, 0xa0, 0xa0));
    return palette;
}

QPalette DarkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::WindowText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Base, QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    palette.setColor(QPalette::Button, QColor(0x37, 0x37, 0x37));
    palette.setColor(QPalette::ButtonText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Highlight, QColor(0x60, 0xcd, 0xff));
    palette.setColor(QPalette::HighlightedText, QColor(0x00, 0x00, 0x00));
    palette.setColor(QPalette::ToolTipBase, QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::ToolTipText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x78, 0x78, 0x78));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x78, 0x78, 0x78));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x78, 0x78, 0x78));
    return palette;
}

QPalette PaletteFor(bool dark) {
    return dark ? DarkPalette() : LightPalette();
}

// A desktop that gives no answer counts as light, and the result is still marked known, so the
// desktop is not asked again.
void RefreshDesktopTheme() {
    SetDesktopTheme(DesktopPrefersDark().value_or(false));
}

void SetDesktopTheme(bool dark) {
    std::lock_guard lock(Theme().mutex);
    Theme().dark = dark;
    Theme().known = true;
}

bool DesktopIsDark() {
    {
        std::lock_guard lock(Theme().mutex);
        if (Theme().forced)
            return *Theme().forced;
        if (Theme().known)
            return Theme().dark;
    }
    // The lock is released first because SetDesktopTheme takes the same non-recursive mutex;
    // holding it here would deadlock.
    RefreshDesktopTheme();
    std::lock_guard lock(Theme().mutex);
    return Theme().dark;
}

// Passing nullopt ends the override, and the stored desktop value applies again.
void OverrideDesktopTheme(std::optional<bool> dark) {
    std::lock_guard lock(Theme().mutex);
    Theme().forced = dark;
}

bool ApplicationIsDark() {
    auto application = xaml::Application::Current();
    if (application && application->HasRequestedTheme())
        return application->RequestedTheme() == xaml::ApplicationTheme::Dark;
    return DesktopIsDark();
}

bool IsDark(xaml::ElementTheme theme) {
    switch (theme) {
    case xaml::ElementTheme::Dark:
        return true;
    case xaml::ElementTheme::Light:
        return false;
    // Default, or any other value, follows the application: Default with the application
    // requesting Dark gives true.
    default:
        return ApplicationIsDark();
    }
}

} // namespace qt
