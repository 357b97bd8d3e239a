#pragma once

#include <string>
#include <vector>

namespace velloc::cli {

// An option a command accepts ("--lang", "-o"); `takesValue` when the next argument is its value.
struct Option {
    const char* name;
    bool takesValue;
};

// One command of velloc-cli. run gets the arguments after the command's name and returns the exit code;
// it prints its result on stdout and every failure as one clear line on stderr.
// `options` lists every option the command knows: before run is called, an argument that looks like an
// option ("-x", "--xyz"; not "-" and not a negative number) and is not listed, nor the value of a listed
// one, is refused by name with the command's usage. A command without options leaves the list empty.
struct Command {
    const char* name;
    const char* synopsis;  // one or more lines for --help, starting with the command's name
    int (*run)(const std::vector<std::string>& args);
    std::vector<Option> options;
};

// Commands register themselves from their own file:
//   static const Registration reg{{"name", "...", &Run, {{"--flag", false}, {"-o", true}}}};
class Registry {
  public:
    static void Add(const Command& command);
    static const std::vector<Command>& All();
    static const Command* Find(const std::string& name);
};

struct Registration {
    explicit Registration(const Command& command) { Registry::Add(command); }
};

// Prints "velloc-cli: <message>" on stderr and returns 1.
int Fail(const std::string& message);

// The first argument that looks like an option but is none of the command's (nullptr when there is none).
const std::string* UnknownOption(const Command& command, const std::vector<std::string>& args);

}  // namespace velloc::cli
