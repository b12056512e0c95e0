/*
 * Maps ms-appx locations to files under one folder. That folder is an override set by
 * SetAppxFolder, else a markup folder found next to the executable or in a share layout one level
 * up, else the source tree's markup/xaml folder. The override is shared process-wide behind its
 * own mutex, and the folder search runs again on every call while no override is set.
 */
#include "xaml/markup_uri.h"

#include "rt/hresult.h"

#include <mutex>
#include <system_error>

namespace xaml {
namespace {

constexpr std::u16string_view kScheme = u"ms-appx:///";

struct Override {
    std::mutex mutex;
    std::filesystem::path folder;
};

Override& TheOverride() {
    // A function-local static is constructed once, on first use, even when threads race.
    static Override value;
    return value;
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    // An unreadable link gives an empty folder, so the candidates become "markup" and the share
    // path relative to the working directory.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

// The markup folder of the source tree this program was built from.
std::filesystem::path SourceTreeMarkup() {
    return std::filesystem::path(HARROWMERE_SOURCE_DIR) / "markup" / "xaml";
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool StartsWithScheme(std::u16string_view uri) {
    if (uri.size() < kScheme.size())
        return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (Lower(uri[i]) != kScheme[i])
            return false;
    return true;
}

} // namespace

std::filesystem::path AppxFolder() {
    {
        Override& o = TheOverride();
        std::lock_guard lock(o.mutex);
        // An empty override means the search below applies.
        if (!o.folder.empty())
            return o.folder;
    }
    const std::filesystem::path exe = ExecutableFolder();
    for (const std::filesystem::path& candidate :
         {exe / "markup", exe.parent_path() / "share" / "harrowmere" / "markup"})
        if (IsFolder(candidate))
            return candidate;
    return SourceTreeMarkup();
}

void SetAppxFolder(std::filesystem::path folder) {
    Override& o = TheOverride();
    std::lock_guard lock(o.mutex);
    o.folder = std::move(folder);
}

std::filesystem::path ResolveAppxUri(std::u16string_view uri) {
    if (!StartsWithScheme(uri))
        rt::throw_hresult(rt::E_INVALIDARG, rt::hstring(u"Not an ms-appx location: ") + uri);
    const std::filesystem::path relative =
        std::filesystem::path(rt::to_utf8(uri.substr(kScheme.size()))).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..")
        rt::throw_hresult(rt::E_INVALIDARG,
                          rt::hstring(u"The location leaves the application folder: ") + uri);
    // The folder is looked up on each call, so SetAppxFolder affects every later resolution.
    return AppxFolder() / relative;
}

} // namespace xaml
