/*
 * Ties a python3 child process to the object's lifetime: the constructor spawns it without waiting
 * until it is ready, and the destructor ends it.
 */
#include "tests/support/scripted_peer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/support/build_paths.h"

extern char** environ;

namespace testsupport {
namespace {

constexpr const char* kPython = "/usr/bin/python3";  // Debian's, with python3-websockets

}  // namespace

ScriptedPeer::ScriptedPeer(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {kPython, kScriptedPeersScript});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, kPython, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
}

ScriptedPeer::~ScriptedPeer() {
    if (pid_ <= 0) return;
    // SIGKILL cannot be caught or ignored, so the wait that reaps the child does not hang on a
    // stubborn script.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

}  // namespace testsupport
