/*
 * Tests the process functions. It splits command lines by the Windows quoting rules, joins
 * arguments so they split back unchanged, and replaces the process arguments. It also reads
 * environment variables and the module file name, and checks that ExitProcess flushes output. The
 * round trips use the "arguments" helper, which prints three lists that ParseLists reads back: the
 * runtime's argument vector, the arguments split from its command line, and the command line
 * itself as a one-entry list.
 */
#include "subprocess.h"
#include "support/scoped_environment.h"
#include "win32/process.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace win32;

namespace {

// ArgvOwner frees the array from CommandLineToArgvW when Split returns. Each entry is copied
// before that, and the array must hold a null pointer right after its count entries.
std::vector<std::u16string> Split(const char16_t* commandLine) {
    int count = -1;
    ArgvOwner argv(CommandLineToArgvW(commandLine, &count));
    EXPECT_NE(argv, nullptr);
    std::vector<std::u16string> result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(argv[static_cast<std::size_t>(i)]);
    EXPECT_EQ(argv[static_cast<std::size_t>(count)], nullptr);
    return result;
}

// Parses the lists written by the "arguments" helper: each is a count line,
// then every argument ended by a NUL, then a newline.
std::vector<std::vector<std::string>> ParseLists(const std::string& output) {
    // For the text "2\na\0b\0\n" this yields one list {"a", "b"}. stoi reads 2 up to the newline,
    // each '\0' ends an argument, and the final increment skips the closing newline.
    std::vector<std::vector<std::string>> lists;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t newline = output.find('\n', at);
        const int count = std::stoi(output.substr(at, newline - at));
        at = newline + 1;
        std::vector<std::string> list;
        for (int i = 0; i < count; ++i) {
            const std::size_t end = output.find('\0', at);
            list.push_back(output.substr(at, end - at));
            at = end + 1;
        }
        ++at; // the newline after the list
        lists.push_back(std::move(list));
    }
    return lists;
}

// Arguments that need every quoting rule, and a magnet link such as a browser
// hands over.
const std::vector<std::string> kHardArguments = {
    "plain",
    "with space",
    "",
    "quote\"inside",
    "back\\slash",
    "trailing\\",
    "trailing space\\ ",
    "\\\\server\\share\\",
    "ends in quote\\\"",
    "a\\\\\"b",
    "\"\"",
    "tab\there",
    "new\nline",
    "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
    "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567&dn=My File "
    "(1)&tr=http%3A%2F%2F127.0.0.1%3A8000%2Fannounce&x=\"y\"",
};

} // namespace

TEST(CommandLine, SplitsByTheWindowsRules) {
    // Before a quote, 2n backslashes give n backslashes and the quote toggles quoting; 2n+1 give n
    // and a literal quote. Backslashes not before a quote stay as they are. Inside quotes, ""
    // gives a literal quote and stays quoted, which is why a"b"" c d is one argument.
    const std::vector<std::pair<std::u16string, std::vector<std::u16string>>> cases = {
        {u"prog \"abc\" d e", {u"prog", u"abc", u"d", u"e"}},
        {u"prog a\\\\\\b d\"e f\"g h", {u"prog", u"a\\\\\\b", u"de fg", u"h"}},
        {u"prog a\\\\\\\"b c d", {u"prog", u"a\\\"b", u"c", u"d"}},
        {u"prog a\\\\\\\\\"b c\" d e", {u"prog", u"a\\\\b c", u"d", u"e"}},
        {u"prog a\"b\"\" c d", {u"prog", u"ab\" c d"}},
        {u"prog \"\" x", {u"prog", u"", u"x"}},
        {u"prog   a\t\tb   ", {u"prog", u"a", u"b"}},
        {u"\"/opt/My Apps/prog\" --x", {u"/opt/My Apps/prog", u"--x"}},
        {u"C:\\dir\\prog.exe \"C:\\some dir\\\\\"", {u"C:\\dir\\prog.exe", u"C:\\some dir\\"}},
        {u"prog \"unterminated arg", {u"prog", u"unterminated arg"}},
        {u"prog", {u"prog"}},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        EXPECT_EQ(Split(line.c_str()), expected);
    }
}

TEST(CommandLine, JoinedArgumentsSplitBackUnchanged) {
    std::vector<std::u16string> arguments = {u"/opt/My Apps/prog"};
    for (const std::string& argument : kHardArguments)
        arguments.push_back(Utf8ToUtf16(argument));
    // The program path has a blank, so quoting of the first argument is covered too. The second
    // check shows that only arguments that need quotes get them.
    const std::u16string line = JoinCommandLineArguments(arguments);
    EXPECT_EQ(Split(line.c_str()), arguments);
    EXPECT_EQ(JoinCommandLineArguments({u"/usr/bin/prog", u"a b.torrent", u"c.torrent"}),
              u"/usr/bin/prog \"a b.torrent\" c.torrent");
}

// An empty line yields the executable path alone, as /proc/self/exe names it. A null line or a
// null count pointer returns nullptr.
TEST(CommandLine, EmptyLineGivesTheExecutableAndNullArgumentsFail) {
    const auto split = Split(u"");
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(split[0]), std::filesystem::read_symlink("/proc/self/exe").string());
    int count = 0;
    EXPECT_EQ(CommandLineToArgvW(nullptr, &count), nullptr);
    EXPECT_EQ(CommandLineToArgvW(u"x", nullptr), nullptr);
}

TEST(CommandLine, OwnCommandLineSplitsBackIntoTheArguments) {
    int count = 0;
    ArgvOwner split(CommandLineToArgvW(GetCommandLineW(), &count));
    // __wargv has __argc entries followed by a null pointer, like a C argv, and must match what
    // the command line splits into.
    ASSERT_EQ(count, static_cast<int>(__argc));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(std::u16string(split[static_cast<std::size_t>(i)]), std::u16string(__wargv[i]));
    EXPECT_EQ(__wargv[count], nullptr);
    EXPECT_EQ(static_cast<LPWSTR*>(__wargv)[0], __wargv[0]);
}

// What a toolkit left of the arguments after taking its own options becomes the command line.
TEST(CommandLine, SetArgumentsAreWhatTheProcessSeesFromThenOn) {
    const std::u16string before = GetCommandLineW();
    LPCWSTR handedOut = GetCommandLineW();
    const char* const left[] = {"/usr/bin/prog", "a b.torrent", "magnet:?xt=1&dn=x y"};
    // SetProcessArguments rebuilds both the command line and __argc/__wargv from narrow strings,
    // quoting the ones with blanks.
    SetProcessArguments(3, left);
    EXPECT_EQ(std::u16string(GetCommandLineW()),
              u"/usr/bin/prog \"a b.torrent\" \"magnet:?xt=1&dn=x y\"");
    ASSERT_EQ(static_cast<int>(__argc), 3);
    EXPECT_EQ(std::u16string(__wargv[1]), u"a b.torrent");
    EXPECT_EQ(std::u16string(__wargv[2]), u"magnet:?xt=1&dn=x y");
    EXPECT_EQ(__wargv[3], nullptr);
    EXPECT_EQ(std::u16string(handedOut), before); // still valid, still the old text

    const char* const programOnly[] = {"/usr/bin/prog"};
    SetProcessArguments(1, programOnly);
    EXPECT_EQ(std::u16string(GetCommandLineW()), u"/usr/bin/prog");
    EXPECT_EQ(static_cast<int>(__argc), 1);
}

TEST(CommandLine, RealProcessGetsHardArgumentsBackThroughItsCommandLine) {
    // The arguments pass through a real spawn and the child's own command line, not only through
    // Split.
    Subprocess helper("arguments", kHardArguments);
    const auto lists = ParseLists(helper.ReadAll());
    EXPECT_EQ(helper.Wait(), 0);
    ASSERT_EQ(lists.size(), 3u);
    const auto& runtimeVector = lists[0];
    const auto& fromCommandLine = lists[1];
    // Each list starts with the program name, hence one more entry than kHardArguments, and both
    // lists must agree on that name.
    ASSERT_EQ(runtimeVector.size(), kHardArguments.size() + 1);
    ASSERT_EQ(fromCommandLine.size(), kHardArguments.size() + 1);
    EXPECT_EQ(fromCommandLine[0], runtimeVector[0]);
    for (std::size_t i = 0; i < kHardArguments.size(); ++i) {
        EXPECT_EQ(runtimeVector[i + 1], kHardArguments[i]);
        EXPECT_EQ(fromCommandLine[i + 1], kHardArguments[i]);
    }
}

TEST(CommandLine, MagnetLinkIsTheTailOfTheCommandLine) {
    // A lone magnet argument with '&' and no blanks stays unquoted, so the text
    // from "magnet:" to the end of the line is the link itself.
    const std::string link = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567&dn=x&tr="
                             "udp%3A%2F%2F127.0.0.1%3A6969";
    Subprocess helper("arguments", {link});
    const auto lists = ParseLists(helper.ReadAll());
    helper.Wait();
    ASSERT_EQ(lists.size(), 3u);
    ASSERT_EQ(lists[1].size(), 2u);
    EXPECT_EQ(lists[1][1], link);
    // The third list holds the raw command line as its only entry.
    const std::string commandLine = lists[2].at(0);
    EXPECT_EQ(commandLine.substr(commandLine.find("magnet:")), link);
}

TEST(Process, EnvironmentVariableWithTheSizeProtocol) {
    testsupport::ScopedEnvironment set("WIN32SYS_TEST_VALUE", "v\xC3\xA4lue");
    char16_t small[3];
    // With too small a buffer the call returns the size needed, including the terminator. "välue"
    // is five UTF-16 units, since ä is one unit though two UTF-8 bytes. With a large enough buffer
    // it returns the length without the terminator.
    EXPECT_EQ(GetEnvironmentVariableW(u"WIN32SYS_TEST_VALUE", small, 3), 6u); // 5 + terminator
    EXPECT_EQ(GetEnvironmentVariableW(u"WIN32SYS_TEST_VALUE", nullptr, 0), 6u);
    char16_t buffer[6];
    EXPECT_EQ(GetEnvironmentVariableW(u"WIN32SYS_TEST_VALUE", buffer, 6), 5u);
    EXPECT_EQ(std::u16string(buffer), u"v\u00e4lue");

    // An unset variable returns 0 and sets ERROR_ENVVAR_NOT_FOUND.
    testsupport::ScopedEnvironment unset("WIN32SYS_TEST_UNSET", nullptr);
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableW(u"WIN32SYS_TEST_UNSET", buffer, 6), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

TEST(Process, ModuleFileNameIsThisExecutable) {
    const std::string expected = std::filesystem::read_symlink("/proc/self/exe").string();
    char16_t buffer[4096];
    // A null module and GetModuleHandleW(nullptr) both name this executable and give the same
    // length.
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 4096);
    EXPECT_EQ(Utf16ToUtf8(std::u16string(buffer, length)), expected);
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, 4096), length);

    char16_t small[5];
    SetLastError(0);
    // A five-unit buffer holds four characters and a terminator. The call returns the buffer size
    // 5 and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(Utf16ToUtf8(small), expected.substr(0, 4));
}

TEST(Process, ExitProcessEndsAtOnceAfterFlushingOutput) {
    Subprocess helper("exit", {});
    // Reading exactly "buffered " together with status 7 shows the pending output reached the pipe
    // before the process ended.
    EXPECT_EQ(helper.ReadAll(), "buffered ");
    EXPECT_EQ(helper.Wait(), 7);
}
