/*
 * Converts between an argument list and one Windows command-line string. JoinCommandLine quotes
 * and escapes every argument after the first through AppendQuoted, and SplitCommandLine undoes
 * this by the Windows backslash-and-quote rules. On both sides the program name is handled apart:
 * it gets quotes only, never escapes.
 */
#include "win32/command_line.h"

namespace win32::detail {

namespace {

// Only space and tab separate arguments when splitting, so a newline outside quotes stays inside
// its argument.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// An empty argument must be quoted, or it would vanish when the line is split.
bool NeedsQuotes(std::u16string_view argument) {
    return argument.empty() || argument.find_first_of(u" \t\n\v\"") != std::u16string_view::npos;
}

void AppendQuoted(std::u16string_view argument, std::u16string& line) {
    if (!NeedsQuotes(argument)) {
        line += argument;
        return;
    }
    line += u'"';
    // Each pass takes a run of backslashes and the character after it. For example, a, two
    // backslashes, a quote, b is written as a quote, a, five backslashes, a quote, b and a closing
    // quote. Splitting halves the five to two, and the odd one makes the quote literal.
    for (std::size_t i = 0; i < argument.size();) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == u'\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            // Before the closing quote every backslash is doubled.
            line.append(backslashes * 2, u'\\');
        } else if (argument[i] == u'"') {
            line.append(backslashes * 2 + 1, u'\\');
            line += u'"';
            ++i;
        } else {
            line.append(backslashes, u'\\');
            line += argument[i++];
        }
    }
    line += u'"';
}

} // namespace

std::u16string JoinCommandLine(const std::vector<std::u16string>& arguments) {
    std::u16string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            line += u' ';
            AppendQuoted(arguments[i], line);
            continue;
        }
        // The program is only wrapped in quotes, which matches how SplitCommandLine reads it. An
        // empty program becomes two quotes, so it still takes the first slot.
        const bool quoted =
            arguments[0].empty() || arguments[0].find_first_of(u" \t") != std::u16string::npos;
        if (quoted)
            line += u'"';
        line += arguments[0];
        if (quoted)
            line += u'"';
    }
    return line;
}

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> arguments;
    std::size_t i = 0;

    // The program: up to the closing quote or the first blank, no escapes.
    std::u16string program;
    // A quoted program runs to the next quote, which is skipped; with no closing quote it takes
    // the rest of the line.
    if (!line.empty() && line[0] == u'"') {
        ++i;
        while (i < line.size() && line[i] != u'"')
            program += line[i++];
        if (i < line.size())
            ++i;
    } else {
        while (i < line.size() && !IsBlank(line[i]))
            program += line[i++];
    }
    // The program is always pushed, so even an empty line gives one element.
    arguments.push_back(std::move(program));

    for (;;) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::u16string argument;
        bool inQuotes = false;
        while (i < line.size() && (inQuotes || !IsBlank(line[i]))) {
            if (line[i] == u'\\') {
                std::size_t backslashes = 0;
                while (i < line.size() && line[i] == u'\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < line.size() && line[i] == u'"') {
                    // 2n backslashes before a quote give n backslashes and leave the quote to
                    // toggle quoting. 2n+1 give n backslashes and a literal quote, so three
                    // backslashes then a quote give one backslash and a quote.
                    argument.append(backslashes / 2, u'\\');
                    if (backslashes % 2 == 1) {
                        argument += u'"';
                        ++i;
                    } // else the quote opens or closes quoting in the next step
                } else {
                    argument.append(backslashes, u'\\');
                }
            } else if (line[i] == u'"') {
                // Inside quotes, a doubled quote gives one literal quote and quoting stays on.
                if (inQuotes && i + 1 < line.size() && line[i + 1] == u'"') {
                    argument += u'"';
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
            } else {
                argument += line[i++];
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

} // namespace win32::detail
