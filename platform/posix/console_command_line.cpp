/*
 * Turns the text a caller would pass to "cmd.exe /C" into the argument list a Windows program
 * would see. The caller runs StripInterpreterQuotes first and SplitCommandLine on its result. The
 * first word follows the simpler program-name rule, and every later word follows the C runtime's
 * quote and backslash rules.
 */
#include "platform/posix/console_command_line.h"

namespace tamsel::posix {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string StripInterpreterQuotes(std::string_view command) {
    if (command.empty() || command.front() != '"')
        return std::string(command);
    // For "\"a b\" x", last is 4; substr(1) gives "a b\" x", and erasing at 3 gives "a b x". A
    // line whose only quote is the first has last 0, so nothing more is removed.
    const std::size_t last = command.rfind('"');
    std::string stripped(command.substr(1));
    if (last > 0)
        stripped.erase(last - 1, 1);
    return stripped;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    // A blank or empty line gives no words at all, not an empty program name.
    if (i == line.size())
        return arguments;

    // The program name: up to the first blank outside quotes; every quote switches quoting
    // and is dropped, with no backslash rules.
    std::string program;
    bool quotedName = false;
    for (; i < line.size() && (quotedName || !IsBlank(line[i])); ++i) {
        if (line[i] == '"')
            quotedName = !quotedName;
        else
            program += line[i];
    }
    // Pushed even when empty, as for the line "\"\"".
    arguments.push_back(program);

    while (true) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::string argument;
        bool quoted = false;
        while (i < line.size() && (quoted || !IsBlank(line[i]))) {
            if (line[i] == '\\') {
                std::size_t backslashes = 0;
                while (i < line.size() && line[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                // Three backslashes and a quote give one backslash and a literal quote. Two give
                // one backslash and leave the quote for the branch below, which switches quoting.
                if (i < line.size() && line[i] == '"') {
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
            } else if (line[i] == '"') {
                // Inside quotes, "" adds one quote and quoting stays on.
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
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

}  // namespace tamsel::posix
