/*
 * Connects the launch options and the close of the player to the hand-off between players: a
 * launch is turned into a request for a running player, and at the close, files still waiting are
 * passed on to a new one.
 */
#include "app/launch/launch_handoff_steps.h"

#include "app/launch/launch_options.h"
#include "foundation/debug_log.h"
#include "maintenance/launch_handoff.h"
#include "maintenance/update_install.h"

LaunchHandOffRequest HandOffRequestOf(const LaunchOptions& options) {
    LaunchHandOffRequest request;
    request.paths = options.files;
    request.links = options.links;
    request.review_dir = options.review_dir;
    request.automation_port_given = options.automation_port_given;
    request.automation_port = options.automation_port;
    request.headless_export = options.headless_export;
    request.singleshot_child = options.singleshot_child;
    return request;
}

bool HandLaunchOfArguments(int argc, const char* const argv[]) {
    std::vector<std::string> arguments;
    // A null entry becomes an empty text, since building a string from a null pointer is
    // undefined.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return HandLaunchToRunningPlayer(HandOffRequestOf(ParseLaunchOptions(arguments)));
}

std::vector<std::string> WithIpcPortArgument(const std::vector<std::string>& paths) {
    std::vector<std::string> arguments;
    // With port 6000 recorded and one path, the result is "--ipc-port", "6000", path.
    if (const auto port = RecordedAutomationPort()) arguments = {"--ipc-port", std::to_string(*port)};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    return arguments;
}

void CloseSingleInstanceAndHandOver() {
    // The place is given up first, before any successor is started, and this call yields the files
    // to pass on.
    const std::vector<std::string> files = CloseSingleInstance();
    // An update hand-off takes the files along: the player it starts again
    // (after the install, or at once when the waiter cannot start) opens them.
    if (StartUpdateWaiter(files)) return;
    // Nothing was left over, so no new player is opened.
    if (files.empty()) return;
    int pid = 0;
    std::string error;
    const bool started = StartNewPlayer(WithIpcPortArgument(files), pid, error);
    (started ? WriteInfoLog : WriteErrorLog)(CloseHandOffLogLine(files.size(), started, pid, error));
}
