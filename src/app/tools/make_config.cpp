// velloc_mkconfig IN OUT: reads the readable UTF-8 source of a configuration file (any line ends), and
// writes it through the configuration store as the program reads it: UTF-16LE with byte-order mark, CRLF,
// sections and keys in store order.
#include <cstdio>
#include <string>

#include "atomic_file.h"
#include "code_page.h"
#include "config_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velloc_mkconfig SOURCE.txt OUTPUT.cfg\n");
        return 2;
    }
    std::string source;
    if (!velloc::ReadWholeFile(argv[1], source)) {
        std::fprintf(stderr, "velloc_mkconfig: cannot read %s\n", argv[1]);
        return 1;
    }
    std::u16string text;
    for (char16_t c : velloc::FromUtf8(source)) {
        if (c == u'\r') continue;
        if (c == u'\n')
            text += u"\r\n";
        else
            text += c;
    }
    velloc::ConfigFile config;
    config.Parse(text);
    if (!config.Save(velloc::FromUtf8(argv[2]))) {
        std::fprintf(stderr, "velloc_mkconfig: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
