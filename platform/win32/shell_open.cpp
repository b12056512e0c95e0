#include "win32/shell_open.h"

#include "win32/immortal.h"
#include "win32/text.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace win32 {

namespace {

struct ShellOpenHooks {
    std::mutex mutex;
    FileManagerRevealer revealer;
    std::string opener;
};

ShellOpenHooks& Hooks() {
    return detail::Immortal<ShellOpenHooks>();
}

// Result codes are returned as HINSTANCE values.
HINSTANCE Result(INT_PTR value) {
    return reinterpret_cast<HINSTANCE>(value);
}

char16_t Lower(char16_t c) {
    // Folds ASCII letters only.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return text;
}

std::u16string_view Unquote(std::u16string_view text) {
    text = Trim(text);
    // Removes at most one pair of enclosing quotes: `"a b"` gives a b, while a lone `"` stays.
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// A file:// address of an absolute path, every byte outside the unreserved
// set escaped, so the opener reads it as one address and never as an option.
std::string FileAddress(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char character : path) {
        const auto c = static_cast<unsigned char>(character);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += hex[c >> 4];
            address += hex[c & 0xF];
        }
    }
    return address;
}

std::string ParentFolder(const std::string& path) {
    std::string parent = path;
    // Trailing slashes go first: "/a/b/" gives "/a", "/a" gives "/", and "b" gives ".".
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    const auto slash = parent.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : parent.substr(0, slash);
}

bool OpenFolder(const std::string& folder) {
    std::string opener;
    {
        std::lock_guard lock(Hooks().mutex);
        // Copied under the lock so the spawn below runs without it.
        opener = Hooks().opener.empty() ? std::string("xdg-open") : Hooks().opener;
    }
    std::string address = FileAddress(folder);
    std::vector<char*> argv{opener.data(), address.data(), nullptr};
    pid_t pid = 0;
    // The opener is searched on PATH; a failed spawn gives false.
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Reap the opener when it ends; the caller does not wait for it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool Reveal(const std::string& path) {
    FileManagerRevealer revealer;
    {
        std::lock_guard lock(Hooks().mutex);
        revealer = Hooks().revealer;
    }
    // A revealer that is empty or returns false falls back to opening the parent folder.
    if (revealer && revealer(path))
        return true;
    return OpenFolder(ParentFolder(path));
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

void SetFileManagerRevealer(FileManagerRevealer revealer) {
    std::lock_guard lock(Hooks().mutex);
    Hooks().revealer = std::move(revealer);
}

void SetFolderOpenerForTesting(std::string program) {
    std::lock_guard lock(Hooks().mutex);
    Hooks().opener = std::move(program);
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT) {
    // A null verb counts as "open"; a null file becomes empty and fails the check below.
    const std::u16string_view verbText = verb ? std::u16string_view(verb) : u"open";
    const std::u16string_view fileText = file ? std::u16string_view(file) : u"";
    // Only "open" on "explorer.exe" is handled, in any ASCII case; everything else gives
    // SE_ERR_NOASSOC.
    if (!EqualsIgnoringCase(verbText, u"open") || !EqualsIgnoringCase(fileText, u"explorer.exe"))
        return Result(SE_ERR_NOASSOC);

    std::u16string_view arguments = Trim(parameters ? std::u16string_view(parameters) : u"");
    constexpr std::u16string_view select = u"/select,";
    const bool selecting = arguments.size() >= select.size() &&
                           EqualsIgnoringCase(arguments.substr(0, select.size()), select);
    if (selecting)
        arguments.remove_prefix(select.size());
    const std::string path = Utf16ToUtf8(Unquote(arguments));

    if (path.empty()) {
        // "/select," with no path gives SE_ERR_FNF; no parameters at all opens the home folder, or
        // "/" without HOME.
        if (selecting)
            return Result(SE_ERR_FNF);
        const char* home = std::getenv("HOME");
        return OpenFolder(home && *home ? home : "/") ? Result(SHELL_EXECUTE_DONE)
                                                      : Result(SE_ERR_ACCESSDENIED);
    }
    // A path that does not exist fails before any program starts.
    if (!Exists(path))
        return Result(SE_ERR_FNF);
    const bool done = selecting ? Reveal(path) : OpenFolder(path);
    return Result(done ? SHELL_EXECUTE_DONE : SE_ERR_ACCESSDENIED);
}

} // namespace win32
