// velloc-cli config: reads and changes the configuration file.
#include <cstdio>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "cli_command.h"
#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "program_files.h"

namespace velloc::cli {
namespace {

// Prints the usage line as a failure on stderr and returns exit code 1.
int Usage() {
    return Fail(
        "usage: velloc-cli config [--file PATH] get KEY SECTION | set [--force] KEY VALUE SECTION | list");
}

// --force is removed wherever it stands before anything else is parsed. So the literal text
// "--force" can never be used as a key, value or section.
int RunConfig(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args;
    bool force = false;
    for (const std::string& a : argsIn) {
        if (a == "--force")
            force = true;
        else
            args.push_back(a);
    }
    std::u16string path;
    // --file is recognised only as the first two arguments, before the verb. Elsewhere it would be
    // counted as a verb argument.
    if (args.size() >= 2 && args[0] == "--file") {
        path = FromUtf8(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    } else {
        path = ResolveConfigPath(ProgramFolder());
    }
    if (args.empty()) return Usage();
    const std::string& verb = args[0];
    // Each verb is chosen by its exact argument count: get KEY SECTION is 3, set KEY VALUE SECTION
    // is 4, and list is 1. Any other shape prints the usage.
    const bool get = verb == "get" && args.size() == 3;
    const bool set = verb == "set" && args.size() == 4;
    const bool list = verb == "list" && args.size() == 1;
    if (!get && !set && !list) return Usage();

    ConfigFile config;
    // When Load fails, the file is opened only to learn a reason for the message. The handle is
    // closed at once, and "it cannot be read" stays the reason if the open succeeds.
    if (!config.Load(path)) {
        std::string why = "it cannot be read";
        if (std::FILE* f = OpenInputFile(ToUtf8(path), &why)) std::fclose(f);
        return Fail("cannot read the configuration file " + ToUtf8(path) + ": " + why);
    }

    if (get) {
        ConfigEntry entry;
        if (!config.GetEntry(FromUtf8(args[1]), entry, FromUtf8(args[2])))
            return Fail("no key \"" + args[1] + "\" in section \"" + args[2] + "\" of " + ToUtf8(path));
        std::printf("%s\n", ToUtf8(entry.value()).c_str());
        return 0;
    }
    if (set) {
        // Checks the key, the value and the section (arguments 1 to 3) for CR or LF before
        // anything is changed. A refusal leaves the file untouched.
        for (size_t i = 1; i < 4; ++i)
            if (args[i].find_first_of("\r\n") != std::string::npos)
                return Fail(std::string(i == 1   ? "the key"
                                        : i == 2 ? "the value"
                                                 : "the section") +
                            " holds a line break, which would start a new line in the file: nothing saved");
        // A file whose loaded text this program cannot reproduce is not saved unless --force was
        // given, so nothing is lost by accident.
        if (config.LoadedTextWouldBeLost() && !force)
            return Fail("the configuration file " + ToUtf8(path) + " holds text this program cannot keep (" +
                        config.LossReason() +
                        "); saving would lose it. Nothing saved. Run again with --force " +
                        "to save anyway; the file is first kept as " + ToUtf8(path) + ".bak");
        // The arguments are passed in command-line order: key, value, section.
        config.SetString(FromUtf8(args[1]), FromUtf8(args[2]), FromUtf8(args[3]));
        if (std::string why; !config.Save(path, &why))
            return Fail("cannot write the configuration file " + ToUtf8(path) + ": " + why);
        return 0;
    }
    // With list, each section prints as a "[name]" line followed by its "key = value" lines.
    for (const auto& [name, section] : config.sections()) {
        std::printf("[%s]\n", ToUtf8(name).c_str());
        for (const auto& [key, entry] : *section)
            std::printf("%s = %s\n", ToUtf8(key).c_str(), ToUtf8(entry.value()).c_str());
    }
    return 0;
}

const Registration reg{{"config",
                        "config [--file PATH] get KEY SECTION    print a setting\n"
                        "  config [--file PATH] set [--force] KEY VALUE SECTION\n"
                        "                                         change a setting and save the file\n"
                        "                                         (--force: also a file it cannot keep\n"
                        "                                         whole, which is first kept as .bak)\n"
                        "  config [--file PATH] list              print every section and key",
                        &RunConfig,
                        {{"--file", true}, {"--force", false}}}};

}  // namespace
}  // namespace velloc::cli
