// velloc-cli: the command-line front end to Velloc's libraries. Each command lives in its own cmd_*.cpp.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_command.h"

namespace velloc::cli {

namespace {
// A function-local static, so the Registration objects in other files can add commands during
// static initialisation without depending on the order in which files initialise.
std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

void Registry::Add(const Command& command) {
    Commands().push_back(command);
}

// Sorts the shared list in place by name on every call, so help lists commands alphabetically and
// later Find calls walk the sorted order.
const std::vector<Command>& Registry::All() {
    auto& all = Commands();
    std::sort(all.begin(), all.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    return all;
}

// A linear exact-name search; with duplicate names the first entry in the current order wins.
const Command* Registry::Find(const std::string& name) {
    for (const Command& c : Commands())
        if (name == c.name) return &c;
    return nullptr;
}

// Always returns 1, so a command can write `return Fail(...)`.
int Fail(const std::string& message) {
    std::fprintf(stderr, "velloc-cli: %s\n", message.c_str());
    return 1;
}

namespace {
// "-5" and "-.5" count as numbers, not options, and a lone "-" is not an option either.
bool LooksLikeOption(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char c = arg[1];
    return !(std::isdigit(static_cast<unsigned char>(c)) || c == '.');  // "-5", "-0.5": a negative number
}
}  // namespace

// Returns the first option the command does not list. The value after a value-taking option is
// skipped, so in "--text -abc" the "-abc" is not checked.
const std::string* UnknownOption(const Command& command, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (!LooksLikeOption(args[i])) continue;
        const auto known = std::find_if(command.options.begin(), command.options.end(),
                                        [&](const Option& o) { return args[i] == o.name; });
        if (known == command.options.end()) return &args[i];
        if (known->takesValue) ++i;
    }
    return nullptr;
}

}  // namespace velloc::cli

namespace {

void PrintHelp(std::FILE* out) {
    std::fprintf(out, "Usage: velloc-cli COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const auto& c : velloc::cli::Registry::All())
        std::fprintf(out, "  %s\n", c.synopsis);
    std::fprintf(out, "\nvelloc-cli --help shows this text.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // No arguments prints help on stderr and exits with 2; an explicit help request prints it on
    // stdout and exits with 0.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
        !std::strcmp(argv[1], "help")) {
        PrintHelp(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const velloc::cli::Command* command = velloc::cli::Registry::Find(argv[1]);
    if (!command) {
        std::fprintf(stderr, "velloc-cli: unknown command \"%s\" (velloc-cli --help lists them)\n", argv[1]);
        return 2;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Command help is given only when --help or -h is the only argument; anywhere else it goes
    // through the unknown-option check.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fprintf(stdout, "usage: velloc-cli %s\n", command->synopsis);
        return 0;
    }
    // Unknown options stop the run with exit code 2 before the command sees its arguments.
    if (const std::string* unknown = velloc::cli::UnknownOption(*command, args)) {
        std::fprintf(stderr, "velloc-cli %s: unknown option \"%s\"\nusage: velloc-cli %s\n", command->name,
                     unknown->c_str(), command->synopsis);
        return 2;
    }
    return command->run(args);
}
