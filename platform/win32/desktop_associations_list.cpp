// The [Default Applications] group of a default-application list (mimeapps.list).
#include "win32/desktop_associations.h"

#include <optional>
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

// The ids of a list value ("a.desktop;b.desktop;"), in order.
std::vector<std::string> Ids(const std::string& value) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= value.size()) {
        auto end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        const std::string id = Trim(value.substr(start, end - start));
        if (!id.empty())
            ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

// A list value of the ids, each ended by ';'.
std::string Joined(const std::vector<std::string>& ids) {
    std::string value;
    for (const std::string& id : ids)
        value += id + ";";
    return value;
}

// The ids of a list value without those of ownIds.
std::vector<std::string> WithoutOwnIds(const std::string& value,
                                       const std::set<std::string>& ownIds) {
    std::vector<std::string> kept;
    for (const std::string& id : Ids(value)) {
        if (ownIds.count(id) == 0)
            kept.push_back(id);
    }
    return kept;
}

// The output lines of one [Default Applications] group while it is being written.
struct DefaultGroup {
    std::size_t header = 0;   // index of its header line in the output
    bool hasEntries = false;  // a line naming a default is left in it
    bool emptiedByUs = false; // lines that named only our entries were taken out
};

} // namespace

std::string UpdateDefaultApplications(const std::string& text,
                                      const std::map<std::string, std::string>& defaults,
                                      const std::set<std::string>& ownIds) {
    std::map<std::string, std::string> pending = defaults;
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<std::string> out;
    std::optional<DefaultGroup> group;
    auto pendingLines = [&] {
        std::vector<std::string> added;
        for (const auto& [type, id] : pending)
            added.push_back(type + "=" + id + ";");
        pending.clear();
        return added;
    };
    // Ends the group: the defaults it did not have go after its last line that is not blank;
    // a group that only we had filled goes, with one blank line that separated it.
    auto closeGroup = [&] {
        std::size_t end = out.size();
        while (end > group->header + 1 && Trim(out[end - 1]).empty())
            --end;
        const std::vector<std::string> added = pendingLines();
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(end), added.begin(), added.end());
        if (!added.empty())
            group->hasEntries = true;
        if (!group->hasEntries && group->emptiedByUs) {
            const auto header = out.begin() + static_cast<std::ptrdiff_t>(group->header);
            if (group->header > 0 && Trim(*(header - 1)).empty())
                out.erase(header - 1, header + 1);
            else if (header + 1 != out.end() && Trim(*(header + 1)).empty())
                out.erase(header, header + 2);
            else
                out.erase(header);
        }
        group.reset();
    };
    for (const std::string& line : lines) {
        if (IsGroupHeader(line)) {
            if (group)
                closeGroup();
            if (Trim(line) == kDefaultGroup)
                group = DefaultGroup{out.size(), /*hasEntries=*/false, /*emptiedByUs=*/false};
            out.push_back(line);
            continue;
        }
        const auto equals = line.find('=');
        if (!group || equals == std::string::npos) {
            out.push_back(line);
            continue;
        }
        const std::string type = Trim(line.substr(0, equals));
        const std::string value = line.substr(equals + 1);
        if (const auto wanted = pending.find(type); wanted != pending.end()) {
            // Ours first, the user's other handlers after it.
            std::vector<std::string> ids{wanted->second};
            for (const std::string& id : WithoutOwnIds(value, ownIds)) {
                if (id != wanted->second)
                    ids.push_back(id);
            }
            out.push_back(type + "=" + Joined(ids));
            pending.erase(wanted);
            group->hasEntries = true;
            continue;
        }
        if (defaults.count(type) != 0)
            continue; // a repeated line for a type already written
        const std::vector<std::string> kept = WithoutOwnIds(value, ownIds);
        if (kept.size() == Ids(value).size()) {
            out.push_back(line);
            group->hasEntries = true;
        } else if (!kept.empty()) {
            out.push_back(type + "=" + Joined(kept));
            group->hasEntries = true;
        } else {
            group->emptiedByUs = true;
        }
    }
    if (group) {
        closeGroup();
    } else if (!pending.empty()) {
        // No group yet (a closed group took its pending lines when it ended).
        if (!out.empty() && !Trim(out.back()).empty())
            out.push_back("");
        out.push_back(kDefaultGroup);
        const std::vector<std::string> added = pendingLines();
        out.insert(out.end(), added.begin(), added.end());
    }
    if (out == lines)
        return text; // no line changed: the text stays as it was, byte for byte
    // The text keeps its own ending: a last line without a line break stays without one.
    const bool endsWithBreak = text.empty() || text.back() == '\n';
    std::string result;
    for (std::size_t i = 0; i < out.size(); ++i) {
        result += out[i];
        if (i + 1 < out.size() || endsWithBreak)
            result += "\n";
    }
    return result;
}

} // namespace win32
