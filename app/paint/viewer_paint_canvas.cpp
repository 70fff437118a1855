/*
 * Runs the drawings' canvas inside the viewer window for each interface frame. RunPaintCanvas
 * drives it: it settles tool and pen changes, lets the wipe divider claim the pointer, picks the
 * track to paint on, takes the input, then draws and finally lets changed settings be saved. The
 * helpers share one PaintCanvasContext built for the paint track; those that deal with other
 * tracks copy it and swap in that track's drawings and frame. Position, hover and draw list come
 * from the current ImGui window, so the viewer window must be open during the call.
 */
#include "app/paint/viewer_paint_canvas.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/commands/command_dispatch.h"
#include "app/compare/wipe_divider_layer.h"
#include "app/shared_state/essential/essential_panels_state.h"
#include "app/input/reading/automation_pointer.h"
#include "viewer/presentation_mode.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/paint/drawn_frame_picture.h"
#include "app/paint/floating_paint_tools.h"
#include "app/paint/new_drawing_stamp.h"
#include "app/paint/paint_colour_pick.h"
#include "app/paint/paint_pen_input.h"
#include "app/paint/paint_tool_keys.h"
#include "app/paint/paint_tools_saving.h"
#include "app/drawings/shown_drawings.h"
#include "app/drawings/track_clip_name.h"
#include "app/session/chat/chat_picture_viewer.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/paint/laser_layer.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading_rows.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/annotations/author_tags.h"
#include "review/annotations/draw_list_clip.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/paint_bar.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/paint_value_slider.h"
#include "review/annotations/pen_input.h"
#include "review/annotations/pen_quick_menu.h"
#include "review/annotations/stroke_textures.h"
#include "review/annotations/stroke_warm_ahead.h"
#include "review/annotations/wipe_divider.h"
#include "session/session_participants.h"
#include "settings/interface_state_level.h"
#include "ui/layout/window_order.h"
#include "viewer/viewer_draw_state.h"

namespace {

bool PointerOverPicture(const PictureMapping& mapping) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // The left and top edges count as inside, the right and bottom ones do not: with x 100 and w
    // 200, a pointer at 100 is over the picture and one at 300 is not.
    return pointer.x >= mapping.x && pointer.y >= mapping.y && pointer.x < mapping.x + mapping.w &&
           pointer.y < mapping.y + mapping.h;
}

// The context keeps a pointer to the map that shown gives, not a copy, so it should be used only
// while shown is in scope.
PaintCanvasContext CanvasContextOf(const PaintCanvasInputs& parts, const ShownDrawings& shown) {
    const MainLoopState& state = parts.state;
    const ViewerDrawState& viewer = MainViewerDrawState();
    PaintCanvasContext context;
    context.draw_list = ImGui::GetWindowDrawList();
    context.mapping = {
        state.picture_rect.x,   state.picture_rect.y, state.picture_rect.width, state.picture_rect.height,
        viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation};
    context.frame = DrawingFrameOfTrack(parts.state, shown.track());
    context.drawings = &shown.map();
    context.track = shown.track();
    context.tool = state.paint_tool;
    // A tool this seat may not use here does nothing on the picture.
    if (!ToolUsableHere(context.tool, parts.session)) context.tool = -1;
    context.hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    context.version = shown.version();
    context.author = LocalAuthorStamp(parts.session);
    context.proposed = ProposesDrawings(parts.session);
    context.pen_pressure = SamplePenPressure(AutomationPointerState().active);
    return context;
}

// The live settings against the tools' entries, and a text drawing open in its
// editor shows its own settings.
void KeepLiveSettingsInStep(int32_t tool, const PaintCanvasContext& context) {
    std::optional<ToolSettings> text_settings;
    // With a tool other than text the index is -1 and the lookup below is skipped.
    const int32_t index = tool == kStrokeText ? EditedTextDrawing(context.drawings, context.frame) : -1;
    if (index >= 0) {
        const auto found = context.drawings->find(context.frame);
        // The frame's entry, the index and the stroke's type are each checked before the stroke is
        // used, so an index that no longer fits the drawings yields no settings.
        if (found != context.drawings->end() && static_cast<std::size_t>(index) < found->second.strokes.size()) {
            const Stroke& stroke = found->second.strokes[static_cast<std::size_t>(index)];
            if (stroke.type == kStrokeText) text_settings = TextDrawingToolSettings(stroke);
        }
    }
    // The index goes along only when settings were found, so the call gets either both or -1 and
    // nothing.
    KeepToolSettings(tool, DefaultPaintColor(), text_settings ? index : -1, text_settings);
}

// Under the Essential toolbar while it is drawn open, else at the viewer's
// top-left corner.
void DrawEssentialPaintRow(const PaintBarContext& bar) {
    const EssentialDrawn& drawn = EssentialLastDrawn();
    const ItemRect& toolbar = drawn.toolbar.bar;
    // Rounded to whole pixels: a scale of 1.5 gives 6, and a scale of zero or less is taken as 1
    // and gives 4.
    const float gap = std::round(4.0f * (bar.scale > 0.0f ? bar.scale : 1.0f));
    // The toolbar's rectangle is the one it last left behind, so it counts for two frames only:
    // drawn in frame 100, it is used up to frame 102 and ignored from 103.
    const bool under_toolbar =
        toolbar.drawn && !drawn.toolbar.folded && drawn.toolbar_frame + 2 >= ImGui::GetFrameCount();
    const float x = under_toolbar ? toolbar.min_x : bar.viewer_x + 2.0f * gap;
    // The context carries the viewer's bottom edge, so its top is bottom minus height: 900 - 800 +
    // 2 * 4 puts the row at 108.
    const float y = under_toolbar ? toolbar.max_y + gap : bar.bottom - bar.viewer_height + 2.0f * gap;
    DrawPaintBarEssentialRow(bar, x, y);
    SettlePaintWindowOrder(ImGui::FindWindowByName(kPaintToolsEssentialRowName));
}

// Called through the commit hook with the track that changed; it turns the track into a playlist
// row, the current row for track 0 and the row shown on that track otherwise.
void MarkDrawingsChanged(int32_t track, bool final) {
    MarkRowDrawingsChanged(track == 0 ? CurrentRowIndex() : ShownRowOfTrack(track), final);
}

PaintBarContext PaintBarContextOf(const PaintCanvasInputs& parts, const ShownDrawings& shown) {
    PaintBarContext context;
    // Called inside the viewer window: the bar starts at its bottom-left corner,
    // where it hides the least of the picture.
    context.left = ImGui::GetWindowPos().x;
    context.bottom = ImGui::GetWindowPos().y + ImGui::GetWindowSize().y;
    context.viewer_x = ImGui::GetWindowPos().x;
    context.viewer_width = ImGui::GetWindowSize().x;
    context.viewer_height = ImGui::GetWindowSize().y;
    // The tool and the select mode are pointers into the player's state, so what the bar writes
    // takes effect directly, while the counts below are copies from this moment.
    context.tool = &parts.state.paint_tool;
    context.select_mode = &parts.keys.selection_mode;
    context.scale = parts.state.ui_scale;
    const int32_t frame = DrawingFrameOfTrack(parts.state, shown.track());
    // Looked up with find, so merely showing the bar does not add an entry for an undrawn frame.
    auto found = shown.map().find(frame);
    if (found != shown.map().end()) {
        context.undo_depth = static_cast<int32_t>(found->second.undo.size());
        context.redo_depth = static_cast<int32_t>(found->second.redo.size());
        context.strokes = static_cast<int32_t>(found->second.strokes.size());
    }
    // The callbacks capture this pointer and the frame number by value, not the local variables by
    // reference, so they outlive this function. They act on the frame the bar was built for, and
    // the map must still exist when they run.
    DrawingsMap* map = &shown.map();
    // Every change ends in a commit, so the other seats keep what this one undid.
    context.undo = [map, frame] {
        if (UndoFrameDrawings((*map)[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
    };
    context.redo = [map, frame] {
        if (RedoFrameDrawings((*map)[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
    };
    context.clear = [map, frame] {
        if (ClearFrameStrokes((*map)[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
    };
    // Saves at once, without the half second that KeepPaintToolsSaved waits.
    context.save_now = [frame] { SavePaintTools(frame); };
    context.keep_clear = WipeHandleCircle(parts.state, context.clear_x, context.clear_y, context.clear_radius);
    return context;
}

// The tracks on screen: B alone in the B view, both in the wipe, else A.
std::vector<int32_t> ShownTracks(const MainLoopState& state) {
    // With the comparison off the answer is track 0, whatever ab_view holds. With it on, 1 means
    // both tracks and 2 means B alone. The list is never empty, which TrackUnderPointer relies on
    // when it takes the front.
    if (!state.ab_compare_on) return {0};
    if (state.ab_view == 1) return {0, 1};
    return {state.ab_view == 2 ? 1 : 0};
}

// The track whose picture lies under the pointer: the one shown alone, or
// in the wipe the one on the pointer's side of the divider.
int32_t TrackUnderPointer(const PaintCanvasInputs& parts) {
    const std::vector<int32_t> tracks = ShownTracks(parts.state);
    if (tracks.size() == 1) return tracks.front();
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const ViewerDrawState& viewer = MainViewerDrawState();
    const PictureRect& rect = parts.state.picture_rect;
    const WipeViewGeometry view{
        rect.x, rect.y, rect.width, rect.height, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation};
    const float fraction = WipePositionAtPoint(pointer.x, pointer.y, parts.state.wipe_angle, view);
    // With the divider at 0.5, a pointer at 0.6 is on B and one at exactly 0.5 still on A.
    return fraction > parts.state.wipe_position ? 1 : 0;
}

// The tools draw on the track shown alone, or in the wipe on the side the
// press lands on; the track stays while a drawing is under way.
void ChoosePaintTrack(const PaintCanvasInputs& parts, bool keep) {
    if (keep) return;
    // A single track needs no press: the paint track follows a change of view in the same frame.
    if (ShownTracks(parts.state).size() == 1) {
        PaintTrack() = TrackUnderPointer(parts);
        return;
    }
    // In the wipe the track changes only in the frame of a press inside the viewer; between
    // presses the last choice stays, even when the pointer crosses the divider.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows))
        PaintTrack() = TrackUnderPointer(parts);
}

bool LocalSeatDrivesHere(const PaintCanvasInputs& parts) {
    return LocalSeatDrives(parts.session.session_active, parts.session.participants, parts.session.local.sender_id);
}

// The pointer may lie over the other track than the one painted on, so the tag gets its own
// drawings, track and frame.
void DrawAuthorUnderPointer(const PaintCanvasInputs& parts, const PaintCanvasContext& paint_context) {
    const int32_t track = TrackUnderPointer(parts);
    const ShownDrawings shown(track);
    PaintCanvasContext context = paint_context;
    context.drawings = &shown.map();
    context.track = track;
    context.frame = DrawingFrameOfTrack(parts.state, track);
    DrawAuthorHoverTag(context, PlaylistUnsavedChanges().change_count, parts.state.ui_scale);
}

// Each shown track's drawings; in the wipe each track's are cut to its side.
void DrawShownTracks(const PaintCanvasInputs& parts, const PaintCanvasContext& paint_context) {
    const std::vector<int32_t> tracks = ShownTracks(parts.state);
    const WipeHalfPlanes sides = WipeSides(paint_context.mapping, parts.state.wipe_angle, parts.state.wipe_position);
    for (int32_t track : tracks) {
        const ShownDrawings shown(track);
        PaintCanvasContext context = paint_context;
        context.drawings = &shown.map();
        context.track = track;
        context.frame = DrawingFrameOfTrack(parts.state, track);
        // Marked before this track draws, so the cut below touches only what it adds and leaves
        // the picture and the other track's strokes whole.
        const DrawListMarker marker = MarkDrawList(*context.draw_list);
        DrawCanvasOverlays(context);
        if (tracks.size() > 1) ClipDrawListToHalfPlane(*context.draw_list, marker, track == 1 ? sides.b : sides.a);
    }
}

// While playing, each shown track's drawings of the next frames get their
// textures ahead of time, one texture per interface frame over all tracks.
void WarmShownTracksAhead(const PaintCanvasInputs& parts, const PaintCanvasContext& paint_context) {
    if (!parts.state.playing || !PaintTools().drawings_shown || !paint_context.draw_list) return;
    const std::optional<ImVec4> clip = StrokeRasterClip(*paint_context.draw_list);
    if (!clip) return;
    StrokeTextureCache& textures = ViewerStrokeTextures();
    textures.Trim();
    // The values are matched by position, so their order must follow the members of PlayAheadWalk.
    const PlayAheadWalk walk{parts.state.current_frame,
                             parts.state.reverse,
                             WrapsAtRangeEnd(PlaybackLoopSettings().loop_playback, PlaybackLoopSettings().loop_mode),
                             PlaybackLoopSettings().loop_mode == kLoopPingPong,
                             parts.state.in_point,
                             parts.state.out_point,
                             parts.facts.frame_count_a,
                             8};
    // One flag shared by both canvases through its address, which is how the limit spans the
    // tracks instead of starting anew for each.
    bool stop = false;
    for (int32_t track : ShownTracks(parts.state)) {
        const ShownDrawings shown(track);
        const int32_t count_b = parts.facts.frame_count_b;
        WarmAheadCanvas canvas{&shown.map(), nullptr, paint_context.mapping, *clip, &textures, &stop};
        // Track B's drawings are kept by its own frame numbers, so the player's frames are
        // converted first; track A needs no conversion and leaves the function unset.
        if (track == 1) canvas.drawing_frame = [count_b](int32_t frame) { return TrackBFrameFor(frame, count_b); };
        WarmStrokeTexturesAhead(walk, canvas);
    }
}

}  // namespace

// The drawn strokes' caches compare the change count, so a changed row is drawn anew.
void ConnectPaintLayer() {
    // Must be connected before drawings are edited, since commits reach the playlist row through
    // this hook.
    DrawingCommits().mark_changed = MarkDrawingsChanged;
    SetChatColourPicker(RunColourPicker);
}

namespace {

// Adapts the command table's handler form, which passes one context, to RegisterSetTool, which
// takes the state and the keys apart.
std::string SetToolOfLoop(IpcRequest& request, const CommandContext& context) {
    return RegisterSetTool(request, context.state, context.keys);
}

}  // namespace

// The tool names in the description are written by hand, so a name added to ToolOfName has to be
// added here too.
std::vector<CommandEntry> PaintCommands() {
    return {
        {"set-tool",
         SetToolOfLoop,
         {TextMember("tool").Doc("\"pen\" (\"brush\"), \"text\", \"arrow\", \"rect\" (\"rectangle\", "
                                 "\"square\", \"shape\"), \"circle\" (\"ellipse\"), \"laser\", \"eraser\", "
                                 "\"pipette\" (\"eyedropper\") or \"select\" (\"move\"); optional",
                                 "the tool")},
         {"tool"},
         {"Takes up a drawing tool, as the paint bar does. Any other name, or none, puts the tool down; it is "
          "answered \"ok\" all the same.",
          R"j({"cmd":"set-tool","tool":"pen"})j", R"j({"status":"ok","cmd":"set-tool","tool":"pen"})j"}},
    };
}

bool RunPaintCanvas(const PaintCanvasInputs& parts) {
    // Called each frame but loads only the first time. It comes before KeepPaintToolsSaved, so
    // that one compares against the loaded settings.
    TakeSavedPaintTools(parts.state.paint_tool);
    // Kept in a variable because the edits are flushed further down, once there is a context to
    // flush them into.
    const bool tool_taken =
        OnPaintToolChanged(parts.state.paint_tool, LocalSeatMayPaint(parts.session), parts.keys.selection_mode);
    UpdatePenInput(parts.window);
    FollowPenEraserEnd(parts.state);
    NoteTrackBClipPath(parts.facts.key_path_b);
    // Read before the divider and the track choice: if the track changed during a drag, the
    // gesture would go on in another track's drawings.
    const bool busy = PaintGestureUnderWay() || SelectGestureUnderWay();
    const bool divider_has_pointer = RunWipeDividerInput(parts.state, parts.facts, parts.cache, busy);
    ChoosePaintTrack(parts, busy || divider_has_pointer);
    const ShownDrawings shown;
    const PaintCanvasContext context = CanvasContextOf(parts, shown);
    if (tool_taken) FlushPaintEdits(context, "another tool");
    // Gets the player's tool rather than the context's, so the settings stay in step even where
    // the seat may not use the tool.
    KeepLiveSettingsInStep(parts.state.paint_tool, context);
    const bool selecting = parts.state.paint_tool < 0 && parts.keys.selection_mode && LocalSeatMayPaint(parts.session);
    // While the divider has the pointer, the select tool, the colour picker and the canvas take no
    // input, but all the drawing below still runs.
    if (!divider_has_pointer) {
        if (selecting) RunSelectTool(context);
        RunViewerColourPicker(parts.state, parts.shown, context);
        const bool was_painting = PaintGestureUnderWay();
        RunPaintCanvasInput(context);
        // A gesture that was under way before the input and is over after it, with the button
        // released in this frame, was ended by the release. One that ends in another way keeps no
        // picture.
        if (was_painting && !PaintGestureUnderWay() && ImGui::IsMouseReleased(ImGuiMouseButton_Left))
            KeepPictureOfDrawnFrame(parts.state, parts.facts, parts.shown);
    }
    // Comes before the drawing, so a selection dropped by a change of tool is not outlined once
    // more.
    if (!selecting) LetGoOfSelection("tool changed");
    // ImGui paints in the order things are added, so the strokes come first and the selection goes
    // on top of them.
    DrawShownTracks(parts, context);
    WarmShownTracksAhead(parts, context);
    DrawSelectionOverlay(context);
    DrawAuthorUnderPointer(parts, context);
    DrawWipeDivider(parts.state);
    RunLaserStep(parts.session, parts.state, context.draw_list, context.mapping, parts.picture_hovered,
                 divider_has_pointer);
    SetPaintPictureOnScreen(parts.state.picture_rect.width, parts.state.picture_rect.height);
    if (PaintBarShown(parts.state.paint_tool, parts.keys.selection_mode)) {
        // Presentation mode takes the floating tools even at the Essential level. The bar's
        // context is built after the input, so its counts include a stroke finished in this frame.
        if (InterfaceLevel() == kInterfaceEssential && !PresentationModeOn())
            DrawEssentialPaintRow(PaintBarContextOf(parts, shown));
        else
            DrawFloatingPaintTools(PaintBarContextOf(parts, shown), context, PresentationModeOn());
    }
    // The window counts as hovered in the margins around the picture too, so the pointer is also
    // tested against the picture itself.
    DrawPenQuickMenu(PenOnScreen(), context.hovered && PointerOverPicture(context.mapping), LocalSeatDrivesHere(parts),
                     parts.state.paint_tool, parts.state.ui_scale);
    // Runs last, so a setting changed in the bar during this frame is already noticed.
    KeepPaintToolsSaved(parts.state.current_frame);
    return divider_has_pointer;
}
