/*
 * Keeps a registry hive in memory as a map from case-folded key path to a record with the key's
 * spelling as created and its values by folded name, and converts the hive to and from a
 * line-based text form. CreateKey adds missing ancestors first, so a stored key's parent is stored
 * too, except at the root, which is implicit; SetValue relies on this by creating its key before
 * storing. ClearKey and DeleteKey find descendants by matching folded path prefixes with
 * RegistryPathIsWithin. Serialize writes a header line, then one K line per key followed by V
 * lines for its values; Parse rebuilds a hive from those lines through CreateKey and SetValue, and
 * equality compares the serialized texts.
 */
#include "win32/registry_hive.h"

#include "win32/text.h"

#include <cstdlib>

namespace win32 {

namespace {

// Written as the first line by Serialize; Parse does not check it and skips it, since it splits
// into neither a K nor a V line.
constexpr char kHeader[] = "registry-hive 1";
// Values of these two types are written as escaped text; all other types are written as hex bytes.
constexpr DWORD kString = 1;       // REG_SZ
constexpr DWORD kExpandString = 2; // REG_EXPAND_SZ

// Texts in the hive file escape '%', tab, line breaks and other control bytes
// as %XX, so that every entry stays on one line.
std::string Escape(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char character : text) {
        const auto c = static_cast<unsigned char>(character);
        // Example: a tab (0x09) becomes "%09" and '%' itself becomes "%25"; bytes 0x80 and above
        // pass unchanged, so UTF-8 sequences stay readable.
        if (c == '%' || c < 0x20 || c == 0x7F) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Returns -1 for anything that is not a hex digit; callers use that to stop or to keep the text
// literally.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' that is not followed by two valid hex digits is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // Example: "%41" gives 4 * 16 + 1 = 65, the letter 'A'; the two digits are then
                // skipped.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string ToHex(const std::vector<BYTE>& data) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (BYTE b : data) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::vector<BYTE> FromHex(std::string_view text) {
    std::vector<BYTE> out;
    // Reads pairs of digits and stops at the first pair that is not hex; an odd final character is
    // ignored.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        out.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return out;
}

bool IsStringType(DWORD type) {
    return type == kString || type == kExpandString;
}

// UTF-16LE bytes (a NUL ends the text) to UTF-8.
std::string StringData(const std::vector<BYTE>& data) {
    std::u16string wide;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        // Little-endian: bytes 0x41, 0x00 give the unit 0x0041.
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        // Text ends at the first NUL unit; an odd trailing byte is ignored.
        if (unit == 0)
            break;
        wide += unit;
    }
    return Utf16ToUtf8(wide);
}

std::vector<BYTE> StringBytes(std::string_view text) {
    std::vector<BYTE> data;
    for (char16_t unit : Utf8ToUtf16(text)) {
        data.push_back(static_cast<BYTE>(unit & 0xFF));
        data.push_back(static_cast<BYTE>(unit >> 8));
    }
    // Appends a two-byte NUL terminator, as REG_SZ data carries; StringData stops at it when
    // reading back.
    data.push_back(0);
    data.push_back(0);
    return data;
}

// Always yields at least one field: "a\t\tb" gives "a", "", "b", and an empty line gives one empty
// field.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        // When no tab is left, npos as the length takes the rest of the line.
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// The parent path of a key path ("" for a top-level key).
std::string_view ParentPath(std::string_view path) {
    // Example: "A\\B\\C" gives "A\\B"; "A" gives the empty root path.
    const auto slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

} // namespace

// Only ASCII letters are folded; other bytes, including UTF-8 sequences, stay as they are, and the
// length never changes.
std::string FoldRegistryName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::string JoinRegistryPath(std::string_view parent, std::string_view child) {
    if (parent.empty())
        return std::string(child);
    if (child.empty())
        return std::string(parent);
    // Separators are not normalized, so a trailing or doubled '\\' in either part is kept.
    return std::string(parent) + "\\" + std::string(child);
}

bool RegistryPathIsWithin(std::string_view path, std::string_view prefix) {
    if (prefix.empty())
        return true;
    const std::string foldedPath = FoldRegistryName(path);
    const std::string foldedPrefix = FoldRegistryName(prefix);
    // The prefix must be followed by '\\', so "Software\\AppX" is not within "Software\\App".
    return foldedPath == foldedPrefix ||
           (foldedPath.size() > foldedPrefix.size() &&
            foldedPath.compare(0, foldedPrefix.size(), foldedPrefix) == 0 &&
            foldedPath[foldedPrefix.size()] == '\\');
}

bool RegistryHive::HasKey(std::string_view path) const {
    return path.empty() || keys_.count(FoldRegistryName(path)) != 0;
}

bool RegistryHive::CreateKey(std::string_view path) {
    // An existing key keeps its first spelling; since the root always exists, the recursion
    // through parents stops there.
    if (HasKey(path))
        return false;
    // Parents first; the result is ignored because they may already exist.
    CreateKey(ParentPath(path));
    keys_[FoldRegistryName(path)].path = std::string(path);
    return true;
}

void RegistryHive::ClearKey(std::string_view path) {
    const std::string folded = FoldRegistryName(path);
    // Compares the folded map keys against the folded path, so case differences in the caller's
    // path do not matter.
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (it->first != folded && RegistryPathIsWithin(it->first, folded))
            it = keys_.erase(it);
        else
            ++it;
    }
    // The key itself stays; when it does not exist, nothing is created.
    const auto key = keys_.find(folded);
    if (key != keys_.end())
        key->second.values.clear();
}

bool RegistryHive::DeleteKey(std::string_view path) {
    // The root cannot be deleted and reports false.
    if (path.empty() || !HasKey(path))
        return false;
    const std::string folded = FoldRegistryName(path);
    for (auto it = keys_.begin(); it != keys_.end();) {
        // Matches the key itself as well as every key below it.
        if (RegistryPathIsWithin(it->first, folded))
            it = keys_.erase(it);
        else
            ++it;
    }
    return true;
}

void RegistryHive::SetValue(std::string_view path, std::string_view name, RegistryValue value) {
    CreateKey(path);
    // CreateKey("") adds nothing, so a value set on the root is dropped.
    if (path.empty())
        return; // the root holds no values
    auto& key = keys_[FoldRegistryName(path)];
    // A value with the same folded name is replaced, and the stored name takes the new spelling.
    key.values[FoldRegistryName(name)] = NamedValue{std::string(name), std::move(value)};
}

std::optional<RegistryValue> RegistryHive::GetValue(std::string_view path,
                                                    std::string_view name) const {
    const auto key = keys_.find(FoldRegistryName(path));
    if (key == keys_.end())
        return std::nullopt;
    const auto value = key->second.values.find(FoldRegistryName(name));
    if (value == key->second.values.end())
        return std::nullopt;
    return value->second.value;
}

std::optional<std::string> RegistryHive::GetString(std::string_view path,
                                                   std::string_view name) const {
    const auto value = GetValue(path, name);
    // A value of any other type gives nullopt even though it exists.
    if (!value || !IsStringType(value->type))
        return std::nullopt;
    return StringData(value->data);
}

std::vector<std::string> RegistryHive::SubkeyNames(std::string_view path) const {
    std::vector<std::string> names;
    const std::string folded = FoldRegistryName(path);
    for (const auto& [foldedPath, key] : keys_) {
        // Scans every stored key and compares folded parent paths. The name is cut from the stored
        // spelling after the caller's path and its separator: path "Software" and key
        // "Software\\Vendor" give "Vendor"; folding keeps lengths equal, so the cut lines up.
        if (FoldRegistryName(ParentPath(key.path)) == folded)
            names.push_back(path.empty() ? key.path : key.path.substr(path.size() + 1));
    }
    return names;
}

std::string RegistryHive::Serialize() const {
    std::string out = std::string(kHeader) + "\n";
    // Keys come in folded-path order, so a key precedes its subkeys ("a" sorts before "a\\b") and
    // the text is the same for equal content, which operator== relies on.
    for (const auto& [folded, key] : keys_) {
        out += "K\t" + Escape(key.path) + "\n";
        for (const auto& [foldedName, named] : key.values) {
            const RegistryValue& value = named.value;
            out += "V\t" + Escape(named.name) + "\t" + std::to_string(value.type) + "\t";
            // String types are written through StringData as escaped UTF-8; all other data as hex.
            out += IsStringType(value.type) ? "s:" + Escape(StringData(value.data))
                                            : "x:" + ToHex(value.data);
            out += "\n";
        }
    }
    return out;
}

RegistryHive RegistryHive::Parse(std::string_view text) {
    RegistryHive hive;
    std::string currentKey;
    bool haveKey = false;
    std::size_t start = 0;
    // Lines are split on '\n'; a final line without one is still read.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const auto fields = SplitTabs(line);
        // A K line with an empty path clears haveKey, so V lines after it are ignored until the
        // next valid K line.
        if (fields.size() == 2 && fields[0] == "K") {
            currentKey = Unescape(fields[1]);
            haveKey = !currentKey.empty();
            if (haveKey)
                hive.CreateKey(currentKey);
        } else if (fields.size() == 4 && fields[0] == "V" && haveKey) {
            RegistryValue value;
            value.type =
                static_cast<DWORD>(std::strtoul(std::string(fields[2]).c_str(), nullptr, 10));
            const std::string_view data = fields[3];
            // The data prefix, not the type field, decides how the data is decoded.
            if (data.substr(0, 2) == "s:")
                value.data = StringBytes(Unescape(data.substr(2)));
            else if (data.substr(0, 2) == "x:")
                value.data = FromHex(data.substr(2));
            else
                continue;
            hive.SetValue(currentKey, Unescape(fields[1]), std::move(value));
        }
    }
    return hive;
}

bool RegistryHive::operator==(const RegistryHive& other) const {
    // Equal when keys, their spellings, value names, types and data all serialize the same.
    return Serialize() == other.Serialize();
}

} // namespace win32
