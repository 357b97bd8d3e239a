#pragma once

#include <string>
#include <vector>

namespace velloc::cli {

// One command of velloc-cli. run gets the arguments after the command's name and returns the exit code;
// it prints its result on stdout and every failure as one clear line on stderr.
struct Command {
    const char* name;
    const char* synopsis;  // one or more lines for --help, starting with the command's name
    int (*run)(const std::vector<std::string>& args);
};

// Commands register themselves from their own file:  static const Registration reg{{"name", "...", &Run}};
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

}  // namespace velloc::cli
