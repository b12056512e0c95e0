#include "win32/desktop_associations.h"

#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>

namespace win32 {

namespace {

constexpr char kClassesPath[] = "Software\\Classes";
constexpr char kOpenCommandPath[] = "shell\\open\\command";
constexpr char kUrlProtocolValue[] = "URL Protocol";
constexpr char kMarkerKey[] = "X-Registry-Class";
constexpr char kDesktopSuffix[] = ".desktop";

// A desktop entry the registered classes call for.
struct WantedEntry {
    std::string className;
    std::string program;
    std::string exec;
    std::set<std::string> mediaTypes;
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

void AddWanted(std::map<std::string, WantedEntry>& wanted, const std::string& className,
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
            const std::string command =
                OpenCommand(hive, JoinRegistryPath(kClassesPath, className));
            if (!command.empty())
                AddWanted(wanted, className, command, "%f", *mediaType);
        } else if (IsUrlScheme(name) && hive.GetValue(path, kUrlProtocolValue)) {
            const std::string command = OpenCommand(hive, path);
            if (!command.empty())
                AddWanted(wanted, name, command, "%u", "x-scheme-handler/" + Lowercase(name));
        }
    }
    return wanted;
}

std::string DesktopEntryText(const WantedEntry& entry) {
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
           types +
           "\n"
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

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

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

void SyncDesktopAssociations(RegistryScope scope) {
    const auto wanted = WantedEntries(LoadHive(scope));
    const std::string folder = DesktopApplicationsFolder(scope);
    const std::set<std::string> previous = OwnEntryIds(folder);

    std::set<std::string> ownIds = previous;
    std::map<std::string, std::string> defaults;
    if (!wanted.empty())
        MakeFolders(folder, 0755);
    for (const auto& [id, entry] : wanted) {
        const std::string path = folder + "/" + id;
        if (IsForeignFile(path))
            continue; // someone else's entry of that name is neither replaced nor made default
        ownIds.insert(id);
        for (const std::string& type : entry.mediaTypes)
            defaults[type] = id;
        const std::string text = DesktopEntryText(entry);
        std::string current;
        if (!ReadWholeFile(path, current) || current != text)
            WriteFileAtomically(path, text, 0644);
    }
    for (const std::string& id : previous) {
        if (wanted.count(id) == 0)
            unlink((folder + "/" + id).c_str());
    }

    const std::string listPath = DefaultApplicationsListPath(scope);
    std::string list;
    const bool listExists = ReadWholeFile(listPath, list);
    if (!listExists && defaults.empty())
        return;
    const std::string updated = UpdateDefaultApplications(list, defaults, ownIds);
    struct stat listInfo {};
    const mode_t mode =
        listExists && stat(listPath.c_str(), &listInfo) == 0 ? listInfo.st_mode & 07777 : 0644;
    if (updated != list && MakeFolders(ContainingFolder(listPath), 0755))
        WriteFileAtomically(listPath, updated, mode);
}

} // namespace win32
