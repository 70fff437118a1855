// Writes the man page of DovraneReview or DovraneUpdateWaiter from the same
// table their --help prints: make_man_page player|waiter OUT.1 YYYY-MM-DD
#include <cstdio>
#include <fstream>
#include <string>

#include "app/launch/player_command_line.h"
#include "foundation/build_version.h"
#include "foundation/command_line_help.h"
#include "update-waiter/waiter_command_line.h"

int main(int argc, char** argv) {
    const std::string which = argc == 4 ? argv[1] : "";
    if (which != "player" && which != "waiter") {
        std::fprintf(stderr, "usage: make_man_page player|waiter OUT.1 YYYY-MM-DD\n");
        return 2;
    }
    const CommandLineHelp& help = which == "player" ? PlayerCommandLine() : WaiterCommandLine();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << ManPage(help, kBuildVersion, argv[3]);
    return out.good() ? 0 : 1;
}
