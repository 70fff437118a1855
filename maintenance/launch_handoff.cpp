#include "maintenance/launch_handoff.h"

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/single_instance.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr char kLinkScheme[] = "dovranereview:";

bool IsLink(const std::string& argument) {
    const std::size_t length = sizeof(kLinkScheme) - 1;
    if (argument.size() < length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(argument[i])) != kLinkScheme[i]) return false;
    }
    return true;
}

SingleInstanceServer& Server() {
    static SingleInstanceServer server;
    return server;
}

std::string CurrentFolder() {
    std::error_code error;
    const auto folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// Sends the list; a player that is itself still starting (it holds the place
// but does not listen yet) gets a few more tries.
HandOffOutcome SendWithRetries(const SingleInstancePlace& place, const std::vector<std::string>& paths, int tries) {
    std::string error;
    HandOffOutcome outcome = HandOffOutcome::NoRunningPlayer;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        outcome = SendFilesToRunningPlayer(place, paths, error);
        if (outcome != HandOffOutcome::NoRunningPlayer) break;
    }
    if (outcome == HandOffOutcome::Failed) WriteDebugLog("[Instance] hand-off failed: " + error);
    return outcome;
}

}  // namespace

std::vector<std::string> LaunchPathsForHandOff(const std::vector<std::string>& arguments) {
    std::vector<std::string> files;
    std::vector<std::string> links;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool has_value = i + 1 < arguments.size();
        if (argument == "--export" || argument == "--singleshot-child") return {};
        if (argument == "--video" && has_value) {
            files.push_back(arguments[++i]);
        } else if ((argument == "--frame" || argument == "--ipc-port" || argument == "--review-dir") && has_value) {
            ++i;
        } else if (IsLink(argument)) {
            links.push_back(argument);
        } else if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            if (!argument.empty()) files.push_back(argument);
        }
    }
    return links.empty() ? files : links;
}

std::vector<std::string> AbsoluteLaunchPaths(const std::vector<std::string>& paths, const std::string& working_folder) {
    std::vector<std::string> absolute;
    absolute.reserve(paths.size());
    for (const std::string& path : paths) {
        if (path.empty() || IsLink(path) || path.front() == '/' || working_folder.empty()) {
            absolute.push_back(path);
        } else {
            absolute.push_back((std::filesystem::path(working_folder) / path).lexically_normal().string());
        }
    }
    return absolute;
}

bool HandLaunchToRunningPlayer(int argc, const char* const argv[]) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    const std::vector<std::string> paths = AbsoluteLaunchPaths(LaunchPathsForHandOff(arguments), CurrentFolder());

    SingleInstancePlace place;
    std::string error;
    if (!FindSingleInstancePlace(DefaultSingleInstanceSuffix(), place, error)) {
        WriteDebugLog("[Instance] no single-instance channel: " + error);
        return false;
    }
    if (!paths.empty() && SendWithRetries(place, paths, 1) == HandOffOutcome::Delivered) {
        WriteDebugLog("[Instance] " + std::to_string(paths.size()) + " file(s) handed to the running player");
        return true;
    }
    if (Server().Start(place, [] { RequestMainLoopWake(WakeReason::Ipc); }, error)) return false;

    // Another player holds the place: it may be starting right now.
    if (!paths.empty() && SendWithRetries(place, paths, 10) == HandOffOutcome::Delivered) {
        WriteDebugLog("[Instance] " + std::to_string(paths.size()) + " file(s) handed to the running player");
        return true;
    }
    WriteDebugLog("[Instance] this player does not receive other launches' files: " + error);
    return false;
}

bool TakeHandedOverFiles(std::vector<std::string>& paths) { return Server().TakeHandedOverFiles(paths); }

std::vector<std::vector<std::string>> StopSingleInstanceServer() {
    Server().Stop();
    return Server().TakeAllHandedOverFiles();
}
