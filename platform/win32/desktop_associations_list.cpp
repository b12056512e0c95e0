// The [Default Applications] group of a default-application list (mimeapps.list).
#include "win32/desktop_associations.h"

#include <vector>

namespace win32 {

namespace {

constexpr char kDefaultGroup[] = "[Default Applications]";

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsGroupHeader(const std::string& line) {
    const std::string trimmed = Trim(line);
    return !trimmed.empty() && trimmed.front() == '[';
}

// The ids of a list value ("a.desktop;b.desktop;") without those of ownIds.
std::string WithoutOwnIds(const std::string& value, const std::set<std::string>& ownIds) {
    std::string kept;
    std::size_t start = 0;
    while (start <= value.size()) {
        auto end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        const std::string id = Trim(value.substr(start, end - start));
        if (!id.empty() && ownIds.count(id) == 0)
            kept += id + ";";
        start = end + 1;
    }
    return kept;
}

} // namespace

std::string UpdateDefaultApplications(const std::string& text,
                                      const std::map<std::string, std::string>& defaults,
                                      const std::set<std::string>& ownIds) {
    std::map<std::string, std::string> pending = defaults;
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<std::string> out;
    bool inDefaultGroup = false;
    auto appendPending = [&] {
        for (const auto& [type, id] : pending)
            out.push_back(type + "=" + id + ";");
        pending.clear();
    };
    for (const std::string& line : lines) {
        if (IsGroupHeader(line)) {
            if (inDefaultGroup)
                appendPending();
            inDefaultGroup = Trim(line) == kDefaultGroup;
            out.push_back(line);
            continue;
        }
        const auto equals = line.find('=');
        if (!inDefaultGroup || equals == std::string::npos) {
            out.push_back(line);
            continue;
        }
        const std::string type = Trim(line.substr(0, equals));
        if (const auto wanted = pending.find(type); wanted != pending.end()) {
            out.push_back(type + "=" + wanted->second + ";");
            pending.erase(wanted);
            continue;
        }
        if (defaults.count(type) != 0)
            continue; // a repeated line for a type already written
        const std::string value = line.substr(equals + 1);
        const std::string kept = WithoutOwnIds(value, ownIds);
        if (kept == WithoutOwnIds(value, {}))
            out.push_back(line);
        else if (!kept.empty())
            out.push_back(type + "=" + kept);
    }
    if (inDefaultGroup) {
        appendPending();
    } else if (!pending.empty()) {
        // No group yet (a closed group took its pending lines when it ended).
        if (!out.empty() && !Trim(out.back()).empty())
            out.push_back("");
        out.push_back(kDefaultGroup);
        appendPending();
    }
    if (out == lines)
        return text; // no line changed: the text stays as it was, byte for byte
    std::string result;
    for (const std::string& line : out)
        result += line + "\n";
    return result;
}

} // namespace win32
