#include "app/launch/single_shot_launcher.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/launch/launch_options.h"
#include "foundation/profile_folder.h"
#include "platform/folders.h"
#include "platform/single_shot_profile.h"

namespace {

constexpr const char* kLauncherOption = "--singleshot";
constexpr const char* kChildOption = "--singleshot-child";

int64_t UnixMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The child's profile folder: the one a player whose application-data folder
// is `config` resolves.
std::string SingleShotChildProfile(const std::string& config) {
    const EnvironmentReader reader = [&config](const char* name) -> const char* {
        if (std::strcmp(name, "APPDATA") == 0) return config.c_str();
        return std::getenv(name);
    };
    return ResolveProfileRoots(reader).current;
}

volatile sig_atomic_t g_child_pid = 0;

// A stop asked of the launcher is passed to its player, whose close the
// launcher then waits for as usual.
void PassStopToChild(int signal_number) {
    if (g_child_pid > 0) ::kill(static_cast<pid_t>(g_child_pid), signal_number);
}

// While the player runs: a Ctrl-C of the terminal reaches the player itself
// (the whole group gets it), so the launcher only keeps waiting; a stop sent
// to the launcher alone goes on to the player. Either way the launcher lives
// to remove the instance.
void KeepWaitingThroughStops(pid_t child) {
    g_child_pid = child;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, nullptr);
    ::sigaction(SIGQUIT, &ignore, nullptr);
    struct sigaction pass {};
    pass.sa_handler = PassStopToChild;
    ::sigemptyset(&pass.sa_mask);
    ::sigaction(SIGTERM, &pass, nullptr);
    ::sigaction(SIGHUP, &pass, nullptr);
}

int Refuse(const std::string& reason) {
    std::fprintf(stderr, "%s\n", SingleShotStartError(reason).c_str());
    return kExitSingleShotNotStarted;
}

}  // namespace

bool IsSingleShotLaunch(const std::vector<std::string>& arguments) {
    return !GivesOption(arguments, kChildOption) && GivesOption(arguments, kLauncherOption);
}

std::vector<std::string> SingleShotChildArguments(const std::vector<std::string>& arguments) {
    // A file after "--" that happens to be called "--singleshot" stays a file.
    std::vector<std::string> child = arguments;
    const auto options_end = std::find(child.begin(), child.end(), kEndOfOptions);
    std::replace(child.begin(), options_end, std::string(kLauncherOption), std::string(kChildOption));
    return child;
}

std::string SingleShotStartError(const std::string& reason) {
    return "Dovrane Review --singleshot could not start: " + reason + ". Exit code " +
           std::to_string(kExitSingleShotNotStarted) + ".";
}

int RunSingleShotLauncher(const std::vector<std::string>& arguments) {
    const std::string instance_id = SingleShotInstanceId(::getpid(), UnixMilliseconds());
    const std::string user_root = AppDataDir({});
    const std::string user_profile = ResolveProfileRoots({}).current;

    SingleShotLock lock;
    std::string reason;
    if (!PrepareSingleShotProfile(SingleShotRoot(), instance_id, user_profile, SingleShotChildProfile, lock, reason)) {
        return Refuse(reason);
    }
    // The child shares the user's own settings file through the variable, and
    // keeps everything else in the instance's folder.
    ::setenv("DOVRANE_SINGLESHOT_HOME_CONFIG", user_root.c_str(), 1);
    ::setenv("APPDATA", lock.config_folder().c_str(), 1);

    std::vector<std::string> child = {ExecutablePath()};
    for (const std::string& argument : SingleShotChildArguments(arguments)) child.push_back(argument);
    pid_t pid = -1;
    std::string error;
    if (!StartChildProcess(child, lock.descriptor(), pid, error)) {
        lock.Release();
        return Refuse("the player could not be started");
    }
    KeepWaitingThroughStops(pid);
    const int status = WaitForChildExit(pid);
    lock.Release();
    return status;
}
