// The program icon: a PNG file installed with the program, found at run time.
#include "win32/program_icon.h"
#include "win32/window.h"
#include "win32/window_internal.h"

#include <deque>
#include <mutex>

namespace win32 {

namespace {

struct IconRecord {
    std::u16string name;
    std::string path;
};

struct IconTable {
    std::mutex mutex;
    std::deque<IconRecord> icons; // addresses stay put: a record's address is its handle
};

IconTable& Icons() {
    return detail::Immortal<IconTable>();
}

std::string FindProgramIcon() {
    return detail::ProgramIconFile(detail::OwnExecutablePath());
}

// Folds only the first name to upper case, so "icon_1" matches; b must already be upper case, and
// both must end at the same point.
bool SameName(LPCWSTR a, const char16_t* b) {
    for (; *a && *b; ++a, ++b) {
        char16_t x = *a;
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - u'a' + u'A');
        if (x != *b)
            return false;
    }
    return *a == *b;
}

} // namespace

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    if (!name || !SameName(name, u"ICON_1"))
        return nullptr;
    auto& table = Icons();
    std::lock_guard lock(table.mutex);
    // The record is made once and reused, so every call for ICON_1 returns the same handle; a
    // failed file search is not stored and is tried again on the next call.
    for (auto& icon : table.icons)
        if (icon.name == u"ICON_1")
            return reinterpret_cast<HICON>(&icon);
    std::string path = FindProgramIcon();
    if (path.empty())
        return nullptr;
    table.icons.push_back({u"ICON_1", std::move(path)});
    return reinterpret_cast<HICON>(&table.icons.back());
}

std::string IconImagePath(HICON icon) {
    if (!icon)
        return {};
    auto& table = Icons();
    std::lock_guard lock(table.mutex);
    // A handle is matched by address against the records, so a pointer that LoadIconW did not
    // return gives an empty path.
    for (auto& record : table.icons)
        if (reinterpret_cast<HICON>(&record) == icon)
            return record.path;
    return {};
}

} // namespace win32
