// The "cmd /C" command line: the interpreter's quotes and the runtime's splitting. The input
// is read twice: as a command line, and as a program name and arguments to be joined into one.
#include "fuzz/fuzz_support.h"
#include "platform/posix/console_command_line.h"

#include <algorithm>
#include <vector>

using tamsel::fuzz::FuzzInput;
using tamsel::fuzz::Shown;
using tamsel::posix::SplitCommandLine;
using tamsel::posix::StripInterpreterQuotes;

namespace {

bool HasBlank(std::string_view text) { return text.find_first_of(" \t") != std::string_view::npos; }

// One argument quoted as the runtime's splitting reads it back: quotes escaped with a
// backslash, backslashes doubled only where a quote follows them.
std::string QuoteArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

// The program name has no escapes: it is quoted when it holds a blank, and can hold no quote.
std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string line = arguments.empty() || (!arguments[0].empty() && !HasBlank(arguments[0]))
                           ? (arguments.empty() ? "" : arguments[0])
                           : "\"" + arguments[0] + "\"";
    for (std::size_t k = 1; k < arguments.size(); ++k)
        line += " " + QuoteArgument(arguments[k]);
    return line;
}

std::string ShownList(const std::vector<std::string>& arguments) {
    std::string shown = "[";
    for (const std::string& argument : arguments)
        shown += Shown(argument) + " ";
    return shown + "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const auto quotes = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));

    // The interpreter removes its outer quotes, the first and the last, and nothing else.
    const std::string stripped = StripInterpreterQuotes(line);
    if (line.starts_with('"')) {
        std::string expected = line;
        const std::size_t last = expected.rfind('"');
        if (last > 0)
            expected.erase(last, 1);
        expected.erase(0, 1);
        FUZZ_CHECK(stripped == expected, Shown(line) + " -> " + Shown(stripped));
    } else {
        FUZZ_CHECK(stripped == line, Shown(line) + " -> " + Shown(stripped));
    }

    // The split arguments: the program name holds no quote, a blank only when it was quoted;
    // an argument holds a blank only when the line has quotes, and no more quotes than the line.
    const std::vector<std::string> arguments = SplitCommandLine(line);
    const std::string context = Shown(line) + " -> " + ShownList(arguments);
    if (!arguments.empty()) {
        FUZZ_CHECK(arguments[0].find('"') == std::string::npos, context);
        FUZZ_CHECK(!HasBlank(arguments[0]) || quotes > 0, context);
    }
    for (const std::string& argument : arguments) {
        FUZZ_CHECK(!HasBlank(argument) || quotes > 0, context);
        FUZZ_CHECK(static_cast<std::size_t>(std::count(argument.begin(), argument.end(), '"')) <= quotes, context);
    }
    // Quoting the arguments again gives a line that splits into the same arguments.
    const std::string joined = JoinCommandLine(arguments);
    const auto again = SplitCommandLine(joined);
    FUZZ_CHECK(again == arguments, context + ", joined " + Shown(joined) + " -> " + ShownList(again));

    // Arguments joined by the Windows rules and given to the interpreter come out as they went in.
    FuzzInput input(data, size);
    std::vector<std::string> wanted{input.Field()};
    std::erase(wanted[0], '"');
    while (wanted.size() < 8) {
        const std::string argument = input.Field();
        if (argument.empty() && input.AtEnd())
            break;
        wanted.push_back(argument);
    }
    const std::string command = "\"" + JoinCommandLine(wanted) + "\"";
    const auto split = SplitCommandLine(StripInterpreterQuotes(command));
    FUZZ_CHECK(split == wanted, ShownList(wanted) + " as " + Shown(command) + " -> " + ShownList(split));
    return 0;
}
