#include <csignal>
#include <string>
#include <vector>

#include "stream-companion/companion_run.h"

int main(int argc, char** argv) {
    // A child that closed its input is an error value of the write, not the end of the companion.
    std::signal(SIGPIPE, SIG_IGN);
    return RunCompanion(std::vector<std::string>(argv + 1, argv + argc));
}
