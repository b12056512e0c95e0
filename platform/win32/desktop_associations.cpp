#include "win32/desktop_associations.h"

#include "win32/program_icon.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace win32 {

namespace {

constexpr char kClassesPath[] = "Software\\Classes";
constexpr char kOpenCommandPath[] = "shell\\open\\command";
constexpr char kUrlProtocolValue[] = "URL Protocol";
constexpr char kMarkerKey[] = "X-Registry-Class";
constexpr char kDesktopSuffix[] = ".desktop";
constexpr char kDefaultIconPath[] = "DefaultIcon";
constexpr char kIconSuffix[] = ".png";

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// A desktop entry the registered classes call for.
struct WantedEntry {
    std::string className;
    std::string program;
    std::string exec;
    std::set<std::string> mediaTypes;
    std::string iconImage; // the program's icon image file; empty when it has none
};

std::string Lowercase(std::string text) {
    return FoldRegistryName(text);
}

// Desktop entry ids are made only of these characters, so a class name can
// never lead outside the applications folder.
std::string IdPart(const std::string& text) {
    std::string part;
    for (char c : Lowercase(text)) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        part += keep ? c : '_';
    }
    return part;
}

std::string ProgramStem(const std::string& program) {
    const auto slash = program.find_last_of("/\\");
    std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name.empty() ? std::string("application") : name;
}

std::string DisplayName(const std::string& stem) {
    std::string name = stem;
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// A URL scheme as URIs spell it: a letter, then letters, digits, '+', '-', '.'.
bool IsUrlScheme(const std::string& name) {
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

std::string OpenCommand(const RegistryHive& hive, const std::string& classPath) {
    return hive.GetString(JoinRegistryPath(classPath, kOpenCommandPath), "").value_or("");
}

// The program whose icon a class shows: the one its DefaultIcon value names
// ("<program>,<index>"), else the program of its command.
std::string IconProgram(const RegistryHive& hive, const std::string& classPath,
                        const std::string& commandProgram) {
    std::string value =
        hive.GetString(JoinRegistryPath(classPath, kDefaultIconPath), "").value_or("");
    const auto comma = value.rfind(',');
    if (comma != std::string::npos)
        value.erase(comma);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value.empty() ? commandProgram : value;
}

void AddWanted(std::map<std::string, WantedEntry>& wanted, const RegistryHive& hive,
               const std::string& className, const std::string& classPath,
               const std::string& command, const std::string& fieldCode,
               const std::string& mediaType) {
    const std::string exec = DesktopExecValue(command, fieldCode);
    if (exec.empty())
        return;
    const std::string program = CommandProgram(command);
    const std::string id = IdPart(ProgramStem(program)) + "-" + IdPart(className) + kDesktopSuffix;
    WantedEntry& entry = wanted[id];
    if (entry.exec.empty()) {
        entry.className = className;
        entry.program = program;
        entry.exec = exec;
        entry.iconImage = detail::ProgramIconFile(IconProgram(hive, classPath, program));
    }
    entry.mediaTypes.insert(mediaType);
}

std::map<std::string, WantedEntry> WantedEntries(const RegistryHive& hive) {
    std::map<std::string, WantedEntry> wanted;
    for (const std::string& name : hive.SubkeyNames(kClassesPath)) {
        const std::string path = JoinRegistryPath(kClassesPath, name);
        if (name.size() > 1 && name[0] == '.') {
            const auto mediaType = MediaTypeOfExtension(Lowercase(name));
            const std::string className = hive.GetString(path, "").value_or("");
            if (!mediaType || className.empty() || className.find('\\') != std::string::npos)
                continue;
            const std::string classPath = JoinRegistryPath(kClassesPath, className);
            const std::string command = OpenCommand(hive, classPath);
            if (!command.empty())
                AddWanted(wanted, hive, className, classPath, command, "%f", *mediaType);
        } else if (IsUrlScheme(name) && hive.GetValue(path, kUrlProtocolValue)) {
            const std::string command = OpenCommand(hive, path);
            if (!command.empty())
                AddWanted(wanted, hive, name, path, command, "%u",
                          "x-scheme-handler/" + Lowercase(name));
        }
    }
    return wanted;
}

// The name under which an entry's icon is installed: the entry's id without ".desktop".
std::string IconName(const std::string& id) {
    return id.substr(0, id.size() - std::char_traits<char>::length(kDesktopSuffix));
}

// The width and height of a PNG image, from its header; nothing for another file.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PngSize(const std::string& image) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (image.size() < 24 || image.compare(0, 8, kSignature, 8) != 0 ||
        image.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto number = [&image](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(image[i]);
        return value;
    };
    return std::make_pair(number(16), number(20));
}

std::string IconThemeFolder(RegistryScope scope) {
    if (scope == RegistryScope::User)
        return UserDataFolder() + "/icons/hicolor";
    return SystemRoot() + "/usr/local/share/icons/hicolor";
}

// Installs the entry's icon image in the icon theme where the desktop looks for the Icon=
// name (hicolor/<width>x<height>/apps/<name>.png); false when there is no usable image.
bool InstallIcon(RegistryScope scope, const std::string& id, const WantedEntry& entry) {
    std::string image;
    if (entry.iconImage.empty() || !ReadWholeFile(entry.iconImage, image))
        return false;
    const auto size = PngSize(image);
    if (!size || size->first == 0 || size->first != size->second)
        return false;
    const std::string folder = IconThemeFolder(scope) + "/" + std::to_string(size->first) + "x" +
                               std::to_string(size->second) + "/apps";
    const std::string path = folder + "/" + IconName(id) + kIconSuffix;
    std::string current;
    if (ReadWholeFile(path, current) && current == image)
        return true;
    return MakeFolders(folder, 0755) && WriteFileAtomically(path, image, 0644);
}

// Removes the icon installed for an entry, in every size it was installed in.
void RemoveIcon(RegistryScope scope, const std::string& id) {
    const std::string theme = IconThemeFolder(scope);
    std::unique_ptr<DIR, DirectoryCloser> sizes(opendir(theme.c_str()));
    if (!sizes)
        return;
    while (const dirent* item = readdir(sizes.get())) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            unlink((theme + "/" + name + "/apps/" + IconName(id) + kIconSuffix).c_str());
    }
}

std::string DesktopEntryText(const WantedEntry& entry, const std::string& iconName) {
    std::string types;
    for (const std::string& type : entry.mediaTypes)
        types += type + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           EscapeDesktopString(DisplayName(ProgramStem(entry.program))) +
           "\n"
           "Exec=" +
           entry.exec +
           "\n"
           "MimeType=" +
           types + "\n" + (iconName.empty() ? "" : "Icon=" + EscapeDesktopString(iconName) + "\n") +
           "NoDisplay=true\n"
           "Terminal=false\n" +
           kMarkerKey + "=" + EscapeDesktopString(entry.className) + "\n";
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsOwnEntry(const std::string& text) {
    return text.find(std::string("\n") + kMarkerKey + "=") != std::string::npos;
}

// Whether the path holds a desktop entry this layer wrote (a regular file with
// the marker).
bool IsOwnEntryFile(const std::string& path) {
    struct stat info {};
    std::string text;
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ReadWholeFile(path, text) &&
           IsOwnEntry(text);
}

// Whether something this layer did not write is at the path.
bool IsForeignFile(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && !IsOwnEntryFile(path);
}

// The ids of the desktop entries in the folder that this layer wrote.
std::set<std::string> OwnEntryIds(const std::string& folder) {
    std::set<std::string> ids;
    std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder.c_str()));
    if (!directory)
        return ids;
    while (const dirent* item = readdir(directory.get())) {
        const std::string name = item->d_name;
        if (!EndsWith(name, kDesktopSuffix))
            continue;
        if (IsOwnEntryFile(folder + "/" + name))
            ids.insert(name);
    }
    return ids;
}

} // namespace

std::optional<std::string> MediaTypeOfExtension(const std::string& extension) {
    if (extension == ".torrent")
        return "application/x-bittorrent";
    return std::nullopt;
}

std::string DesktopApplicationsFolder(RegistryScope scope) {
    if (scope == RegistryScope::User)
        return UserDataFolder() + "/applications";
    return SystemRoot() + "/usr/local/share/applications";
}

std::string DefaultApplicationsListPath(RegistryScope scope) {
    if (scope == RegistryScope::User)
        return UserConfigFolder() + "/mimeapps.list";
    return SystemRoot() + "/etc/xdg/mimeapps.list";
}

bool SyncDesktopAssociations(RegistryScope scope) {
    const auto wanted = WantedEntries(LoadHive(scope));
    const std::string folder = DesktopApplicationsFolder(scope);
    const std::set<std::string> previous = OwnEntryIds(folder);

    bool written = true;
    std::set<std::string> ownIds = previous;
    std::map<std::string, std::string> defaults;
    if (!wanted.empty() && !MakeFolders(folder, 0755))
        written = false;
    for (const auto& [id, entry] : wanted) {
        const std::string path = folder + "/" + id;
        if (IsForeignFile(path))
            continue; // someone else's entry of that name is neither replaced nor made default
        ownIds.insert(id);
        for (const std::string& type : entry.mediaTypes)
            defaults[type] = id;
        const std::string text =
            DesktopEntryText(entry, InstallIcon(scope, id, entry) ? IconName(id) : "");
        std::string current;
        if ((!ReadWholeFile(path, current) || current != text) &&
            !WriteFileAtomically(path, text, 0644))
            written = false;
    }
    for (const std::string& id : previous) {
        if (wanted.count(id) == 0) {
            if (unlink((folder + "/" + id).c_str()) != 0 && errno != ENOENT)
                written = false;
            RemoveIcon(scope, id);
        }
    }

    // The list is changed where it lives (through a link to it); one that is there but cannot
    // be read as a file is left alone, and the change has failed.
    if (defaults.empty() && ownIds.empty())
        return written; // the list names nothing of ours, before or after
    const std::string listPath = DefaultApplicationsListPath(scope);
    struct stat listInfo {};
    const bool listExists = stat(listPath.c_str(), &listInfo) == 0;
    if (!listExists && errno != ENOENT)
        return false;
    std::string list;
    if (listExists && (!S_ISREG(listInfo.st_mode) || !ReadWholeFile(listPath, list)))
        return false;
    if (!listExists && defaults.empty())
        return written;
    const std::string updated = UpdateDefaultApplications(list, defaults, ownIds);
    const mode_t mode = listExists ? listInfo.st_mode & 07777 : 0644;
    if (updated != list && !(MakeFolders(ContainingFolder(listPath), 0755) &&
                             WriteFileAtomically(listPath, updated, mode)))
        return false;
    return written;
}

} // namespace win32
