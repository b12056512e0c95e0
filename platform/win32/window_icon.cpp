// The program icon: a PNG file installed with the program, found at run time.
#include "win32/window.h"
#include "win32/window_internal.h"

#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace win32 {

namespace {

namespace fs = std::filesystem;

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

// Where an installed program, a build tree and the source tree keep the image.
std::vector<fs::path> Candidates() {
    std::vector<fs::path> folders;
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path dir = executable.parent_path();
        folders.push_back(dir / "resources");
        folders.push_back(dir);
        folders.push_back(dir.parent_path() / "resources");
        folders.push_back(dir.parent_path() / "share" / "harrowmere");
    }
    // This file lives in platform/win32 of the source tree.
    folders.push_back(fs::path(__FILE__).parent_path().parent_path().parent_path() / "resources");
    std::vector<fs::path> files;
    for (const auto& folder : folders)
        for (const char* name : {"harrowmere.png", "icon_1.png"})
            files.push_back(folder / name);
    return files;
}

std::string FindProgramIcon() {
    for (const auto& file : Candidates()) {
        std::error_code error;
        if (fs::is_regular_file(file, error))
            return file.string();
    }
    return {};
}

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
    for (auto& record : table.icons)
        if (reinterpret_cast<HICON>(&record) == icon)
            return record.path;
    return {};
}

} // namespace win32
