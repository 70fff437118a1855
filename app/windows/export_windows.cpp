/*
 * Keeps the export window, the queue window and the export form between interface frames and draws
 * them. The calls that open a window only set flags and form fields, which the next
 * DrawExportDialog acts on, and a file dialog puts its path into the form when it ends. Each draw
 * gathers presets, encoders and clip facts into a view, passes it on with the hooks, and stores
 * the returned layouts with their frame numbers. ExportQueueJson uses those numbers to tell what
 * is still on screen.
 */
#include "app/windows/export_windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/viewport_picture/viewport_picture.h"
#include "app/clip_switch/media_switch.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/windows/recipe_tab_panel.h"
#include "export/dialogs/export_dialog_json.h"
#include "export/dialogs/export_window.h"
#include "export/encoder_probe.h"
#include "export/export_presets.h"
#include "export/export_queue.h"
#include "export/output_names.h"
#include "foundation/sequence_frame_digits.h"
#include "foundation/text.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "media/decode/tracks/track_movie_state.h"
#include "platform/desktop.h"
#include "platform/main_thread.h"
#include "playback/transport/fps_preset.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/playlist_manager.h"
#include "ui/shell/dialog_service.h"

namespace {

// How many interface frames a layout is reported as current.
constexpr int kLayoutFreshFrames = 2;

struct ExportWindowsState {
    ExportForm form = NewExportForm();
    bool export_open = false;
    bool was_open = false;  // the window was open in the last drawn frame
    bool queue_open = false;
    bool queue_focus = false;  // set with queue_open; the next drawn frame takes it
    bool presets_loaded = false;
    std::vector<ExportPreset> presets;
    int32_t builtin_presets = 0;
    ExportWindowLayout window_layout;
    ExportQueueLayout queue_layout;
    // Starting at -100 makes a window that was never drawn too old from the beginning: at frame 0
    // its age is 100, far over the limit of 2.
    int window_frame = -100;
    int queue_frame = -100;
    ItemRect menu_item;
    int menu_item_frame = -100;
};

ExportWindowsState& State() {
    static ExportWindowsState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Built-in presets come first, so an index below builtin_presets is a built-in one and the user's
// follow. The list is rebuilt as a whole, so an index kept from before a reload may name another
// preset afterwards.
void LoadPresets(ExportWindowsState& state) {
    state.presets = BuiltInExportPresets();
    state.builtin_presets = static_cast<int32_t>(state.presets.size());
    for (ExportPreset& preset : LoadUserExportPresets()) state.presets.push_back(std::move(preset));
    state.presets_loaded = true;
}

// The format key serves as both filter and extension: with key "mov" and base name "shot", the
// filter is "*.mov" and the proposal "shot.mov". Without a base name, no path is proposed.
DialogPaths AskExportMovieFile(DialogRunner& runner, const std::string& key, const std::string& base_name) {
    DialogRequest request;
    request.kind = DialogKind::SaveFile;
    request.title = "Export movie";
    request.filters = {{key + " movie", "*." + key}};
    if (!base_name.empty()) request.proposed_path = base_name + "." + key;
    return runner.Run(request).paths;
}

DialogPaths AskExportFolder(DialogRunner& runner) {
    DialogRequest request;
    request.kind = DialogKind::ChooseFolder;
    request.title = "Export folder";
    return runner.Run(request).paths;
}

// The dialog ends frames later: the path goes into whatever the form holds then.
void TakeChosenOutputPath(const DialogPaths& paths) {
    // No path means the dialog ended without a choice, and the form keeps its output. Otherwise
    // the longest path that fits is 1023 bytes, as the buffer also holds the closing zero.
    if (paths.empty()) return;
    std::array<char, 1024>& output = State().form.output_text;
    // A cut path would name another file: the field keeps what it had.
    if (!CopyWholeTextToBuffer(paths.front(), output.data(), output.size()))
        ShowPlaylistNotice("The chosen path is longer than " + std::to_string(output.size() - 1) +
                           " bytes: the output stays as it was.");
}

// The path arrives later, through the dialog's completion: nothing to return now.
std::string BrowseExportOutput(const ExportForm& form, const std::string& base_name) {
    if (IsMovieExportFormat(form.job.format)) {
        // The request carries its own copies of the key and the base name, because it can run
        // after this call has returned, when the form may already hold something else.
        StartDialogOffRenderThread(
            "Export movie",
            [key = ExportFormatKey(form.job.format), base_name](DialogRunner& runner) {
                return AskExportMovieFile(runner, key, base_name);
            },
            TakeChosenOutputPath);
    } else {
        StartDialogOffRenderThread("Export folder", AskExportFolder, TakeChosenOutputPath);
    }
    return {};
}

// The movie dialog proposes the clip's own name: the form's source, else the clip on screen.
std::string OutputBaseName(const ExportForm& form) {
    if (!form.job.source.empty()) return ClipNameForOutput(form.job.source);
    const int32_t row = CurrentRowOnScreen();
    // With no clip on screen the name is empty, which makes the movie dialog open without a
    // proposed path. The test also keeps a negative row from being cast to a huge unsigned index.
    if (row < 0) return {};
    return ClipNameForOutput(Playlist().at(static_cast<uint64_t>(row)).path);
}

// The hooks refer to the state they are given. DrawExportDialog passes the static one, so the
// references stay good after this function returns.
ExportHooks HooksOf(ExportWindowsState& state) {
    ExportHooks hooks;
    // The preset index is checked at both ends before use, so -1 or an index past the end of the
    // list is labelled "Custom".
    hooks.start = [&state](ExportForm& form, int32_t& queued, std::string& error) {
        const std::string label =
            form.preset_index >= 0 && form.preset_index < static_cast<int32_t>(state.presets.size())
                ? ExportPresetLabel(state.presets[static_cast<std::size_t>(form.preset_index)].name)
                : "Custom";
        // The queue window opens and asks for focus only after the form was queued. On failure
        // both flags stay as they were and the caller gets the error.
        if (!QueueExportForm(form, label, &Playlist(), CurrentRowIndex(), queued, error)) return false;
        state.queue_open = true;
        state.queue_focus = true;
        return true;
    };
    hooks.save_preset = [&state](const std::string& name, const ExportJob& job, std::string& message) {
        if (!SaveFormAsPreset(name, job, "", message)) return false;
        // The list is reloaded before the search, so that the preset just saved has an index to
        // select.
        LoadPresets(state);
        // The loop runs to the end on purpose of order: the last match wins, so a user's preset is
        // selected over a built-in one of the same name.
        for (std::size_t i = 0; i < state.presets.size(); ++i)
            if (state.presets[i].name == name) state.form.preset_index = static_cast<int32_t>(i);
        return true;
    };
    hooks.show_queue = [&state] {
        state.queue_open = true;
        state.queue_focus = true;
    };
    hooks.browse = [](ExportForm& form) { BrowseExportOutput(form, OutputBaseName(form)); };
    return hooks;
}

// The encoder the last finished export of that codec opened; empty when none.
std::string LastEncoderOf(int32_t codec, const std::vector<ExportTask>& tasks) {
    // Walks from the back of the list, so the latest matching entry answers. The format is tested
    // as well as the codec, because a job has a codec field even when it does not export a movie.
    for (auto task = tasks.rbegin(); task != tasks.rend(); ++task)
        if (task->state == kTaskDone && task->job.codec == codec && IsMovieExportFormat(task->job.format) &&
            !task->encoder.empty())
            return task->encoder;
    return "";
}

// Brings paths to one form for comparing: "C:\clips\a.mov" and "C:/clips/a.mov" become equal.
// Upper and lower case still count as different.
std::string Slashed(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// A clip named by path: its names only (its row's own when the playlist has
// it); size, range and numbering are known for the clip on screen alone.
ExportClipInfo NamedClipInfo(const std::string& source) {
    ExportClipInfo clip;
    clip.name = ExportFileName(source);
    clip.clip_name = ClipNameForOutput(source);
    clip.version = VersionTokenOf(clip.name);
    const PlaylistManager& playlist = Playlist();
    // Held over the whole walk, because the loop reads rows through references that must stay good
    // until their names are copied.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const std::string wanted = Slashed(source);
    for (uint64_t row = 0; row < playlist.size(); ++row) {
        const PlaylistItem& item = playlist.at(row);
        if (Slashed(item.path) != wanted) continue;
        if (!item.display_name.empty()) clip.name = item.display_name;
        if (!item.version_label.empty()) clip.version = item.version_label;
        // When the playlist holds the same path more than once, the first row gives the names.
        break;
    }
    return clip;
}

// Track A holds an image sequence, or a movie its film thread found without
// sound; a movie not yet opened counts as having sound.
bool TrackAHasNoSound() {
    TrackMovieState& movies = TrackMovies();
    if (!movies.movie_a.load()) return true;
    // The lookup has three answers: sound, no sound, or not known yet. An empty optional does not
    // equal one holding false, so an unknown movie is not called silent.
    return FilmThreads().audio_presence.Lookup(movies.MoviePath(0)) == std::optional<bool>(false);
}

ExportClipInfo GatherExportClipInfo(const std::string& source, const MainLoopState& state, const ClipFacts& facts,
                                    const DisplayedFramesState& shown, const MediaSwitchState& media) {
    if (!source.empty()) return NamedClipInfo(source);
    ExportClipInfo clip;
    const int32_t row = CurrentRowOnScreen();
    // With no row on screen the clip info goes back with its defaults, and present is not set.
    if (row < 0) return clip;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    clip.present = true;
    clip.clip_name = ClipNameForOutput(item.path);
    clip.name = item.display_name.empty() ? clip.clip_name : item.display_name;
    clip.version = item.version_label.empty() ? VersionTokenOf(ExportFileName(item.path)) : item.version_label;
    clip.frame_count = facts.frame_count_a;
    // A width or height of 1 or less is not taken as a picture size, and the clip's size then
    // keeps its defaults.
    if (shown.shown_width_a > 1 && shown.shown_height_a > 1) {
        // The shown frame may be a reduced one, so the full size is worked out from its size and
        // scale. Rounding to the nearest pixel keeps a result such as 1919.6 from being cut to
        // 1919.
        const PictureExtent full = FullResolutionSize(shown.shown_width_a, shown.shown_height_a, shown.shown_scale_a);
        clip.width = static_cast<int32_t>(std::lround(full.width));
        clip.height = static_cast<int32_t>(std::lround(full.height));
    }
    clip.fps = FpsPresetValue(media.fps_preset_index, media.custom_fps);
    clip.in_point = state.in_point;
    clip.out_point = state.out_point;
    clip.current_frame = std::max(state.current_frame, 0);
    clip.first_frame_number = CurrentFirstFrameNumber();
    clip.silent = TrackAHasNoSound();
    return clip;
}

// The exported numbering follows the clip's own: the first file takes the
// number of the first exported frame while the job's number is automatic.
void FollowClipNumbering(ExportForm& form, const ExportClipInfo& clip) {
    ExportJob& job = form.job;
    // Decided anew at each call. When it comes out false, the job's start number is left
    // untouched, so a number set by hand survives.
    form.start_number_from_clip = job.start_number_auto && clip.present && clip.frame_count > 0;
    if (!form.start_number_from_clip) return;
    // A negative in point on the job means it has none of its own. The clip's in point is used
    // then, and a negative one there counts as frame 0.
    const int32_t first = job.in >= 0 ? job.in : std::max(clip.in_point, 0);
    // For a clip of 100 frames numbered from 1001, an in point of 24 gives 1025. An in point of
    // 500 is held to the last frame, 99, and gives 1100.
    job.start_number = std::min(clip.frame_count - 1, first) + clip.first_frame_number;
}

}  // namespace

// Sets only the flag: the form, with any source named by an earlier opening, stays as it was.
void OpenExportWindow() { State().export_open = true; }

bool ExportWindowOpen() { return State().export_open; }

void ShowExportQueueWindow() {
    State().queue_open = true;
    State().queue_focus = true;
}

// While the item is not drawn the old place is kept, but its frame number stops advancing, so the
// report turns to null once it is more than two frames old.
void RecordExportMenuItem(const std::map<std::string, ItemRect>& drawn) {
    const auto found = drawn.find("Export Frames / Movie...");
    if (found == drawn.end() || !found->second.drawn) return;
    State().menu_item = found->second;
    State().menu_item_frame = ImGui::GetFrameCount();
}

void OpenExportWindowForClip(const std::string& media_path) {
    ExportWindowsState& state = State();
    state.export_open = true;
    state.form.whole_playlist = false;
    state.form.job.source = media_path;
}

void OpenExportWindowForPlaylist() {
    ExportWindowsState& state = State();
    state.export_open = true;
    state.form.whole_playlist = true;
}

void DrawExportDialog(const MainLoopState& loop_state, const ClipFacts& facts, const DisplayedFramesState& shown,
                      const MediaSwitchState& media) {
    ExportWindowsState& state = State();
    const int frame = ImGui::GetFrameCount();
    // One copy of the tasks serves the queue window, the encoder notes and the summary, so they
    // agree within a frame. A change made by a queue action during this draw shows in the next
    // copy.
    const std::vector<ExportTask> tasks = CopyExportTasks();
    ExportQueueActions actions;
    actions.remove = RemoveQueuedExportTask;
    actions.cancel = CancelRunningExportTask;
    actions.retry = RetryExportTask;
    actions.clear_finished = ClearFinishedExportTasks;
    actions.show_in_folder = ShowExportTaskInFolder;
    // The focus request is taken only while the queue is open, and the exchange clears it, so the
    // window is focused once and not in every frame.
    const bool take_focus = state.queue_open && std::exchange(state.queue_focus, false);
    const ControlRect& header = state.window_layout.header;
    // The queue is drawn before the export window, so the header's place comes from that window's
    // previous layout. Until there is a valid one, 0 is passed instead.
    const bool export_shown = state.export_open && state.window_layout.drawn && header.valid;
    state.queue_layout =
        DrawExportQueue(state.queue_open, tasks, actions, take_focus, export_shown ? header.box[3] : 0.0f);
    if (state.queue_layout.drawn) state.queue_frame = frame;
    // Drawn ahead of the early return below, so the recipe's output windows do not depend on the
    // export window being open.
    DrawRecipeOutputWindows(loop_state.ui_scale);
    // The status line tells of this visit: a "queued" or "Cannot start" left
    // from an earlier one would read as news about the export now on screen.
    if (state.export_open && !state.was_open) {
        state.form.status.clear();
        state.form.status_is_error = false;
    }
    // Updated before the early return, so a closed window is noticed and its next opening counts
    // as a new visit.
    state.was_open = state.export_open;
    if (!state.export_open) return;
    // Presets are read at the first opening; after that, only saving a preset reloads them.
    if (!state.presets_loaded) LoadPresets(state);
    ExportSettingsView view;
    view.presets = state.presets;
    view.builtin_presets = state.builtin_presets;
    StartEncoderProbe();  // once; the note waits for its answer
    view.offered_h264 = ProbedEncoders(kCodecH264);
    view.offered_hevc = ProbedEncoders(kCodecH265);
    view.last_h264 = LastEncoderOf(kCodecH264, tasks);
    view.last_hevc = LastEncoderOf(kCodecH265, tasks);
    view.clip = GatherExportClipInfo(state.form.job.source, loop_state, facts, shown, media);
    // Has to follow the gathering of the clip's facts and come before the window is drawn, so the
    // form shows the number that belongs to the present clip and in point.
    FollowClipNumbering(state.form, view.clip);
    view.scale = loop_state.ui_scale;
    view.clip_count = static_cast<int32_t>(Playlist().size());
    view.clip_on_screen = CurrentRowIndex() >= 0 && CurrentRowIndex() < view.clip_count;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    view.viewport = {viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkSize.x, viewport->WorkSize.y};
    view.queued_tasks = static_cast<int32_t>(tasks.size());
    view.queue_summary = ExportQueueHeader(tasks);
    state.window_layout = DrawExportWindow(state.export_open, state.form, view, HooksOf(state));
    // The frame number moves only when the window was really drawn, which lets a layout left from
    // earlier grow too old to be reported.
    if (state.window_layout.drawn) state.window_frame = frame;
}

nlohmann::json ExportQueueJson() {
    const ExportWindowsState& state = State();
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    const ItemRect& item = state.menu_item;
    const bool item_fresh = frame - state.menu_item_frame <= kLayoutFreshFrames;
    const bool window_open =
        state.export_open && state.window_layout.drawn && frame - state.window_frame <= kLayoutFreshFrames;
    const bool queue_open =
        state.queue_open && state.queue_layout.drawn && frame - state.queue_frame <= kLayoutFreshFrames;
    // The dialog's own keys appear only while it is open. The menu item, "open" and the queue are
    // added in either case, and "open" is written after the dump, so this value is the one that
    // counts.
    nlohmann::json out =
        window_open ? ExportDialogJson(state.window_layout, state.window_frame) : nlohmann::json::object();
    out["menu_item"] =
        item_fresh ? nlohmann::json::array({item.min_x, item.min_y, item.max_x, item.max_y}) : nlohmann::json(nullptr);
    out["open"] = window_open;
    out["queue"] = queue_open ? ExportQueueWindowJson(state.queue_layout) : nlohmann::json{{"open", false}};
    return out;
}
