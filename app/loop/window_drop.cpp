/*
 * Sorts dropped paths into those that can be opened, kept in the loop state as one pending drop,
 * and those refused, which are returned and logged. The GLFW callback does no checking: it copies
 * the paths and passes them to the receiver stored at installation.
 */
#include "app/loop/window_drop.h"

#include <filesystem>

#include <GLFW/glfw3.h>

#include "app/loop/main_loop_state.h"
#include "app/startup/first_playlist.h"
#include "foundation/debug_log.h"
#include "media/readers/file_kind.h"

namespace {

std::function<void(std::vector<std::string>)>& DropReceiver() {
    static std::function<void(std::vector<std::string>)> receiver;
    return receiver;
}

void OnWindowDrop(GLFWwindow*, int count, const char** paths) {
    if (!DropReceiver()) return;
    // GLFW's path array is valid only until the callback returns, so the strings are copied.
    std::vector<std::string> dropped;
    for (int i = 0; i < count; ++i)
        if (paths[i] != nullptr) dropped.emplace_back(paths[i]);
    DropReceiver()(std::move(dropped));
}

}  // namespace

bool IsSupportedMediaFile(const std::string& path) {
    std::error_code code;
    // The error code overload makes a missing path answer false instead of throwing.
    if (IsWebAddress(path) || !std::filesystem::is_regular_file(path, code)) return false;
    if (IsPlaylistOrEditFile(path)) return true;
    bool opened = false;
    const FileKindProbe probe = ProbeFileKind(path, opened);
    // A file that cannot be opened or shown is refused whatever its name; the extension counts
    // only when the content stays unknown.
    if (!opened || probe.verdict == FileKindVerdict::CannotShow) return false;
    return probe.content_kind != FileKind::Unknown ||
           FileKindFromExtension(LowerCaseExtensionOf(path)) != FileKind::Unknown;
}

DropOutcome HandleWindowDrop(MainLoopState& state, const std::vector<std::string>& paths) {
    DropOutcome outcome;
    PendingDrop drop;
    for (const std::string& path : paths) {
        if (IsSupportedMediaFile(path)) {
            drop.paths.push_back(path);
        } else {
            outcome.refused.push_back(path);
            WriteDebugLog("[Drop] not opened (not a picture, movie or playlist this build reads): " + path);
        }
    }
    // A drop with no supported path leaves an earlier pending drop in place; otherwise the new one
    // replaces it whole.
    if (!drop.paths.empty()) state.pending_drop = std::move(drop);
    return outcome;
}

void InstallWindowDropCallback(GLFWwindow* window, std::function<void(std::vector<std::string>)> on_drop) {
    DropReceiver() = std::move(on_drop);
    glfwSetDropCallback(window, OnWindowDrop);
}
