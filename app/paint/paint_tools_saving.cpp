#include "app/paint/paint_tools_saving.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <string>

#include <GLFW/glfw3.h>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/paint/new_drawing_stamp.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "review/annotations/paint_tools_config.h"
#include "settings/paint_tools_key.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "settings/single_shot_home_config.h"

using nlohmann::json;

namespace {

struct PaintSaveState {
    PaintToolsState last_seen;
    PaintToolsState last_saved;
    double last_change = 0.0;
    json last_written;  // what the user's own file last received (single-shot child)
};

PaintSaveState& PaintSaves() {
    static PaintSaveState saves;
    DOVRANE_MAIN_THREAD_STATIC(saves);
    return saves;
}

// The paint tools as the settings file left them, taken once: in a
// single-shot child from the user's own file first.
// The user's own settings file when it is not this process's (a single-shot
// child), else empty: the own file already holds "paint_tools" from the
// settings save, so writing it again would write one file twice.
std::string PaintToolsHomeFile() {
    static const std::string home = [] {
        const std::string user = UserSessionConfigPath();
        try {
            return user == SessionConfigPath() ? std::string() : user;
        } catch (const std::exception&) {
            return std::string();  // no profile folder of our own: nothing to tell apart
        }
    }();
    return home;
}

}  // namespace

void TakeSavedPaintTools(int32_t tool) {
    static bool taken = false;
    DOVRANE_MAIN_THREAD_STATIC(taken);
    if (taken) return;
    taken = true;
    json tools = Preferences().paint_tools;
    if (const std::string home = PaintToolsHomeFile(); !home.empty()) {
        std::ifstream in(home);
        const json own = in ? json::parse(in, nullptr, false) : json();
        if (own.is_object() && own.contains(kPaintToolsKey) && !own[kPaintToolsKey].is_null())
            tools = own[kPaintToolsKey];
    }
    ApplyPaintToolsConfig(tools, tool, DefaultPaintColor());
    PaintSaves().last_seen = PaintSaves().last_saved = SnapshotPaintTools();
    PaintSaves().last_written = PaintToolsToJson(PaintSaves().last_saved);
}

void SavePaintTools(int32_t frame) {
    PaintSaveState& saves = PaintSaves();
    saves.last_seen = saves.last_saved = SnapshotPaintTools();
    const json value = PaintToolsToJson(saves.last_saved);
    Preferences().paint_tools = value;
    SaveSessionConfig(std::max(frame, 0));
    const std::string home = PaintToolsHomeFile();
    if (home.empty() || value == saves.last_written) return;
    if (KeepPaintToolsInProfile(home, value)) saves.last_written = value;
    else
        WriteWarningLog("[Paint] the paint bar could not be kept in the real profile " + home);
}

// Half a second after the last change, and never while a button is held.
void KeepPaintToolsSaved(int32_t frame) {
    PaintSaveState& saves = PaintSaves();
    const double now = glfwGetTime();
    const PaintToolsState snap = SnapshotPaintTools();
    if (!PaintToolsStateEqual(snap, saves.last_seen)) {
        saves.last_seen = snap;
        saves.last_change = now;
    }
    if (PaintToolsStateEqual(saves.last_seen, saves.last_saved) || ImGui::IsMouseDown(0) || ImGui::IsMouseDown(1))
        return;
    if (now - saves.last_change < 0.5) {
        RequestRedrawAt(saves.last_change + 0.5);
        return;
    }
    SavePaintTools(frame);
}
