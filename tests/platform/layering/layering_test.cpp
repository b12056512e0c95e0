// The layering of the source tree: platform/ includes nothing of the layers
// above it, core/ nothing of shell/ or markup/, and Qt (its headers, its
// types, its CMake packages) appears only in platform/qt and the executable's
// entry. The rules are the tables below; the check reads the layer folders of
// the source tree, and is itself tried on a small tree with one breach of
// each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder and the folders that its files may not include.
struct IncludeRule {
    std::string_view folder;
    std::vector<std::string_view> forbidden;
};
const IncludeRule kIncludeRules[] = {
    {"platform/", {"core/", "shell/", "markup/"}},
    {"core/", {"shell/", "markup/"}},
};

// Where Qt may appear: the presenter, and the executable's entry.
constexpr std::string_view kQtAllowed[] = {
    "platform/qt/",
    "app/main.cpp",
};

// The folders that are read.
constexpr std::string_view kLayerFolders[] = {"platform", "core", "shell", "markup", "app"};

// The include folders every target has besides the including file's own.
constexpr std::string_view kIncludeFolders[] = {"", "platform/"};

bool IsSource(const fs::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc" ||
           extension == ".inc";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool QtAllowed(std::string_view relative) {
    for (std::string_view allowed : kQtAllowed)
        if (allowed.ends_with('/') ? StartsWith(relative, allowed) : relative == allowed)
            return true;
    return false;
}

// The text with comments, string literals and character literals blanked out
// (line ends kept, so line numbers stay).
std::string CodeOnly(const std::string& text) {
    std::string code = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/')
                state = Line;
            else if (c == '/' && next == '*')
                state = Block;
            else if (c == '"')
                state = String;
            else if (c == '\'')
                state = Char;
            else
                continue;
            code[i] = ' ';
            break;
        case Line:
            if (c == '\n')
                state = Code;
            else
                code[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') {
                code[i] = code[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                code[i] = ' ';
            }
            break;
        case String:
        case Char:
            if (c == '\\' && next != '\n') {
                code[i] = code[i + 1] = ' ';
                ++i;
            } else if ((state == String && c == '"') || (state == Char && c == '\'')) {
                code[i] = ' ';
                state = Code;
            } else if (c != '\n') {
                code[i] = ' ';
            }
            break;
        }
    }
    return code;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Where an include lands, relative to the root: the first candidate that
// exists, else the written path as it stands from the root.
std::string IncludedPath(const fs::path& root, const fs::path& file, const std::string& written) {
    std::vector<fs::path> candidates = {file.parent_path() / written};
    for (std::string_view folder : kIncludeFolders)
        candidates.push_back(root / folder / written);
    for (const fs::path& candidate : candidates)
        if (fs::exists(candidate))
            return fs::relative(fs::weakly_canonical(candidate), fs::weakly_canonical(root))
                .generic_string();
    return fs::path(written).lexically_normal().generic_string();
}

// Every breach of the rules under `root`, as "path:line: what".
std::vector<std::string> Breaches(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    static const std::regex includeKeyword(R"(^\s*#\s*include)");
    static const std::regex qtUse(R"(\bQ[A-Z]\w*[a-z]\w*|\bQt::|\bQ_[A-Z]+\b)");
    static const std::regex qtPackage(R"(\bQt6?\b|\bQt6?::)");
    std::vector<std::string> breaches;
    for (std::string_view folder : kLayerFolders) {
        if (!fs::is_directory(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file())
                continue;
            const fs::path& file = entry.path();
            const std::string relative = fs::relative(file, root).generic_string();
            const bool isCMake = file.filename() == "CMakeLists.txt";
            if (!isCMake && !IsSource(file))
                continue;
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const std::vector<std::string> lines = Lines(isCMake ? text : CodeOnly(text));
            const std::vector<std::string> original = Lines(text);
            for (std::size_t n = 0; n < lines.size(); ++n) {
                const std::string where = relative + ":" + std::to_string(n + 1) + ": ";
                if (isCMake) {
                    const std::string line = original[n].substr(0, original[n].find('#'));
                    if (!QtAllowed(relative) && std::regex_search(line, qtPackage))
                        breaches.push_back(where + "uses Qt");
                    continue;
                }
                std::smatch match;
                // Include names are read from the original line (the code-only
                // text blanks a quoted name).
                if (std::regex_search(original[n], match, include) &&
                    std::regex_search(lines[n], includeKeyword)) {
                    const std::string written = match[1];
                    if (!QtAllowed(relative) && written.starts_with('Q'))
                        breaches.push_back(where + "includes Qt's <" + written + ">");
                    const std::string target = IncludedPath(root, file, written);
                    for (const IncludeRule& rule : kIncludeRules)
                        if (StartsWith(relative, rule.folder))
                            for (std::string_view forbidden : rule.forbidden)
                                if (StartsWith(target, forbidden))
                                    breaches.push_back(where + "includes " + target);
                    continue;
                }
                if (!QtAllowed(relative) && std::regex_search(lines[n], match, qtUse))
                    breaches.push_back(where + "uses Qt's " + match.str());
            }
        }
    }
    std::sort(breaches.begin(), breaches.end());
    return breaches;
}

TEST(Layering, TheSourceTreeKeepsItsLayers) {
    const std::vector<std::string> breaches = Breaches(HARROWMERE_SOURCE_DIR);
    std::string report;
    for (const std::string& breach : breaches)
        report += breach + "\n";
    EXPECT_TRUE(breaches.empty()) << report;
}

// A folder of its own under the temporary folder, removed at the end.
class ScratchTree {
  public:
    ScratchTree()
        : root_(fs::temp_directory_path() /
                ("layering-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        fs::create_directories(root_);
    }
    ~ScratchTree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }
    const fs::path& Root() const { return root_; }

  private:
    fs::path root_;
};

TEST(Layering, TheCheckFindsEachKindOfBreachAndNothingElse) {
    ScratchTree tree;
    tree.Write("core/settings.h", "#pragma once\n");
    tree.Write("shell/app.h", "#pragma once\n");
    tree.Write("platform/xaml/element.h", "#pragma once\n");
    // Breaches.
    tree.Write("platform/xaml/up.h", "#include \"xaml/element.h\"\n#include \"core/settings.h\"\n");
    tree.Write("platform/rt/up.cpp", "#include \"../../shell/app.h\"\n");
    tree.Write("core/up.cpp", "#include <markup/bindings.h>\n");
    tree.Write("core/qt_header.cpp", "#include <QString>\n");
    tree.Write("core/qt_type.cpp", "int f() {\n    QWidget* w = nullptr;\n    return 0;\n}\n");
    tree.Write("core/CMakeLists.txt", "target_link_libraries(core Qt6::Widgets)\n");
    // Allowed.
    tree.Write("core/fine.cpp", "#include \"core/settings.h\"\n#include \"xaml/element.h\"\n"
                                "// A QString in a comment, /* QWidget */ too.\n"
                                "const char* s = \"QApplication\";\nint QS_ALLINPUT = 1;\n");
    tree.Write("shell/fine.cpp", "#include \"core/settings.h\"\n");
    tree.Write("platform/qt/presenter.cpp", "#include <QWidget>\nQWidget* w;\n");
    tree.Write("platform/qt/CMakeLists.txt", "find_package(Qt6 REQUIRED COMPONENTS Widgets)\n");
    tree.Write("app/main.cpp", "#include <QApplication>\nint main() { QApplication a; }\n");

    const std::vector<std::string> expected = {
        "core/CMakeLists.txt:1: uses Qt",
        "core/qt_header.cpp:1: includes Qt's <QString>",
        "core/qt_type.cpp:2: uses Qt's QWidget",
        "core/up.cpp:1: includes markup/bindings.h",
        "platform/rt/up.cpp:1: includes shell/app.h",
        "platform/xaml/up.h:2: includes core/settings.h",
    };
    EXPECT_EQ(Breaches(tree.Root()), expected);
}

} // namespace
