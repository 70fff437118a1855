/*
 * Runs drawing over the viewer's picture: it takes pointer, pen and keyboard input, edits the
 * strokes stored per frame and track, draws them and reports the whole state as JSON.
 * RunPaintCanvas is the pass for the viewer window and RunPaintKeys handles the shortcuts; both
 * reach the strokes through ShownDrawings, which holds the playlist's lock while it lives. Edits
 * from keys and bar change a frame's entry and then call CommitFrameDrawings. ConnectPaintLayer
 * installs the callbacks that mark rows changed and let the session flush or edit drawings. The
 * current tool, select mode and paint track are shared by all of these.
 */
#include "app/steps/steps_send.h"
#include "app/paint/paint_layer.h"
#include "app/paint/track_clip_name.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>

#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/automation/command_dispatch.h"
#include "app/input/automation_pointer.h"
#include "app/paint/drawn_frame_picture.h"
#include "app/paint/paint_bar_report.h"
#include "app/paint/paint_colour_pick.h"
#include "app/paint/paint_escape.h"
#include "app/input/keyboard_reading.h"
#include "app/essential/essential_panels_state.h"
#include "app/paint/floating_paint_tools.h"
#include "app/viewport/laser_layer.h"
#include "app/loop/player_loop.h"
#include "app/layout/presentation_step.h"
#include "app/notes/proposal_chips.h"
#include "app/session/drawing/session_drawing_sends.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/session/drawing/session_proposals.h"
#include "app/compare/wipe_divider_layer.h"
#include "app/session/drawing/session_lasers.h"
#include "foundation/debug_log.h"
#include "foundation/interface_helpers.h"
#include "foundation/main_loop_wake.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "media/decode/track_b_alignment.h"
#include "playback/annotation_tool.h"
#include "playback/playlist_access.h"
#include "playback/track_b_loading_rows.h"
#include "platform/user_name.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/annotations/author_tags.h"
#include "settings/interface_state_level.h"
#include "ui/layout/window_order.h"
#include "settings/user_identity.h"
#include "review/annotations/draw_list_clip.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/laser_pointer_draw.h"
#include "review/annotations/paint_bar.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/paint_tools_config.h"
#include "review/annotations/paint_value_slider.h"
#include "review/annotations/pen_input.h"
#include "review/annotations/pen_quick_menu.h"
#include "review/annotations/pen_tablet.h"
#include "review/annotations/stroke_capture.h"
#include "review/annotations/stroke_textures.h"
#include "review/annotations/stroke_warm_ahead.h"
#include "review/annotations/wipe_divider.h"
#include "session/session_participants.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "settings/single_shot_home_config.h"
#include "viewer/viewer_draw_state.h"
#include "foundation/json_text.h"

using nlohmann::json;

namespace {

// Command numbers handed to keys.command() by the shortcut functions below. They have to agree
// with the numbering the keyboard reading uses, so changing one here alone would bind the action
// to another command.
constexpr int32_t kCommandTogglePaintTools = 9;
constexpr int32_t kCommandColorPicker = 30;
constexpr int32_t kCommandEraser = 31;
constexpr int32_t kCommandUndo = 46;
constexpr int32_t kCommandRedo = 47;
constexpr int32_t kCommandCopy = 84;
constexpr int32_t kCommandPaste = 85;
constexpr int32_t kCommandClear = 88;
constexpr int32_t kCommandSelectAll = 99;
constexpr int32_t kCommandNudgeLeft = 100;  // then right, up and down
constexpr int32_t kCommandSquare = 105;
constexpr int32_t kCommandSelectRectangle = 107;
constexpr int32_t kCommandSelectLasso = 108;
constexpr int32_t kCommandCircle = 106;
constexpr int32_t kCommandOnion = 109;
constexpr int32_t kCommandShowDrawings = 110;

// Drawings made while a track shows no row: kept for the run, never saved.
DrawingsMap& FallbackDrawings(int32_t track) {
    // Two slots, one per track; a track number other than 1 lands in the slot of track 0.
    static DrawingsMap drawings[2];
    return drawings[track == 1 ? 1 : 0];
}

// The map of the row a track shows, under the playlist's lock, or the
// track's fallback map.
class ShownDrawings {
public:
    // The default argument reads PaintTrack() at the moment of construction, so an object made
    // before the paint track is switched keeps showing the old track. Construction takes the
    // playlist's lock and destruction gives it back. The mutex is recursive, so the same thread
    // may create a second one while the first is alive, as RunPaintCanvas does through its drawing
    // helpers.
    explicit ShownDrawings(int32_t track = PaintTrack()) : lock_(Playlist().RowMutex), track_(track == 1 ? 1 : 0) {
        row_ = track_ == 0 ? CurrentRowIndex() : ShownRowOfTrack(1);
        PlaylistManager& playlist = Playlist();
        // A row of -1 or one past the end of the playlist takes the fallback branch, so row()
        // later is either a valid index or -1.
        if (row_ >= 0 && static_cast<uint64_t>(row_) < playlist.size()) {
            PlaylistItem& item = playlist.at(static_cast<uint64_t>(row_));
            // Points into the playlist item itself, not at a copy: edits made through map() change
            // the row directly, and the pointer is good for as long as this object holds the lock.
            map_ = &item.annotations;
            version_ = ClipNameOfRow(item);
        } else {
            row_ = -1;
            map_ = &FallbackDrawings(track_);
            // Track 0 without a row keeps an empty version name, while B can still be named after
            // its clip.
            if (track_ == 1) version_ = TrackClipName(1);
        }
    }
    // Gives write access even through a const ShownDrawings, which is why callers can declare
    // theirs const and still edit. The reference must not be kept after the object is gone, since
    // the lock goes with it.
    DrawingsMap& map() const { return *map_; }
    int32_t row() const { return row_; }
    int32_t track() const { return track_; }
    const std::string& version() const { return version_; }

private:
    // Declared first on purpose of order: members are initialised as declared, so the lock is held
    // before the constructor's body looks up the row.
    std::lock_guard<std::recursive_mutex> lock_;
    int32_t track_ = 0;
    int32_t row_ = -1;
    DrawingsMap* map_ = nullptr;
    std::string version_;
};

}  // namespace

std::unordered_map<int32_t, FrameAnnotations> ShownItemAnnotations(int32_t track) {
    // The result is a copy, made before the lock is released, so the caller can read it freely.
    // Track 0 without a row gives an empty map and hides its fallback drawings, whereas B without
    // a row still gives its fallback ones.
    const ShownDrawings shown(track);
    return shown.row() >= 0 || track == 1 ? shown.map() : DrawingsMap{};
}

namespace {

// The frame key of a track's drawings for the frame on screen: B's own frame
// number, the last one shown while a new one is fetched.
int32_t DrawingFrameOfTrack(const PlayerLoop& loop, int32_t track) {
    // Kept between calls for B's sake: if shown_frame_b goes 41, -1, 42, the answers are 41, 41,
    // 42. Without it the drawings would jump to another frame's key during each fetch. Before B
    // has shown a frame the key is 0.
    static int32_t last_b = 0;
    if (track != 1) return loop.state.current_frame;
    if (loop.state.shown_frame_b >= 0) last_b = loop.state.shown_frame_b;
    return last_b;
}


// Follows the interface style's check mark colour as it is now, so a change of style changes the
// default for tools without a colour of their own.
std::array<float, 4> DefaultPaintColor() {
    const ImVec4 colour = ImGui::GetStyle().Colors[ImGuiCol_CheckMark];
    return {colour.x, colour.y, colour.z, colour.w};
}

// The local user's stamp on new drawings: none under his own system name.
AuthorStamp LocalAuthorStamp(const PlayerLoop& loop) {
    // Asked once and kept for the run; an empty system name is replaced by "User", so
    // MakeAuthorStamp has a name to compare the local one with.
    static const std::string system_user = [] {
        const std::string name = OsUserName();
        return name.empty() ? std::string("User") : name;
    }();
    return MakeAuthorStamp(loop.session.local.name, PackRgb24(loop.session.local.colour[0], loop.session.local.colour[1], loop.session.local.colour[2]), system_user);
}

// A seat of a session that is not its host proposes its drawings to the host.
bool ProposesDrawings(const PlayerLoop& loop) {
    // All three must hold: a session is active, this process does not run its server, and the
    // local seat carries no host token. A seat with a host token therefore draws directly even
    // when the server runs elsewhere.
    return loop.session.session_active && !loop.session.runs_session_server && loop.session.local.host_token.empty();
}

// The left and top edges belong to the picture, the right and bottom ones do not. With x = 100 and
// w = 50, a pointer at 100 is inside and one at 150 is outside, and a picture of zero width
// contains no pointer.
bool PointerOverPicture(const PictureMapping& mapping) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    return pointer.x >= mapping.x && pointer.y >= mapping.y && pointer.x < mapping.x + mapping.w &&
           pointer.y < mapping.y + mapping.h;
}

// Must be called while the viewer window is the current ImGui window, because the draw list and
// the hover test are taken from it. The context holds a pointer into the map of `shown`, so it may
// not outlive that object.
PaintCanvasContext CanvasContextOf(const PlayerLoop& loop, const ShownDrawings& shown) {
    const MainLoopState& state = loop.state;
    const ViewerDrawState& viewer = MainViewerDrawState();
    PaintCanvasContext context;
    context.draw_list = ImGui::GetWindowDrawList();
    context.mapping = {state.picture_rect.x, state.picture_rect.y, state.picture_rect.width, state.picture_rect.height,
                       viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation};
    // Uses the track of `shown` rather than PaintTrack(), so frame, map and track in one context
    // belong together.
    context.frame = DrawingFrameOfTrack(loop, shown.track());
    context.drawings = &shown.map();
    context.track = shown.track();
    context.tool = state.paint_tool;
    // A tool this seat may not use here does nothing on the picture.
    if (!ToolUsableHere(context.tool, loop.session)) context.tool = -1;
    context.hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    context.version = shown.version();
    context.author = LocalAuthorStamp(loop);
    context.proposed = ProposesDrawings(loop);
    context.pen_pressure = SamplePenPressure(AutomationPointerState().active);
    return context;
}

// Enough of the canvas to commit an edit while no viewer window is being
// drawn: the messages that ask for it arrive outside of it.
PaintCanvasContext CommitContextOf(const PlayerLoop& loop, const ShownDrawings& shown) {
    // Draw list, picture mapping, hover state, author and pen pressure stay at their defaults, so
    // this context serves committing and not drawing or input. As with CanvasContextOf, it points
    // into the map of `shown`.
    PaintCanvasContext context;
    context.frame = DrawingFrameOfTrack(loop, shown.track());
    context.drawings = &shown.map();
    context.track = shown.track();
    context.tool = loop.state.paint_tool;
    context.version = shown.version();
    return context;
}

// The live settings against the tools' entries, and a text drawing open in its
// editor shows its own settings.
void KeepLiveSettingsInStep(int32_t tool, const PaintCanvasContext& context) {
    // Stays empty unless the text tool is active and its editor has a drawing open;
    // KeepToolSettings then receives index -1 and works with the tool's own entry.
    std::optional<ToolSettings> text_settings;
    const int32_t index = tool == kStrokeText ? EditedTextDrawing(context.drawings, context.frame) : -1;
    if (index >= 0) {
        const auto found = context.drawings->find(context.frame);
        // The index comes from the editor while the strokes come from the map, so it is checked
        // against the current stroke count before use; the stroke must also still be a text one.
        if (found != context.drawings->end() && static_cast<std::size_t>(index) < found->second.strokes.size()) {
            const Stroke& stroke = found->second.strokes[static_cast<std::size_t>(index)];
            if (stroke.type == kStrokeText) text_settings = TextDrawingToolSettings(stroke);
        }
    }
    KeepToolSettings(tool, DefaultPaintColor(), text_settings ? index : -1, text_settings);
}

// Under the Essential toolbar while it is drawn open, else at the viewer's
// top-left corner.
void DrawEssentialPaintRow(const PaintBarContext& bar) {
    const EssentialDrawn& drawn = EssentialLastDrawn();
    const ItemRect& toolbar = drawn.toolbar.bar;
    // Four units at the interface scale, rounded to whole pixels: scale 1.5 gives 6. A scale of
    // zero or less counts as 1, so the gap does not vanish.
    const float gap = std::round(4.0f * (bar.scale > 0.0f ? bar.scale : 1.0f));
    // The toolbar's rectangle is a record of an earlier drawing, so it counts only while fresh:
    // one recorded in frame 98 is still used in frame 100 and dropped in frame 101.
    const bool under_toolbar = toolbar.drawn && !drawn.toolbar.folded && drawn.toolbar_frame + 2 >= ImGui::GetFrameCount();
    const float x = under_toolbar ? toolbar.min_x : bar.viewer_x + 2.0f * gap;
    // bar.bottom less viewer_height is the viewer's top edge, from which the row is set two gaps
    // down.
    const float y = under_toolbar ? toolbar.max_y + gap : bar.bottom - bar.viewer_height + 2.0f * gap;
    DrawPaintBarEssentialRow(bar, x, y);
    // Looks the window up by name, so it has to follow the call that draws the row.
    SettlePaintWindowOrder(ImGui::FindWindowByName(kPaintToolsEssentialRowName));
}

// Translates a track into the row it shows and passes it on. This is the function
// ConnectPaintLayer installs as the commit hook; a track that shows no row gives a negative
// number, which MarkRowDrawingsChanged accepts.
void MarkDrawingsChanged(int32_t track, bool final) {
    MarkRowDrawingsChanged(track == 0 ? CurrentRowIndex() : ShownRowOfTrack(track), final);
}

// Memory of the delayed save. last_seen moves with each change and restarts the wait, last_saved
// moves when a save is made, and a difference between the two means a save is still due.
struct PaintSaveState {
    PaintToolsState last_seen;
    PaintToolsState last_saved;
    double last_change = 0.0;
    json last_written;  // what the user's own file last received (single-shot child)
};

PaintSaveState& PaintSaves() {
    static PaintSaveState saves;
    return saves;
}

json StrokeSummaryJson(const Stroke& stroke) {
    // The two start at opposite ends so that the first point settles both: pressures 0.2 and 0.7
    // give w_min 0.2 and w_max 0.7. A stroke without points reports 1 for both.
    float w_min = 1.0f, w_max = stroke.points.empty() ? 1.0f : 0.0f;
    for (const StrokePoint& point : stroke.points) {
        w_min = std::min(w_min, point.pressure);
        w_max = std::max(w_max, point.pressure);
    }
    // A stroke without points reports 0, 0 for both ends, as front() and back() may not be called
    // on an empty vector.
    const StrokePoint first = stroke.points.empty() ? StrokePoint{0, 0, 1} : stroke.points.front();
    const StrokePoint last = stroke.points.empty() ? StrokePoint{0, 0, 1} : stroke.points.back();
    return {{"track", stroke.track == 1 ? "B" : "A"},
            {"version", stroke.version},
            {"type", stroke.type},
            {"points", static_cast<uint64_t>(stroke.points.size())},
            {"first", {first.x, first.y}},
            {"last", {last.x, last.y}},
            {"w_min", w_min},
            {"w_max", w_max},
            {"proposed", stroke.proposed}};
}

std::string RegisterSetTool(IpcRequest& request, MainLoopState& state, KeyboardCommandState& keys) {
    const json& body = request.Json();
    auto tool = body.find("tool");
    // A missing "tool" or one that is not a string becomes empty text, which ToolOfName turns into
    // -1: the tool is put down and the select mode switched off.
    const std::string text = tool != body.end() && tool->is_string() ? tool->get<std::string>() : std::string();
    const ToolChoice choice = ToolOfName(text);
    state.paint_tool = choice.tool;
    keys.selection_mode = choice.select;
    // Tools other than the shapes return -1 here, so picking the brush leaves the last chosen
    // shape kind as it was.
    if (choice.shape_kind >= 0) PaintTools().shape_kind = choice.shape_kind;
    return SetToolAnswer(text);
}

// The paint tools as the settings file left them, taken once: in a
// single-shot child from the user's own file first.
// The user's own settings file when it is not this process's (a single-shot
// child), else empty: the own file already holds "paint_tools" from the
// settings save, so writing it again would write one file twice.
std::string PaintToolsHomeFile() {
    // Worked out on the first call and kept, so later changes of the paths have no effect during
    // the run. An empty result tells both callers to leave the second file alone.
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

// Later calls return at once, so RunPaintCanvas can call this in each pass. It has to come before
// KeepPaintToolsSaved, which would otherwise compare the tools with an unfilled record.
void TakeSavedPaintTools(int32_t tool) {
    static bool taken = false;
    if (taken) return;
    taken = true;
    json tools = Preferences().paint_tools;
    if (const std::string home = PaintToolsHomeFile(); !home.empty()) {
        std::ifstream in(home);
        // Parsing is told not to throw: broken text gives a discarded value, which is no object,
        // so the tools from Preferences() stay in use. A file that cannot be opened ends the same
        // way.
        const json own = in ? json::parse(in, nullptr, false) : json();
        if (own.is_object() && own.contains("paint_tools") && !own["paint_tools"].is_null()) tools = own["paint_tools"];
    }
    ApplyPaintToolsConfig(tools, tool, DefaultPaintColor());
    // Seen and saved start out equal, so loading the settings does not itself count as a change
    // and trigger a save.
    PaintSaves().last_seen = PaintSaves().last_saved = SnapshotPaintTools();
    PaintSaves().last_written = PaintToolsToJson(PaintSaves().last_saved);
}

// Writes at once, without the wait in KeepPaintToolsSaved. Setting last_seen and last_saved
// together also cancels a delayed save that was still due.
void SavePaintTools(int32_t frame) {
    PaintSaveState& saves = PaintSaves();
    saves.last_seen = saves.last_saved = SnapshotPaintTools();
    const json value = PaintToolsToJson(saves.last_saved);
    Preferences().paint_tools = value;
    SaveSessionConfig(std::max(frame, 0));
    const std::string home = PaintToolsHomeFile();
    // The second file is written only when it exists as a separate one and the value differs from
    // what it last received.
    if (home.empty() || value == saves.last_written) return;
    // last_written moves only on success, so after a failure the next save tries this file again
    // even if the settings have not changed since.
    if (KeepPaintToolsInProfile(home, value)) saves.last_written = value;
    else WriteDebugLog("[Paint] the paint bar could not be kept in the real profile " + home);
}

// Half a second after the last change, and never while a button is held.
void KeepPaintToolsSaved(int32_t frame) {
    PaintSaveState& saves = PaintSaves();
    const double now = glfwGetTime();
    const PaintToolsState snap = SnapshotPaintTools();
    // Compared with the last look, not the last save, so each further change restarts the half
    // second.
    if (!PaintToolsStateEqual(snap, saves.last_seen)) {
        saves.last_seen = snap;
        saves.last_change = now;
    }
    // Also returns when a setting was changed and put back before the wait ended, since nothing
    // differs from the saved state any more.
    if (PaintToolsStateEqual(saves.last_seen, saves.last_saved) || ImGui::IsMouseDown(0) || ImGui::IsMouseDown(1)) return;
    if (now - saves.last_change < 0.5) {
        // Asks for a frame at the moment the wait ends, so the check runs again even if nothing
        // else causes a redraw. For a change at 10.0 seen at 10.2, the redraw is asked for at 10.5
        // and the save happens then.
        RequestRedrawAt(saves.last_change + 0.5);
        return;
    }
    SavePaintTools(frame);
}

PaintBarContext PaintBarContextOf(PlayerLoop& loop, const ShownDrawings& shown) {
    PaintBarContext context;
    // Called inside the viewer window: the bar starts at its bottom-left corner,
    // where it hides the least of the picture.
    context.left = ImGui::GetWindowPos().x;
    context.bottom = ImGui::GetWindowPos().y + ImGui::GetWindowSize().y;
    context.viewer_x = ImGui::GetWindowPos().x;
    context.viewer_width = ImGui::GetWindowSize().x;
    context.viewer_height = ImGui::GetWindowSize().y;
    // Tool and select mode are handed over as pointers to the live state, so what the bar picks
    // takes effect without being copied back.
    context.tool = &loop.state.paint_tool;
    context.select_mode = &loop.keys.selection_mode;
    context.scale = loop.state.ui_scale;
    const int32_t frame = DrawingFrameOfTrack(loop, shown.track());
    auto found = shown.map().find(frame);
    // Looked up with find, so building the bar does not add an empty entry to the map; a frame
    // without drawings leaves the counts at their defaults.
    if (found != shown.map().end()) {
        context.undo_depth = static_cast<int32_t>(found->second.undo.size());
        context.redo_depth = static_cast<int32_t>(found->second.redo.size());
        context.strokes = static_cast<int32_t>(found->second.strokes.size());
    }
    // The callbacks below keep this raw pointer and the frame number by value. They may run only
    // while `shown` is alive, which holds in RunPaintCanvas because the bar is drawn before
    // `shown` goes out of scope.
    DrawingsMap* map = &shown.map();
    // Every change ends in a commit, so the other seats keep what this one undid.
    context.undo = [map, frame] {
        // A commit follows only if something was undone, so pressing undo with an empty history
        // sends and saves nothing. Redo and clear work the same way.
        if (UndoFrameDrawings((*map)[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
    };
    context.redo = [map, frame] {
        if (RedoFrameDrawings((*map)[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
    };
    context.clear = [map, frame] {
        if (ClearFrameStrokes((*map)[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
    };
    // Lets the bar save immediately instead of waiting for KeepPaintToolsSaved.
    context.save_now = [frame] { SavePaintTools(frame); };
    context.keep_clear = WipeHandleCircle(loop, context.clear_x, context.clear_y, context.clear_radius);
    return context;
}

std::vector<Stroke>& DrawingsClipboard() {
    static std::vector<Stroke> clipboard;
    return clipboard;
}

// The interface frames of the last copy and paste of drawings; -1 for none.
struct ClipboardFrames {
    int32_t copied = -1;
    int32_t pasted = -1;
};
ClipboardFrames& DrawingsClipboardFrames() {
    static ClipboardFrames frames;
    return frames;
}

// The selected drawings when there are any on this frame, else all of them.
void CopyDrawings(const DrawingsMap& map, int32_t frame) {
    auto found = map.find(frame);
    // Copying from a frame without strokes leaves the clipboard as it was, so an earlier copy can
    // still be pasted.
    if (found == map.end() || found->second.strokes.empty()) return;
    const std::vector<Stroke>& strokes = found->second.strokes;
    const std::vector<int32_t> selected = SelectionOn(&map, frame);
    std::vector<Stroke> copied;
    // Indices that no longer fit the frame's strokes are passed over. If that leaves none, the
    // next line copies the whole frame, as it does without a selection.
    for (int32_t index : selected)
        if (index >= 0 && index < static_cast<int32_t>(strokes.size())) copied.push_back(strokes[static_cast<std::size_t>(index)]);
    DrawingsClipboard() = copied.empty() ? strokes : std::move(copied);
    DrawingsClipboardFrames().copied = ImGui::GetFrameCount();
}

void PasteDrawings(const PlayerLoop& loop, const ShownDrawings& shown, int32_t frame) {
    if (DrawingsClipboard().empty()) return;
    FrameAnnotations& entry = shown.map()[frame];
    // The history step is taken before the first stroke is added, so one undo removes the whole
    // paste.
    PushFrameHistory(entry);
    // Remembers where the pasted strokes begin: with 3 strokes on the frame and 2 in the
    // clipboard, the new ones get indices 3 and 4, and those are selected below.
    const int32_t first = static_cast<int32_t>(entry.strokes.size());
    // Each stroke is copied out of the clipboard, so it can be pasted again elsewhere. Track,
    // version and proposed flag are set anew for the place and seat pasting, while an author's
    // name already on the stroke is kept.
    for (Stroke stroke : DrawingsClipboard()) {
        stroke.track = PaintTrack();
        stroke.version = SanitizeUtf8(shown.version());
        if (stroke.author.name.empty()) stroke.author = LocalAuthorStamp(loop);
        stroke.proposed = ProposesDrawings(loop);
        entry.strokes.push_back(std::move(stroke));
    }
    // The pasted strokes become the selection only while the select tool is in use; with another
    // tool there would be no use for one.
    if (loop.state.paint_tool < 0 && loop.keys.selection_mode) {
        std::vector<int32_t> pasted;
        for (int32_t i = first; i < static_cast<int32_t>(entry.strokes.size()); ++i) pasted.push_back(i);
        SelectStrokes(&shown.map(), frame, std::move(pasted));
    }
    // Comes after all strokes are in place, so the paste is committed as one change.
    CommitFrameDrawings(PaintTrack(), frame, true);
    DrawingsClipboardFrames().pasted = ImGui::GetFrameCount();
}

// Alt and the arrow keys move the selection a picture pixel; each nudge is one step of history.
void NudgeSelection(const PlayerLoop& loop, const KeyboardReading& keys, DrawingsMap& map, int32_t frame) {
    // Takes a copy of the selected indices; without a selection on this very frame the arrow keys
    // do nothing.
    const std::vector<int32_t> selected = SelectionOn(&map, frame);
    if (selected.empty()) return;
    const PictureRect& rect = loop.state.picture_rect;
    // Both sizes divide the movement below, so a picture that has no area yet must stop here.
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    const ViewerDrawState& viewer = MainViewerDrawState();
    float dx = 0.0f, dy = 0.0f;
    // The four commands follow one another as left, right, up and down. Opposite keys pressed
    // together cancel out and leave no step in the history.
    if (keys.command(kCommandNudgeLeft, true)) dx -= 1.0f;
    if (keys.command(kCommandNudgeLeft + 1, true)) dx += 1.0f;
    if (keys.command(kCommandNudgeLeft + 2, true)) dy -= 1.0f;
    if (keys.command(kCommandNudgeLeft + 3, true)) dy += 1.0f;
    if (dx == 0.0f && dy == 0.0f) return;
    if (keys.shift) {
        dx *= 10.0f;
        dy *= 10.0f;
    }
    FrameAnnotations& entry = map[frame];
    PushFrameHistory(entry);
    // Pixels on screen become fractions of the picture: with Shift, one press to the right on a
    // picture 2000 wide moves the strokes by 10 / 2000 = 0.005. In a flipped view the sign is
    // reversed, so the strokes still move the way the arrow points on screen.
    MoveStrokes(entry.strokes, selected, (viewer.flip_horizontal ? -dx : dx) / rect.width, (viewer.flip_vertical ? -dy : dy) / rect.height);
    CommitFrameDrawings(PaintTrack(), frame, true);
    CountSelectionNudge();
}

// Square and Circle switch the shape tool; a second press of the same puts it down.
// The eraser and the colour picker, toggled off, give back the tool they replaced.
int32_t& ToolToGoBackTo() {
    // Starts at -1, so leaving the eraser before another tool was used puts the tool down.
    static int32_t back_to = -1;
    return back_to;
}

void ToggleTool(int32_t& tool, int32_t toggled) {
    int32_t& back_to = ToolToGoBackTo();
    if (tool == toggled) {
        tool = back_to;
        return;
    }
    // The eraser and the colour picker are not remembered as a tool to return to. From the brush
    // to the eraser, then the picker, then the picker again, the brush comes back; without this
    // test the two would hand over to each other.
    if (tool != kToolEraser && tool != kToolColorPicker) back_to = tool;
    tool = toggled;
}

void RunToolShortcuts(PlayerLoop& loop, const KeyboardReading& keys) {
    if (keys.command(kCommandTogglePaintTools, false)) TogglePaintBar(loop);
    // References to the live state, so each shortcut below sees what an earlier one in the same
    // call has already changed.
    int32_t& tool = loop.state.paint_tool;
    int32_t& kind = PaintTools().shape_kind;
    if (keys.command(kCommandEraser, false)) ToggleTool(tool, kToolEraser);
    if (keys.command(kCommandColorPicker, false)) ToggleTool(tool, kToolColorPicker);
    if (keys.command(kCommandSquare, false)) {
        // The shape tool is put down only if it already draws this kind: with circles active,
        // Square switches to squares and a second Square puts the tool down.
        if (tool == kStrokeShape && kind == 0) tool = -1;
        else tool = kStrokeShape, kind = 0;
    }
    if (keys.command(kCommandCircle, false)) {
        if (tool == kStrokeShape && kind == 1) tool = -1;
        else tool = kStrokeShape, kind = 1;
    }
    // The lasso wins when both fire; not while the selection is being dragged.
    const bool rectangle = keys.command(kCommandSelectRectangle, false), lasso = keys.command(kCommandSelectLasso, false);
    if ((rectangle || lasso) && !SelectGestureUnderWay()) {
        const int32_t mode = lasso ? kSelectLasso : kSelectRectangle;
        // A selection made with the other mode is dropped, while pressing the shortcut of the mode
        // in use keeps it.
        if (SelectModeKind() != mode) LetGoOfSelection("select mode changed");
        SelectModeKind() = mode;
        // The select tool has no number of its own: it is in use when paint_tool is negative and
        // selection_mode is on, so both are set together.
        tool = -1;
        loop.keys.selection_mode = true;
    }
    if (keys.command(kCommandOnion, false)) PaintTools().onion_on = !PaintTools().onion_on;
    if (keys.command(kCommandShowDrawings, false)) PaintTools().drawings_shown = !PaintTools().drawings_shown;
}

// The tracks on screen: B alone in the B view, both in the wipe, else A.
std::vector<int32_t> ShownTracks(const MainLoopState& state) {
    // ab_view counts only while the comparison is on. For the wipe the order 0, 1 is also the
    // drawing order in DrawShownTracks, so B's strokes are added after A's.
    if (!state.ab_compare_on) return {0};
    if (state.ab_view == 1) return {0, 1};
    return {state.ab_view == 2 ? 1 : 0};
}

// The track whose picture lies under the pointer: the one shown alone, or
// in the wipe the one on the pointer's side of the divider.
int32_t TrackUnderPointer(const PlayerLoop& loop) {
    const std::vector<int32_t> tracks = ShownTracks(loop.state);
    if (tracks.size() == 1) return tracks.front();
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const ViewerDrawState& viewer = MainViewerDrawState();
    const PictureRect& rect = loop.state.picture_rect;
    const WipeViewGeometry view{rect.x, rect.y, rect.width, rect.height, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation};
    // The pointer is measured along the wipe's direction with flips and rotation taken into
    // account, so it can be compared directly with wipe_position. At position 0.4 a pointer at 0.6
    // is on B's side; one exactly on the divider counts as A.
    const float fraction = WipePositionAtPoint(pointer.x, pointer.y, loop.state.wipe_angle, view);
    return fraction > loop.state.wipe_position ? 1 : 0;
}

// The tools draw on the track shown alone, or in the wipe on the side the
// press lands on; the track stays while a drawing is under way.
void ChoosePaintTrack(const PlayerLoop& loop, bool keep) {
    // Switching tracks in the middle of a gesture would end a stroke in another map than the one
    // it began in. RunPaintCanvas also keeps the track while the divider has the pointer.
    if (keep) return;
    if (ShownTracks(loop.state).size() == 1) {
        PaintTrack() = TrackUnderPointer(loop);
        return;
    }
    // In the wipe the track changes on the press itself and not on hovering, so the shortcuts go
    // on acting on the side last pressed.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows))
        PaintTrack() = TrackUnderPointer(loop);
}

// The tablet's pen is read from the window's first frame on.
int32_t& PenWindowsMarked() {
    static int32_t marked = 0;
    return marked;
}

void UpdatePenInput(const PlayerLoop& loop) {
    int32_t& marked = PenWindowsMarked();
    // Without a window the handle is 0 and MarkPenWindows is still called, so the count stays up
    // to date.
    const uintptr_t window = loop.window ? NativeWindowOf(loop.window) : 0;
    const int32_t now = MarkPenWindows({window});
    // Logged only when the number differs from the previous pass, since this runs on each one.
    if (now != marked) WriteDebugLog("[Pen] pen events are read on " + std::to_string(now) + " window(s)");
    marked = now;
    PollTabletPen();
}

// The pen the paint tools see: the script's while it drives the pointer, else the tablet's.
TabletPen PenOnScreen() {
    const AutomationPen& script = AutomationPenState();
    const AutomationPointer& pointer = AutomationPointerState();
    // Both the scripted pointer and the scripted pen must be active; otherwise the tablet's state
    // is returned as it is.
    if (!pointer.active || !script.active) return TabletPenState();
    // Scripted pressure is rounded to steps of 1/1024 and capped at 1: 0.5003 becomes 512/1024 =
    // 0.5. A script that gives no pressure counts as pressing fully.
    const float pressure = script.has_pressure ? std::min(std::round(script.pressure * 1024.0f), 1024.0f) / 1024.0f : 1.0f;
    return {true, pointer.down, script.eraser, script.barrel, script.has_pressure, pressure};
}

bool LocalSeatDrivesHere(const PlayerLoop& loop) {
    return LocalSeatDrives(loop.session.session_active, loop.session.participants, loop.session.local.sender_id);
}

// The pen's eraser end picks the Eraser while it touches, and gives the tool back.
void FollowPenEraserEnd(PlayerLoop& loop) {
    EraserEnd& end = PenEraserEnd();
    const bool pointer_active = AutomationPointerState().active;
    const bool left_down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    // Includes the frame of the release, in which IsMouseDown is already false, so that frame
    // still counts as part of the stroke.
    const bool busy = left_down || ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    // The script's button counts from its command on, before the interface sees it.
    const bool touching = EraserEndTouches(pointer_active, left_down || AutomationPointerState().down);
    // Must run before the rest of RunPaintCanvas uses the tool, as the result replaces paint_tool
    // for this pass.
    const int32_t tool = FollowEraserEnd(end, touching, busy, loop.state.paint_tool);
    if (tool != loop.state.paint_tool)
        WriteDebugLog("[Paint] the pen's eraser end " + std::string(end.on ? "takes the Eraser" : "gives the tool back"));
    loop.state.paint_tool = tool;
}

void DrawAuthorUnderPointer(const PlayerLoop& loop, const PaintCanvasContext& paint_context) {
    // In the wipe the pointer may be over the other track than the one being painted, so map,
    // track and frame are replaced in a copy of the context while the picture mapping is kept.
    const int32_t track = TrackUnderPointer(loop);
    const ShownDrawings shown(track);
    PaintCanvasContext context = paint_context;
    context.drawings = &shown.map();
    context.track = track;
    context.frame = DrawingFrameOfTrack(loop, track);
    DrawAuthorHoverTag(context, PlaylistUnsavedChanges().change_count, loop.state.ui_scale);
}

// Each shown track's drawings; in the wipe each track's are cut to its side.
void DrawShownTracks(const PlayerLoop& loop, const PaintCanvasContext& paint_context) {
    const std::vector<int32_t> tracks = ShownTracks(loop.state);
    const WipeHalfPlanes sides = WipeSides(paint_context.mapping, loop.state.wipe_angle, loop.state.wipe_position);
    for (int32_t track : tracks) {
        // Made anew for each track and released at the end of the round; the paint track's own
        // lock may already be held by the caller, which the recursive mutex allows.
        const ShownDrawings shown(track);
        PaintCanvasContext context = paint_context;
        context.drawings = &shown.map();
        context.track = track;
        context.frame = DrawingFrameOfTrack(loop, track);
        // Notes how far the draw list had got before this track's overlays, so the cut below
        // applies to what was added since and leaves earlier drawing whole. The marker therefore
        // has to be taken before DrawCanvasOverlays.
        const DrawListMarker marker = MarkDrawList(*context.draw_list);
        DrawCanvasOverlays(context);
        if (tracks.size() > 1) ClipDrawListToHalfPlane(*context.draw_list, marker, track == 1 ? sides.b : sides.a);
    }
}

// While playing, each shown track's drawings of the next frames get their
// textures ahead of time, one texture per interface frame over all tracks.
void WarmShownTracksAhead(const PlayerLoop& loop, const PaintCanvasContext& paint_context) {
    // Drawings that are hidden or not about to be played need no textures in advance, and the clip
    // is read from the draw list, so all three are checked first.
    if (!loop.state.playing || !PaintTools().drawings_shown || !paint_context.draw_list) return;
    const std::optional<ImVec4> clip = StrokeRasterClip(*paint_context.draw_list);
    if (!clip) return;
    StrokeTextureCache& textures = ViewerStrokeTextures();
    textures.Trim(static_cast<uint64_t>(ImGui::GetFrameCount()));
    const PlayAheadWalk walk{loop.state.current_frame,
                             loop.state.reverse,
                             WrapsAtRangeEnd(PlaybackLoopSettings().loop_playback, PlaybackLoopSettings().loop_mode),
                             PlaybackLoopSettings().loop_mode == kLoopPingPong,
                             loop.state.in_point,
                             loop.state.out_point,
                             loop.facts.frame_count_a,
                             8};
    // Shared by all tracks through a pointer in the canvas, so a stop set while warming A also
    // holds for B in this frame. A flag made inside the loop would give each track its own
    // allowance.
    bool stop = false;
    for (int32_t track : ShownTracks(loop.state)) {
        const ShownDrawings shown(track);
        const int32_t count_b = loop.facts.frame_count_b;
        WarmAheadCanvas canvas{&shown.map(), nullptr, paint_context.mapping, *clip, &textures, &stop};
        // The walk counts in the player's frames, but B's drawings are stored under B's own frame
        // numbers, so they are translated for track 1. A's canvas leaves the function empty.
        if (track == 1) canvas.drawing_frame = [count_b](int32_t frame) { return TrackBFrameFor(frame, count_b); };
        WarmStrokeTexturesAhead(walk, canvas);
    }
}

}  // namespace

// The drawn strokes' caches compare the change count, so a changed row is drawn anew.
void MarkRowDrawingsChanged(int32_t row, bool final) {
    // The total count is raised for a negative row as well, so fallback drawings are also redrawn;
    // only the mark on a playlist item needs a real row.
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    changes.Mark();
    if (row >= 0) changes.MarkItem(static_cast<uint64_t>(row));
    // Changes that are not final are marked without starting an automatic save.
    if (final) Playlist().AutoSave();
}

void TogglePaintBar(PlayerLoop& loop) {
    // Shown means a tool or the select mode is in use, so hiding has to clear both; clearing one
    // alone could leave the bar open. Showing it again picks the brush, not the tool used before.
    if (PaintBarShown(loop.state.paint_tool, loop.keys.selection_mode)) {
        loop.state.paint_tool = -1;
        loop.keys.selection_mode = false;
        return;
    }
    loop.state.paint_tool = kStrokeBrush;
}

TrackFrameDrawings CopyTrackFrameDrawings(int32_t track, int32_t frame) {
    // Row, path, name and strokes are all read under this one lock, so they describe the same
    // moment, and the result is a full copy that can be used after it is released.
    const ShownDrawings shown(track);
    TrackFrameDrawings copy;
    copy.row = shown.row();
    // Without a row the path stays empty, since at() needs a valid index.
    if (copy.row >= 0) copy.path = Playlist().at(static_cast<uint64_t>(copy.row)).path;
    copy.name = shown.version();
    auto found = shown.map().find(frame);
    if (found != shown.map().end()) copy.strokes = found->second.strokes;
    return copy;
}

// Returns the tool number, the shape kind or -1, and whether the select mode is meant: "circle"
// gives tool 3 with kind 1, "select" gives tool -1 with the flag set. Names are matched exactly,
// capitals included, and an unknown one gives -1 without select. The numbers go straight into
// paint_tool, so they must agree with the tool constants it is compared with.
ToolChoice ToolOfName(const std::string& name) {
    if (name == "pen" || name == "brush") return {0, -1};
    if (name == "text") return {1, -1};
    if (name == "arrow") return {2, -1};
    if (name == "rect" || name == "rectangle" || name == "square" || name == "shape") return {3, 0};
    if (name == "circle" || name == "ellipse") return {3, 1};
    if (name == "laser") return {4, -1};
    if (name == "eraser") return {5, -1};
    if (name == "pipette" || name == "eyedropper") return {6, -1};
    if (name == "select" || name == "move") return {-1, -1, true};
    return {-1, -1};
}

std::string SetToolAnswer(const std::string& tool_text) {
    // The library's string form escapes every control character; bytes that
    // are not UTF-8 become U+FFFD instead of throwing.
    const std::string tool = JsonText(json(tool_text));
    // The text already carries its own quotes, so none are added: "pen" gives
    // {"status":"ok","cmd":"set-tool","tool":"pen"}.
    return R"({"status":"ok","cmd":"set-tool","tool":)" + tool + "}";
}

// The callbacks keep a reference to the loop, so the loop has to outlive the session hooks and the
// command table they are stored in.
void ConnectPaintLayer(PlayerLoop& loop) {
    DrawingCommits().mark_changed = MarkDrawingsChanged;
    loop.session_hooks.track_b_frame_count = [&loop] { return loop.facts.frame_count_b; };
    loop.session_hooks.flush_paint_edits = [&loop](int32_t track, int32_t frame, const std::string& reason) {
        if (!PaintGestureUnderWay()) return;
        const ShownDrawings shown;
        // A negative track flushes whatever gesture is under way. Otherwise the gesture is flushed
        // only if it is on that track and that frame, so news about another frame does not
        // interrupt the stroke being drawn.
        if (track >= 0 && (track != shown.track() || frame != PaintGestureFrame())) return;
        FlushPaintEdits(CommitContextOf(loop, shown), reason);
    };
    loop.session_hooks.edit_track_b_frame = [&loop](int32_t frame, bool send,
                                                    const std::function<bool(FrameAnnotations&)>& edit) {
        bool changed = false;
        {
            // The inner block ends the lock right after the edit, so marking, saving and sending
            // below run without this hold on the playlist. The edit gets an entry even for a frame
            // without drawings and reports whether it changed anything.
            const ShownDrawings shown(1);
            changed = edit(shown.map()[frame]);
        }
        if (!changed) return;
        MarkDrawingsChanged(1, true);
        // Four conditions guard the sending: the edit changed something, the caller asked for it,
        // this seat drives, and a send function is installed. The last one is tested because
        // calling an empty std::function throws.
        if (send && LocalSeatDrivesHere(loop) && DrawingCommits().send) DrawingCommits().send(1, frame, true);
    };
    RegisterDebugMouseCommand(loop.commands);
    RegisterCommand(loop.commands, "set-tool",
                    [&loop](IpcRequest& request, MainLoopState& state, PlayerServices&, CommandHooks&) {
                        return RegisterSetTool(request, state, loop.keys);
                    });
}

bool RunPaintCanvas(PlayerLoop& loop) {
    // Comes first so that the saved tool settings are in place before any step below reads or
    // compares them.
    TakeSavedPaintTools(loop.state.paint_tool);
    const bool tool_taken = OnPaintToolChanged(loop.state.paint_tool, LocalSeatMayPaint(loop.session), loop.keys.selection_mode);
    UpdatePenInput(loop);
    FollowPenEraserEnd(loop);
    NoteTrackBClipPath(loop.facts.key_path_b);
    // Read before the divider is handled, so a stroke or selection drag already under way is made
    // known to it.
    const bool busy = PaintGestureUnderWay() || SelectGestureUnderWay();
    const bool divider_has_pointer = RunWipeDividerInput(loop, busy);
    // Must come before the next line: ShownDrawings picks its track when it is made, and choosing
    // the track afterwards would send the press into the other track's map.
    ChoosePaintTrack(loop, busy || divider_has_pointer);
    const ShownDrawings shown;
    const PaintCanvasContext context = CanvasContextOf(loop, shown);
    // A gesture left over from the previous tool is committed before any input is handled with the
    // new one.
    if (tool_taken) FlushPaintEdits(context, "another tool");
    KeepLiveSettingsInStep(loop.state.paint_tool, context);
    const bool selecting = loop.state.paint_tool < 0 && loop.keys.selection_mode && LocalSeatMayPaint(loop.session);
    // While the divider has the pointer, select tool, colour picker and brush get no input, so
    // dragging the divider does not draw.
    if (!divider_has_pointer) {
        if (selecting) RunSelectTool(context);
        RunViewerColourPicker(loop, context);
        const bool was_painting = PaintGestureUnderWay();
        RunPaintCanvasInput(context);
        // Compares the gesture before and after the input, so the picture is kept only when a
        // stroke ended in this very call through a release of the button and not through a flush.
        if (was_painting && !PaintGestureUnderWay() && ImGui::IsMouseReleased(ImGuiMouseButton_Left))
            KeepPictureOfDrawnFrame(loop);
    }
    if (!selecting) LetGoOfSelection("tool changed");
    // Drawing follows the input, so the strokes show what this pass has just changed; the
    // selection, author tag and divider are then drawn over them.
    DrawShownTracks(loop, context);
    WarmShownTracksAhead(loop, context);
    DrawSelectionOverlay(context);
    DrawAuthorUnderPointer(loop, context);
    DrawWipeDivider(loop);
    RunLaserStep(loop, context.draw_list, context.mapping, loop.picture.picture_hovered, divider_has_pointer);
    SetPaintPictureOnScreen(loop.state.picture_rect.width, loop.state.picture_rect.height);
    // Asked again here because the steps above may have changed the tool, for example when the
    // pen's eraser end takes over.
    if (PaintBarShown(loop.state.paint_tool, loop.keys.selection_mode)) {
        if (InterfaceLevel() == kInterfaceEssential && !PresentationModeOn())
            DrawEssentialPaintRow(PaintBarContextOf(loop, shown));
        else
            DrawFloatingPaintTools(PaintBarContextOf(loop, shown), context, PresentationModeOn());
    }
    DrawPenQuickMenu(PenOnScreen(), context.hovered && PointerOverPicture(context.mapping), LocalSeatDrivesHere(loop),
                     loop.state.paint_tool, loop.state.ui_scale);
    // Last, so that changes made in the bar or the pen menu during this pass are noticed at once.
    KeepPaintToolsSaved(loop.state.current_frame);
    return divider_has_pointer;
}

namespace {

// The interface frame in which the selection's keys last listened.
int64_t& SelectionKeysFrame() {
    static int64_t frame = -1;  // main thread
    return frame;
}

}  // namespace

void RunPaintKeys(PlayerLoop& loop, const KeyboardReading& keys) {
    // Keys belong to the text field or dialog while one is open, and during a stroke they are
    // ignored so that no edit changes the map under the gesture. keys.command may also be empty
    // and must not be called then.
    if (keys.text_field || keys.modal_input || !keys.command || PaintGestureUnderWay()) return;
    // Runs before the permission check below: a seat that may not paint can still switch tools,
    // toggle the onion skin and hide the drawings.
    RunToolShortcuts(loop, keys);
    if (!LocalSeatMayPaint(loop.session)) return;  // only the pilot changes drawings
    const ShownDrawings shown;
    const int32_t frame = DrawingFrameOfTrack(loop, shown.track());
    DrawingsMap& map = shown.map();
    // A send to a step under 6 s old is undone before any drawing.
    if (keys.command(kCommandUndo, false) && !UndoLastSend()) UndoDrawingsOnScreen(loop);
    if (keys.command(kCommandRedo, false)) RedoDrawingsOnScreen(loop);
    // The brackets create an entry for a frame without drawings; ClearFrameStrokes then decides
    // whether there is anything to commit.
    if (keys.command(kCommandClear, false) && ClearFrameStrokes(map[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
    if (keys.command(kCommandCopy, false)) CopyDrawings(map, frame);
    if (keys.command(kCommandPaste, false)) PasteDrawings(loop, shown, frame);
    const bool selecting = loop.state.paint_tool < 0 && loop.keys.selection_mode;
    if (selecting && keys.command(kCommandSelectAll, false)) {
        auto found = map.find(frame);
        // One index per stroke: three strokes give 0, 1, 2. A frame without an entry gives an
        // empty list, which is passed on as an empty selection.
        std::vector<int32_t> all(found != map.end() ? found->second.strokes.size() : 0);
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
        SelectStrokes(&map, frame, std::move(all));
    }
    if (!selecting) return;
    // Noted even when no arrow key is pressed; SelectionJson uses it to report whether the
    // selection's keys are being listened to.
    SelectionKeysFrame() = ImGui::GetFrameCount();
    NudgeSelection(loop, keys, map, frame);
}

void CancelSelectGestureOnScreen(const PlayerLoop& loop) {
    // A seat that may not paint has its call ignored before the lock is taken.
    if (!LocalSeatMayPaint(loop.session)) return;
    const ShownDrawings shown;
    CancelSelectGesture(shown.map(), shown.track());
}

DrawingHistoryDepths DrawingHistoryOnScreen(const PlayerLoop& loop) {
    const ShownDrawings shown;
    // Uses find, so asking for the depths does not add an entry to the map; a frame without one
    // returns the default depths.
    const auto found = shown.map().find(DrawingFrameOfTrack(loop, shown.track()));
    if (found == shown.map().end()) return {};
    return {static_cast<int32_t>(found->second.undo.size()), static_cast<int32_t>(found->second.redo.size())};
}

void UndoDrawingsOnScreen(const PlayerLoop& loop) {
    // The stroke being drawn is not yet a finished step, so the history stays untouched until the
    // gesture ends. RedoDrawingsOnScreen follows the same rule.
    if (PaintGestureUnderWay()) return;
    const ShownDrawings shown;
    const int32_t frame = DrawingFrameOfTrack(loop, shown.track());
    // CommitFrameDrawings gets PaintTrack(), which is also the track `shown` was made with, so the
    // frame changed and the frame committed are the same.
    if (UndoFrameDrawings(shown.map()[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
}

void RedoDrawingsOnScreen(const PlayerLoop& loop) {
    if (PaintGestureUnderWay()) return;
    const ShownDrawings shown;
    const int32_t frame = DrawingFrameOfTrack(loop, shown.track());
    if (RedoFrameDrawings(shown.map()[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
}

json PenSnapshotJson() {
    const TabletPen pen = PenOnScreen();
    json state = PenStateJson(pen, AutomationPenState().active);
    const float width = LastPenWidth();
    state["width"] = width;
    // A negative width gives factor 1. Otherwise the pen's pressure is used with a floor of 0.3,
    // so 0.1 is reported as 0.3 and 0.8 as 0.8.
    state["eraser_factor"] = width >= 0.0f ? std::max(PressureFromPen(width), 0.3f) : 1.0f;
    state["eraser_end"] = {{"on", PenEraserEnd().on}, {"back_to", PenEraserEnd().back_to}};
    state["gesture_windows"] = PenWindowsMarked();
    return state;
}

namespace {

json ColourJson(const std::array<float, 4>& colour) { return json::array({colour[0], colour[1], colour[2], colour[3]}); }

// The box handles the overlay draws and the centre a turn goes about.
json HandlesJson(const SelectionOverlayReport& overlay) {
    json handles = json::object();
    for (int32_t i = 0; i < kBoxHandleCount; ++i) {
        const auto& at = overlay.handles[static_cast<std::size_t>(i)];
        // Slot i of the array belongs to the handle numbered kFirstBoxHandle + i, so the order of
        // the handle enum and of the reported points must stay the same.
        handles[SelectionHandleName(static_cast<SelectionHandle>(kFirstBoxHandle + i))] = {at[0], at[1]};
    }
    // The centre sits in the slot right after the box handles, so the array needs one more place
    // than kBoxHandleCount.
    const auto& pivot = overlay.handles[kBoxHandleCount];
    handles["pivot"] = {pivot[0], pivot[1]};
    return handles;
}

json SelectionJson(const PlayerLoop& loop) {
    const SelectionOverlayReport& overlay = LastSelectionOverlay();
    // Drawn in the last interface frame (the report is read between frames).
    const bool drawn = overlay.drawn_frame >= 0 && overlay.drawn_frame + 1 >= ImGui::GetFrameCount();
    const std::vector<int32_t>& selected = SelectedStrokes();
    json indices = json::array();
    for (int32_t index : selected) indices.push_back(index);
    // Sorted so that "index" below is the lowest selected stroke, whatever order the strokes were
    // picked in.
    std::sort(indices.begin(), indices.end());
    const bool any = !selected.empty();
    json sizes = json::array();
    int32_t undo_steps = 0;
    // Without a selection both track and frame are -1 and no lock is taken.
    const int32_t track = any ? PaintTrack() : -1;
    const int32_t frame = any ? DrawingFrameOfTrack(loop, track) : -1;
    if (any) {
        const ShownDrawings shown(track);
        if (auto found = shown.map().find(frame); found != shown.map().end()) {
            undo_steps = static_cast<int32_t>(found->second.undo.size());
            for (const json& index : indices) {
                const auto i = index.get<std::size_t>();
                // An index past the frame's strokes is left out, so "sizes" can be shorter than
                // "indices".
                if (i < found->second.strokes.size()) sizes.push_back(found->second.strokes[i].size);
            }
        }
    }
    // front() may not be called on an empty array, hence the test before "index". The angle is
    // turned from radians into degrees, so 1.5707963 is reported as 90.
    return {{"track", track},
            {"frame", frame},
            {"index", any ? indices.front().get<int32_t>() : -1},
            {"dragging", SelectGestureUnderWay()},
            {"indices", indices},
            {"count", indices.size()},
            {"mode", SelectModeKind() == kSelectLasso ? "lasso" : "rectangle"},
            {"select_tool", loop.state.paint_tool < 0 && loop.keys.selection_mode},
            {"sizes", std::move(sizes)},
            {"undo_steps", undo_steps},
            {"nudges", overlay.nudges},
            {"keys_answer", SelectionKeysFrame() >= 0 && SelectionKeysFrame() + 1 >= ImGui::GetFrameCount()},
            {"gesture", {{"kind", GestureKindName(overlay.gesture)}, {"handle", SelectionHandleName(overlay.handle)},
                         {"angle_deg", overlay.angle * 180.0f / 3.1415927f}}},
            {"box", drawn ? json::array({overlay.box[0], overlay.box[1], overlay.box[2], overlay.box[3]}) : json()},
            {"rotate_cue", drawn ? json::array({overlay.rotate_cue[0], overlay.rotate_cue[1], overlay.rotate_cue[2],
                                                overlay.rotate_cue[3]})
                                 : json()},
            {"handles", drawn ? HandlesJson(overlay) : json()}};
}

// Frames whose drawings are held over later frames, per track.
json HeldFrameCounts() {
    json counts = json::array();
    // Counts both tracks whether or not they are on screen; the first number is A's and the second
    // B's.
    for (int32_t track : {0, 1}) {
        const ShownDrawings shown(track);
        counts.push_back(BuildHeldFramesIndex(shown.map()).size());
    }
    return counts;
}

json ToolEntryJson(const ToolSettings& entry) {
    return {{"color", ColourJson(entry.color)},
            {"color_set", entry.has_color},
            {"size", entry.size},
            {"opacity", entry.opacity},
            {"softness", entry.softness}};
}

}  // namespace

json PaintOverSnapshot(const PlayerLoop& loop) {
    const LivePaintSettings& live = LivePaint();
    const PaintToolState& tools = PaintTools();
    const OnionSkinSettings& onion = Preferences().onion_skin;
    // With the onion skin off the count is 0, whatever the before and after settings say.
    const std::size_t ghosts = tools.onion_on ? OnionGhosts(onion.before, onion.after, onion.opacity).size() : 0;
    json onion_json = OnionSkinSettingsToJson(onion);
    onion_json["on"] = tools.onion_on;
    onion_json["ghosts"] = ghosts;
    const std::array<float, 4>& seat = loop.session.local.colour;
    const ProposalBook& book = SentProposals();
    json snapshot = {{"tool", loop.state.paint_tool},
            {"tool_name", PaintToolLabel(loop.state.paint_tool, tools.shape_kind)},
            {"shape", tools.shape_kind},
            {"select_kept", loop.keys.selection_mode},
            {"settings", {{"size", live.size}, {"opacity", live.opacity}, {"feather", live.softness}}},
            {"eraser",
             {{"before", EraserMemoryState().before},
              {"size", tools.eraser_size},
              {"holds_settings", EraserMemoryState().holds_settings},
              {"previous_tool", ToolToGoBackTo()}}},
            {"masks",
             {{"kept", ViewerStrokeTextures().kept()},
              {"empty_kept", ViewerStrokeTextures().empty_kept()},
              {"built_last_frame", ViewerStrokeTextures().built_this_frame()},
              {"built_total", ViewerStrokeTextures().built()}}},
            {"pen", PenSnapshotJson()},
            {"onion", std::move(onion_json)},
            {"colour",
             {{"session", loop.session.session_active},
              {"start", ColourJson(DefaultPaintColor())},
              {"participant", json::array({seat[0], seat[1], seat[2]})}}},
            {"hold", {{"value", tools.hold}, {"held_frames", HeldFrameCounts()}}},
            {"selection", SelectionJson(loop)},
            {"want_text_input", ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput},
            {"proposals", PaintProposalsStateJson(loop.session, book.proposals_sent, book.pending.size(), ProposalChipsJson())}};
    // These three add their own keys to the finished object, so they have to follow its
    // construction.
    AddPaintWindowOrder(snapshot, ImGui::GetFrameCount());
    AddPaintToolBox(snapshot, ImGui::GetFrameCount());
    AddPaintFeatureRecords(snapshot, loop, ImGui::GetFrameCount());
    return snapshot;
}

namespace {

// Tells whose settings the bar shows: "stroke" while a text drawing's own are on display, null
// when no tool owns them, else the tool's key. The text drawing is tested first because a tool may
// be set at the same time.
json SettingsOfJson(const PaintToolsTable& table) {
    if (table.showing_text_drawing) return "stroke";
    if (table.settings_tool < 0) return nullptr;
    return ToolSettingsKey(table.settings_tool);
}

}  // namespace

json PaintBarStateJson(const PlayerLoop& loop) {
    const LivePaintSettings& live = LivePaint();
    const PaintToolsTable& table = PaintToolsEntries();
    const PictureRect& picture = loop.state.picture_rect;
    // The stored size is relative to the picture, so its aspect is needed to express it for a
    // 1080p picture; both the number and its text below use this value.
    const float size_1080p = PlateSizeTo1080p(live.size, PictureAspectOrDefault(picture.width, picture.height));
    json tools = json::object();
    for (int32_t i = 0; i < 4; ++i) {
        const ToolSettings& entry = table.entries[static_cast<std::size_t>(i)];
        // The tool being adjusted is reported from the live settings instead of its table entry.
        // While a text drawing is shown the live settings are that drawing's, so then all four
        // tools come from the table, with the default colour filled in where one has none.
        tools[ToolSettingsKey(i)] = ToolEntryJson(i == table.settings_tool && !table.showing_text_drawing ? LiveToolSettings(live)
                                                                 : ToolSettingsWithDefaultColor(entry, DefaultPaintColor()));
    }
    json presets = json::array();
    for (const PaintPreset& preset : PaintPresets()) presets.push_back(preset.name);
    const PaintToolState& state = PaintTools();
    json bar = {{"tool", PaintToolLabel(loop.state.paint_tool, state.shape_kind)},
            {"color", ColourJson(live.color)},
            {"values", {{"size", live.size},
                        {"opacity", live.opacity},
                        {"softness", live.softness},
                        {"size_1080p", size_1080p},
                        {"size_text", FormatPaintValue(3, size_1080p)},
                        {"opacity_text", FormatPaintValue(4, live.opacity)},
                        {"softness_text", FormatPaintValue(5, live.softness)}}},
            {"tools", std::move(tools)},
            {"settings_of", SettingsOfJson(table)},
            {"drawings_shown", state.drawings_shown},
            {"presets", std::move(presets)},
            {"onion", state.onion_on},
            {"select_mode", SelectModeKind() == kSelectLasso ? "lasso" : "rectangle"},
            {"clipboard", {{"strokes", DrawingsClipboard().size()},
                           {"copied_frame", DrawingsClipboardFrames().copied},
                           {"pasted_frame", DrawingsClipboardFrames().pasted}}},
            {"shown", PaintBarShown(loop.state.paint_tool, loop.keys.selection_mode)}};
    AddPaintBarGeometry(bar, ImGui::GetFrameCount());
    return bar;
}

json AnnotationsSnapshotJson(const PlayerLoop& loop) {
    // Locks one track at a time, as `shown` ends with each call. The strokes are summarised into
    // JSON before that, so nothing in the result points into the map.
    auto track_json = [&loop](int32_t track) {
        const ShownDrawings shown(track);
        const int32_t frame = DrawingFrameOfTrack(loop, track);
        json strokes = json::array();
        const DrawingsMap& map = shown.map();
        // A frame without drawings reports an empty stroke list instead of null, and find keeps
        // the report from adding an entry.
        if (auto found = map.find(frame); found != map.end())
            for (const Stroke& stroke : found->second.strokes) strokes.push_back(StrokeSummaryJson(stroke));
        return json{{"frame", frame}, {"strokes", std::move(strokes)}, {"row", shown.row()}, {"version", shown.version()}};
    };
    json b = track_json(1);
    // Drawings on a clip of B that is no row are kept for the run only.
    b["clip"] = "";
    // Read from the row reported just above: 0 or more means the drawings live in a playlist row,
    // and -1 gives "none".
    b["home"] = b["row"].get<int32_t>() >= 0 ? "row" : "none";
    const PaintFlushRecord& flush = LastPaintFlush();
    // Stays null until the first flush has been counted, so a reader can tell no flush from one on
    // frame 0.
    const json last_flush = flush.count > 0 ? json{{"reason", flush.reason}, {"frame", flush.frame}, {"count", flush.count}}
                                            : json();
    return {{"a", track_json(0)}, {"b", std::move(b)}, {"clips_off_the_rows", 0}, {"last_flush", last_flush},
            {"text_caret", TextEditCaret()}, {"drawn_frame_pictures", DrawnFramePicturesJson()}};
}
