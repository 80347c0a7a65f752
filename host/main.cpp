// tamsel-host: the stand-in for the host application. It loads the add-in module, places the
// control on its Observations form and plays the user: selections, clicks, answers.
#include "host/check_step.h"
#include "host/container_steps.h"
#include "host/demo.h"
#include "host/gridcode_step.h"
#include "host/session.h"

#include "platform/posix/system.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string_view>

namespace fs = std::filesystem;
using namespace tamsel;

namespace {

// Linux-only: read_symlink throws if the link cannot be read, and main's std::exception handler
// then exits with status 1.
fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A step of the command line: its name, how many arguments it takes, and what it does.
struct Step {
    // How many words after the step's name it takes as arguments.
    std::size_t arguments;
    // Receives exactly `arguments` words, so indexing up to that count is in range.
    std::function<void(host::HostSession&, const std::vector<std::string>&)> run;
};

// Built once on first use; step names match exactly. A snapshot always scales by 3.
const std::map<std::string, Step>& SessionSteps() {
    static const std::map<std::string, Step> steps = {
        {"select", {2, [](host::HostSession& h, const auto& a) { h.Select(a[0], a[1]); }}},
        {"click", {1, [](host::HostSession& h, const auto& a) { h.Click(a[0]); }}},
        {"state", {0, [](host::HostSession& h, const auto&) { h.State(); }}},
        {"describe", {0, [](host::HostSession& h, const auto&) { h.Describe(); }}},
        {"snapshot", {1, [](host::HostSession& h, const auto& a) { h.Snapshot(a[0], 3); }}},
    };
    return steps;
}

// --answer accepts only yes, no and cancel, so every other word reaching here is "cancel".
port::DialogAnswer ParseAnswer(const std::string& text) {
    if (text == "yes")
        return port::DialogAnswer::Yes;
    if (text == "no")
        return port::DialogAnswer::No;
    return port::DialogAnswer::Cancel;
}

// Works in two passes: it checks and splits every step first, then runs them on one shared
// session. An unknown step or missing argument therefore throws before the add-in module is ever
// loaded. For example, "select Obs 12 click SpeedButton1 state" becomes three planned steps.
int RunSteps(const host::HostOptions& options, const std::vector<std::string>& words) {
    // Check the whole command line before anything runs.
    std::vector<std::pair<const Step*, std::vector<std::string>>> plan;
    for (std::size_t i = 0; i < words.size();) {
        const auto found = SessionSteps().find(words[i]);
        if (found == SessionSteps().end())
            throw CLI::ValidationError("unknown step '" + words[i] + "'");
        const Step& step = found->second;
        // For example, "click" as the last word: i + 2 exceeds the word count.
        if (i + 1 + step.arguments > words.size())
            throw CLI::ValidationError("step '" + words[i] + "' needs " + std::to_string(step.arguments) +
                                       " argument(s)");
        // The Step pointer stays valid because it points into the static map.
        plan.emplace_back(&step, std::vector<std::string>(words.begin() + static_cast<long>(i) + 1,
                                                          words.begin() + static_cast<long>(i + 1 + step.arguments)));
        i += 1 + step.arguments;
    }
    // The steps run in command-line order on this single session, so a selection affects the
    // clicks that follow it.
    host::HostSession session(options, std::cout);
    for (const auto& [step, arguments] : plan)
        step->run(session, arguments);
    return 0;
}

}  // namespace

// Dispatches on the first remaining word: demo, check, gridcode, container steps, and otherwise
// session steps.
int main(int argc, char** argv) {
    CLI::App app{"tamsel-host: the host application's stand-in for the Tamsel add-in"};
    app.footer(
        "Steps:\n"
        "  select TABLE KEY     report a selection change\n"
        "  click NAME           click SpeedButton1 ... SpeedButton7 or Image1\n"
        "  state                print each toolbar component\n"
        "  describe             print add-in name, description, image file name, form name\n"
        "  snapshot FILE.png    draw the toolbar as it stands\n"
        "tamsel-host [--home DIR] demo          make the demo home if missing, then run every command on it\n"
        "tamsel-host gridcode LAT LONG [--no-transform]   print the QQQ and QYX codes of a position\n"
        "tamsel-host [--home DIR] register|unregister      register the module in the home's registry\n"
        "tamsel-host [--home DIR] property NAME [VALUE]   create the control by its ProgID as a container\n"
        "                                                 does, print its events, get or put a property\n"
        "tamsel-host [--home DIR] check                   check the set-up as the add-in reads it: one line\n"
        "                                                 per check; status 0 when all is well, else 1");
    // Empty means the default home, unless --home was given; that case is rejected below.
    std::string home;
    std::vector<std::string> answers;
    CLI::Option* homeOption =
        app.add_option("--home", home, "the host's home folder (default: tamsel-home beside the program)");
    // One value each time it appears, so that the steps after it stay steps; every occurrence
    // counts, in order.
    app.add_option("--answer", answers, "the answer to the next question (repeat for more questions)")
        ->check(CLI::IsMember({"yes", "no", "cancel"}))
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Parsing stops at the first word that is not an option, and that word and all after it go to
    // remaining(), so step arguments are never read as options.
    app.prefix_command();

    try {
        // An empty folder name is a slip of the script that calls us, not a wish for the default.
        // The parser would take the word after "--home=" as its value: look before it parses.
        for (int i = 1; i < argc; ++i) {
            if (std::string_view(argv[i]) == "--home=")
                throw CLI::ValidationError("--home", "the folder name is empty");
        }
        app.parse(argc, argv);
        // Covers "--home ''", which is counted as given but leaves the name empty.
        if (homeOption->count() > 0 && home.empty())
            throw CLI::ValidationError("--home", "the folder name is empty");
        host::HostOptions options;
        options.programFolder = ProgramFolder();
        // A relative home is resolved against the current working folder.
        options.home = home.empty() ? host::DefaultHome(options.programFolder) : fs::absolute(home);
        for (const auto& answer : answers)
            options.answers.push_back(ParseAnswer(answer));

        const std::vector<std::string> words = app.remaining();
        if (words.empty())
            throw CLI::CallForHelp();
        if (words[0] == "demo") {
            host::RunDemo(options, std::cout);
            return 0;
        }
        if (words[0] == "check") {
            if (words.size() != 1)
                throw CLI::ValidationError("step 'check' takes no arguments");
            return host::RunCheck(options, std::cout);
        }
        // Gets only the words after "gridcode"; the home and the answers are not passed on.
        if (words[0] == "gridcode")
            return host::RunGridCode({words.begin() + 1, words.end()}, std::cout);
        if (host::IsContainerStep(words[0]))
            return host::RunContainerStep(options, words, std::cout);
        return RunSteps(options, words);
    } catch (const CLI::ParseError& e) {
        // Prints the help or the parse error and returns CLI11's exit code; an empty command line
        // reaches here through CallForHelp.
        return app.exit(e);
    } catch (const std::exception& e) {
        // Any other failure, such as a COM error or a missing file, goes to standard error with
        // status 1.
        std::cerr << "tamsel-host: " << e.what() << '\n';
        return 1;
    }
}
