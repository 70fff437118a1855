#include "app/colour_panel/colour_presets_live.h"

#include <imgui.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/colour_panel/grade_target.h"
#include "app/shared_state/view_segments.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "colour/colour_preset_worker.h"
#include "colour/colour_presets.h"
#include "colour/grade_mirror.h"
#include "model/grade_param_table.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "ui/theme_colour_lookup.h"
#include "ui/typed_ahead.h"
#include "viewer/viewer_draw_state.h"
#include "ui/shell/waiting_box.h"

namespace {

constexpr size_t kPresetNameBuffer = 96;
constexpr int kWarningStyleColour = 45;
constexpr int kQuietStyleColour = 9;

struct PresetsLive {
    bool asked = false;  // the first read of the folder was queued
    std::vector<ColorPreset> list;
    std::vector<std::string> names;  // the list's names, made again only when the list is replaced
    bool last_ok = true;
    char name[kPresetNameBuffer] = {};
    bool open_request = false;  // the save question is owed until saved or cancelled
    bool dialog_open = false;
    TypedAhead typed;  // letters typed before the name field holds the keyboard
};

PresetsLive& Presets() {
    static PresetsLive live;
    DOVRANE_MAIN_THREAD_STATIC(live);
    return live;
}

void SetNotice(const std::string& message) { ColourPanel().notice = message; }

// The worker's finished jobs replace the list and say what they did.
void TakeFinishedPresetWork() {
    for (PresetWorkDone& done : TheColorPresetWorker().TakeDone()) {
        if (done.list_read) {
            PresetsLive& live = Presets();
            live.list = std::move(done.list);
            live.names.clear();
            for (const ColorPreset& preset : live.list) live.names.push_back(preset.name);
        }
        if (!done.message.empty()) SetNotice(done.message);
        Presets().last_ok = done.ok;
    }
}

void QueuePresetWork(PresetWork work) {
    if (!TheColorPresetWorker().Queue(std::move(work))) SetNotice("Presets are closed");
}

// The list as last read; empty while the first read runs.
const std::vector<ColorPreset>& PresetList() {
    ColorPresetsReady();
    return Presets().list;
}

// What the import's dialog thread read, handed to the completion.
struct ImportRead {
    std::vector<ColorPreset> presets;
    std::string error;
};

}  // namespace

ColorPresetWorker& TheColorPresetWorker() {
    // Outlives a job left to end at close.
    static ColorPresetWorker* worker = new ColorPresetWorker([] { RequestMainLoopWake(WakeReason::Other); });
    DOVRANE_MAIN_THREAD_STATIC(worker);
    return *worker;
}

void ReloadColorPresets() {
    Presets().asked = true;
    QueuePresetWork(ReadPresetsFolderWork(ColorPresetsFolder()));
}

bool ColorPresetsReady() {
    if (!Presets().asked) ReloadColorPresets();
    // Idle first: every job that ended before is then among the results taken.
    const bool idle = TheColorPresetWorker().Idle();
    TakeFinishedPresetWork();
    return idle;
}

bool WaitForColorPresets(std::chrono::milliseconds wait) {
    if (!Presets().asked) ReloadColorPresets();
    TheColorPresetWorker().WaitIdle(wait);
    return ColorPresetsReady();
}

bool LastColorPresetWorkOk() { return Presets().last_ok; }

void detail::ForgetColorPresetsForTest() {
    TheColorPresetWorker().WaitIdle(std::chrono::seconds(5));
    (void)TheColorPresetWorker().TakeDone();
    PresetsLive& live = Presets();
    live.asked = false;
    live.list.clear();
    live.names.clear();
    live.last_ok = true;
}

void StopColorPresetWork(int32_t deadline_ms) {
    if (!TheColorPresetWorker().Stop(deadline_ms))
        WriteInfoLog("[Presets] the presets folder was still being read or written at close; left to end");
}

const std::vector<std::string>& ColorPresetNames() {
    ColorPresetsReady();
    return Presets().names;
}

int32_t FindColorPresetIndex(const std::string& name) {
    const std::string clean = CleanPresetName(name);
    const std::vector<ColorPreset>& list = PresetList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == clean) return static_cast<int32_t>(i);
    return -1;
}

bool ApplyColorPresetByName(const MainLoopState& state, int32_t index, std::string& message) {
    if (!ColorPresetsReady()) {
        message = kPresetsLoadingRefusal;
        return false;
    }
    const std::vector<ColorPreset>& list = Presets().list;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        message = "No such preset";
        return false;
    }
    const ColorPreset& preset = list[static_cast<size_t>(index)];
    const GradingTarget target = GradeTargetOf(state);
    ViewerDrawState& draw = MainViewerDrawState();
    if (target != GradingTarget::kB) {
        ApplyGradeLook(preset.grade, draw.grade_a);
        MarkTrackAGradeEdited();
    }
    if (target != GradingTarget::kA) ApplyGradeLook(preset.grade, draw.grade_b);
    message = "Preset applied: " + preset.name;
    return true;
}

bool SaveGradeAsPreset(const MainLoopState& state, const std::string& name, std::string& status) {
    // The name was checked against the list the user saw; while that list
    // is still being read nothing is written, so no unseen preset is replaced.
    if (!ColorPresetsReady()) {
        status = kPresetsLoadingRefusal;
        return false;
    }
    ColorPreset preset;
    preset.name = CleanPresetName(name);
    ApplyGradeLook(ReferenceGrade(state), preset.grade);
    status = "Saving preset: " + preset.name;
    QueuePresetWork(SavePresetWork(ColorPresetsFolder(), std::move(preset)));
    return true;
}

void OpenSavePresetDialog() {
    std::string base;
    const int32_t row = CurrentRowOnScreen();
    if (row >= 0 && static_cast<uint64_t>(row) < Playlist().size())
        base = Playlist().DisplayNameAt(static_cast<uint64_t>(row));
    if (base.empty()) base = "Preset";
    std::string suggestion = UniquePresetName(ColorPresetNames(), base);
    // Cut on a character boundary so the field never holds half a letter.
    size_t cut = std::min(suggestion.size(), kPresetNameBuffer - 1);
    while (cut > 0 && cut < suggestion.size() && (static_cast<unsigned char>(suggestion[cut]) & 0xC0) == 0x80) --cut;
    suggestion.resize(cut);
    std::memcpy(Presets().name, suggestion.c_str(), suggestion.size() + 1);
    Presets().open_request = true;
    // The field takes the keyboard a frame or two after the click that asked
    // for it; what is typed at once goes into it, not lost.
    StartTypedAhead(Presets().typed);
}

void ExportColorPresetsFromDialog() {
    DialogRequest request{
        DialogKind::SaveFile, "Export color presets", {{"Color presets", "*.json"}}, false, "color_presets.json"};
    StartDialogOffRenderThread("Export color presets", MakeDialogWork(std::move(request)),
                               [](const DialogPaths& paths) {
                                   if (paths.empty()) return;
                                   if (!ColorPresetsReady()) return SetNotice(kPresetsLoadingRefusal);
                                   QueuePresetWork(ExportPresetsWork(paths.front(), Presets().list));
                               });
}

void ImportColorPresetsFromDialog() {
    DialogRequest request{
        DialogKind::OpenFile, "Import color presets", {{"Color presets", "*.json"}, {"All Files", "*"}}};
    // The file is read on the dialog's thread, once chosen, so a large or slow
    // file never holds the interface; the completion only writes the presets.
    auto read = std::make_shared<ImportRead>();
    DialogWork ask = MakeDialogWork(std::move(request));
    DialogWork work = [ask = std::move(ask), read](DialogRunner& runner) {
        DialogPaths paths = ask(runner);
        if (!paths.empty()) read->presets = ReadColorPresetFile(paths.front(), &read->error, nullptr);
        return paths;
    };
    StartDialogOffRenderThread("Import color presets", std::move(work), [read](const DialogPaths& paths) {
        // Named and written on the presets' worker, against the folder as it is then.
        if (!paths.empty()) QueuePresetWork(ImportPresetsWork(ColorPresetsFolder(), read->presets, read->error));
    });
}

bool SavePresetDialogOpen() { return Presets().dialog_open; }

void DrawColorPresetWindows(const MainLoopState& state) {
    PresetsLive& live = Presets();
    const bool ready = ColorPresetsReady();
    const float scale = state.ui_scale > 0.0f ? state.ui_scale : 1.0f;
    const char* const id = "Save preset##color_preset";
    bool focus = false;
    // Owed until saved or cancelled: under another box (the close's question)
    // it waits and comes back with the name typed so far.
    if (OpenBoxWhileWaiting(id, live.open_request)) {
        focus = true;
        ImGui::SetNextWindowSize(ImVec2(360.0f * scale, 0.0f));
    }
    live.dialog_open = ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    if (!live.dialog_open) return;
    ImGui::TextUnformatted("Preset name");
    if (focus) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-1.0f);
    ReplayTypedAhead(live.typed);
    const bool entered =
        ImGui::InputText("##color_preset_name", live.name, sizeof(live.name), ImGuiInputTextFlags_EnterReturnsTrue);
    KeepTypedAhead(live.typed, ImGui::IsItemActive());
    const std::string clean = CleanPresetName(live.name);
    const ThemeColour warn = ThemeStyleColor(kWarningStyleColour);
    const ImVec4 warn_colour(warn.r, warn.g, warn.b, warn.a);
    if (!ready) {
        // The warnings below need the whole list; Save waits for it.
        ImGui::TextUnformatted("Loading presets\u2026");
    } else if (!clean.empty() && FindColorPresetIndex(clean) >= 0) {
        ImGui::TextColored(warn_colour, "A preset has this name: Save replaces it.");
    } else if (const std::string other = clean.empty() ? std::string() : PresetSharingFile(PresetList(), clean);
               !other.empty()) {
        // Two names can give one file name; saving would silently lose the other preset.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(warn_colour, "Save replaces the preset \"%s\": both names give one file.", other.c_str());
        ImGui::PopTextWrapPos();
    }
    const ThemeColour quiet = ThemeStyleColor(kQuietStyleColour);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(ImVec4(quiet.r, quiet.g, quiet.b, quiet.a), "Kept in %s", ColorPresetsFolderPath().c_str());
    ImGui::PopTextWrapPos();
    ImGui::BeginDisabled(clean.empty() || !ready);
    const bool save = ImGui::Button("Save") || (entered && !clean.empty() && ready);
    ImGui::EndDisabled();
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGuiKey_Escape);
    if (save) {
        std::string message;
        SaveGradeAsPreset(state, clean, message);
        SetNotice(message);
    }
    if (save || cancel) {
        live.open_request = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
