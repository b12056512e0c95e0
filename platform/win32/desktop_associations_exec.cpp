// Exec lines of desktop entries made from registry open commands. No shell
// ever reads them: the desktop splits them by the Desktop Entry quoting rules.
#include "win32/desktop_associations.h"

#include <string_view>
#include <vector>

namespace win32 {

namespace {

// Splits a registry command line into its arguments: blanks separate them
// outside double quotes, and the quotes themselves are dropped.
std::vector<std::string> SplitArguments(const std::string& command) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool inArgument = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

// The form the registrar writes, "<program>" "%1": the program may hold a double
// quote itself (a Linux path can), so it runs from the first quote to the one
// before the argument, not to the next quote.
constexpr std::string_view kQuotedArgumentTail = "\" \"%1\"";

std::vector<std::string> SplitCommand(const std::string& command) {
    const std::string_view text = command;
    if (text.size() > kQuotedArgumentTail.size() && text.front() == '"' &&
        text.ends_with(kQuotedArgumentTail))
        return {std::string(text.substr(1, text.size() - 1 - kQuotedArgumentTail.size())), "%1"};
    return SplitArguments(command);
}

// Characters the Desktop Entry rules reserve: an argument with one of them must be
// quoted. Any other argument stays bare, as every launcher takes it.
bool NeedsQuotes(const std::string& argument) {
    return argument.empty() ||
           argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
}

// One argument by the Desktop Entry rules: quoted only where needed, and inside
// double quotes ", `, $ and \ are preceded by a backslash; a literal % is
// written %% either way.
std::string QuoteArgument(const std::string& argument) {
    const bool quoted = NeedsQuotes(argument);
    std::string text = quoted ? "\"" : "";
    for (char c : argument) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            text += '\\';
        if (c == '%')
            text += '%';
        text += c;
    }
    return quoted ? text + "\"" : text;
}

bool IsArgumentPlaceholder(const std::string& argument) {
    return argument == "%1" || argument == "%L" || argument == "%l";
}

} // namespace

std::string EscapeDesktopString(const std::string& text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == ' ' && i == 0)
            escaped += "\\s";
        else
            escaped += c;
    }
    return escaped;
}

std::string CommandProgram(const std::string& command) {
    const auto arguments = SplitCommand(command);
    return arguments.empty() ? std::string() : arguments.front();
}

std::string DesktopExecValue(const std::string& command, const std::string& fieldCode) {
    const auto arguments = SplitCommand(command);
    if (arguments.empty() || arguments.front().empty() || IsArgumentPlaceholder(arguments.front()))
        return {};
    std::string exec;
    for (const std::string& argument : arguments) {
        if (!exec.empty())
            exec += ' ';
        exec += IsArgumentPlaceholder(argument) ? fieldCode : QuoteArgument(argument);
    }
    return EscapeDesktopString(exec);
}

} // namespace win32
