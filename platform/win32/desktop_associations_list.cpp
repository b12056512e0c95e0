// The [Default Applications] groups of a default-application list (mimeapps.list).
#include "win32/desktop_associations.h"

#include <optional>
#include <vector>

namespace win32 {

namespace {

constexpr char kDefaultGroup[] = "[Default Applications]";

// One line of the list: its text without the line break, and whether its break is "\r\n".
struct Line {
    std::string text;
    bool crlf = false;

    bool operator==(const Line&) const = default;
};

// The lines of a text. The last line, when the text does not end with a break, takes the
// text's own style of break, which it is given should a line be written after it.
std::vector<Line> SplitLines(const std::string& text, bool crlfStyle) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back({text.substr(start), crlfStyle});
            break;
        }
        std::string line = text.substr(start, end - start);
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf)
            line.pop_back();
        lines.push_back({std::move(line), crlf});
        start = end + 1;
    }
    return lines;
}

// Whether the text breaks its lines with "\r\n": so its first line break does.
bool UsesCrlf(const std::string& text) {
    const auto end = text.find('\n');
    return end != std::string::npos && end > 0 && text[end - 1] == '\r';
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

bool IsDefaultGroupHeader(const std::string& line) {
    return Trim(line) == kDefaultGroup;
}

// A line that names handlers of a type: "type=ids", not a comment.
struct Entry {
    std::string type;
    std::string value; // everything after '=', as written
};

std::optional<Entry> EntryOf(const std::string& line) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#')
        return std::nullopt;
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    return Entry{Trim(line.substr(0, equals)), line.substr(equals + 1)};
}

// The number of ids in a list value ("a.desktop;b.desktop;").
std::size_t IdCount(const std::string& value) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= value.size()) {
        auto end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        if (!Trim(value.substr(start, end - start)).empty())
            ++count;
        start = end + 1;
    }
    return count;
}

// The list value without the ids of ownIds, each taken out with the ';' that ends it; every
// other character stays as written, so putting an id in front and taking it out again gives
// the value back as it was.
std::string WithoutOwnIds(const std::string& value, const std::set<std::string>& ownIds) {
    std::string kept;
    std::size_t start = 0;
    while (start < value.size()) {
        auto end = value.find(';', start);
        const bool ended = end != std::string::npos;
        if (!ended)
            end = value.size();
        if (ownIds.count(Trim(value.substr(start, end - start))) == 0)
            kept += value.substr(start, end - start) + (ended ? ";" : "");
        start = end + 1;
    }
    return kept;
}

// The types that some line of a [Default Applications] group names.
std::set<std::string> TypesWithLines(const std::vector<Line>& lines) {
    std::set<std::string> types;
    bool inGroup = false;
    for (const Line& line : lines) {
        if (IsGroupHeader(line.text)) {
            inGroup = IsDefaultGroupHeader(line.text);
            continue;
        }
        if (const auto entry = EntryOf(line.text); entry && inGroup)
            types.insert(entry->type);
    }
    return types;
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
    const bool crlf = UsesCrlf(text);
    const std::vector<Line> lines = SplitLines(text, crlf);
    // Types that no group names yet get a line of their own, in the first group; a type that
    // has lines (in any group, as often as it is written) gets ours put first in each.
    std::map<std::string, std::string> pending = defaults;
    for (const std::string& type : TypesWithLines(lines))
        pending.erase(type);
    std::vector<Line> out;
    std::optional<DefaultGroup> group;
    auto pendingLines = [&] {
        std::vector<Line> added;
        for (const auto& [type, id] : pending)
            added.push_back({type + "=" + id + ";", crlf});
        pending.clear();
        return added;
    };
    // Ends the group: the defaults no group had go after its last line that is not blank; a
    // group that only we had filled goes, with one blank line that separated it.
    auto closeGroup = [&] {
        std::size_t end = out.size();
        while (end > group->header + 1 && Trim(out[end - 1].text).empty())
            --end;
        const std::vector<Line> added = pendingLines();
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(end), added.begin(), added.end());
        if (!added.empty())
            group->hasEntries = true;
        if (!group->hasEntries && group->emptiedByUs) {
            const auto header = out.begin() + static_cast<std::ptrdiff_t>(group->header);
            if (group->header > 0 && Trim((header - 1)->text).empty())
                out.erase(header - 1, header + 1);
            else if (header + 1 != out.end() && Trim((header + 1)->text).empty())
                out.erase(header, header + 2);
            else
                out.erase(header);
        }
        group.reset();
    };
    for (const Line& line : lines) {
        if (IsGroupHeader(line.text)) {
            if (group)
                closeGroup();
            if (IsDefaultGroupHeader(line.text))
                group = DefaultGroup{out.size(), /*hasEntries=*/false, /*emptiedByUs=*/false};
            out.push_back(line);
            continue;
        }
        const auto entry = group ? EntryOf(line.text) : std::nullopt;
        if (!entry) {
            out.push_back(line);
            continue;
        }
        const std::string head = line.text.substr(0, line.text.find('=') + 1);
        const std::string kept = WithoutOwnIds(entry->value, ownIds);
        if (const auto wanted = defaults.find(entry->type); wanted != defaults.end()) {
            // Ours first, the user's other handlers after it, as they were written.
            out.push_back({head + wanted->second + ";" + kept, line.crlf});
            group->hasEntries = true;
        } else if (kept == entry->value) {
            out.push_back(line);
            group->hasEntries = true;
        } else if (IdCount(kept) != 0) {
            out.push_back({head + kept, line.crlf});
            group->hasEntries = true;
        } else {
            group->emptiedByUs = true;
        }
    }
    if (group) {
        closeGroup();
    } else if (!pending.empty()) {
        // No group yet (a closed group took its pending lines when it ended).
        if (!out.empty() && !Trim(out.back().text).empty())
            out.push_back({"", crlf});
        out.push_back({kDefaultGroup, crlf});
        const std::vector<Line> added = pendingLines();
        out.insert(out.end(), added.begin(), added.end());
    }
    if (out == lines)
        return text; // no line changed: the text stays as it was, byte for byte
    // The text keeps its own ending: a last line without a line break stays without one.
    const bool endsWithBreak = text.empty() || text.back() == '\n';
    std::string result;
    for (std::size_t i = 0; i < out.size(); ++i) {
        result += out[i].text;
        if (i + 1 < out.size() || endsWithBreak)
            result += out[i].crlf ? "\r\n" : "\n";
    }
    return result;
}

} // namespace win32
