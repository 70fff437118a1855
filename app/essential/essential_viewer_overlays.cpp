// The context line and the toolbar over the Essential viewer.
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "automation/automation_event_sender.h"
#include "app/clip_switch/version_switch_hooks.h"
#include "app/clip_switch/active_layer.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/essential/essential_panels.h"
#include "app/compare/compare_menu.h"
#include "app/framing_guides/framing_guides_view.h"
#include "app/shared_state/essential/essential_panels_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_versions.h"
#include "playlist/playlist_manager.h"
#include "playlist/shot_groups.h"
#include "review/annotations/paint_settings.h"
#include "review/notes/review_context.h"
#include "session/session_participants.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/command_table.h"
#include "ui/command_triggers.h"
#include "ui/shortcut_label.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/item_rect_trace.h"
#include "app/shared_state/track_load_state.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/track_frames/clip_file_list.h"
#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "app/clip_switch/track_versions.h"
#include "app/drawings/track_clip_name.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/decode/clip_records/decode_records.h"
#include "model/decode_options.h"
#include "ui/essential/essential_colour_card.h"
#include "viewer/viewer_draw_state.h"

namespace {

// The texts are looked up by PressCommandNamed, so they must equal the command names exactly. Any
// kind without a case, 4 included, selects the laser pointer, so the caller must filter out its
// "nothing chosen" value first.
const char* ToolCommandOf(int32_t kind) {
    switch (kind) {
        case -1: return "Tool: Select";
        case 0: return "Tool: Brush";
        case 1: return "Tool: Text";
        case 2: return "Tool: Arrow";
        case 3: return "Tool: Shape";
        case 5: return "Toggle Eraser Tool";
        default: return "Tool: Laser Pointer";
    }
}

// The row's context as the review context gives it, and its shot group's versions.
ShotContext ContextOfRow(int32_t row, std::vector<std::string>& versions, int32_t& position) {
    // Both outputs are reset first, so a row without a shot group does not keep an earlier row's
    // versions or position.
    versions.clear();
    position = -1;
    const ReviewContext review = ShotContextOfRow(row);
    if (const ShotGroup* group = ShotGroupOfRow(row, position)) versions = group->display_labels;
    return {review.project, review.sequence, review.shot, review.version, review.department, review.artist};
}

// Track B's row, when a playlist row shows what B plays.
std::optional<ReviewContext> TrackBRowContext(std::string& b_path) {
    constexpr int track_b = 1;
    const TrackMovieState& tracks = TrackMovies();
    // A movie has one path; otherwise the first file of B's clip stands for it. The path is handed
    // back even when no row matches, because NameCompareChips falls back on it.
    b_path = tracks.movie_b.load() ? tracks.MoviePath(track_b) : TrackClipFiles(track_b).FirstPath();
    if (b_path.empty()) return std::nullopt;
    // Both sides are compared as normalized keys, so two spellings that normalize alike still
    // match. If several rows hold the same path, the first one wins.
    const std::string key = NormalizePathKey(b_path);
    for (uint64_t row = 0; row < Playlist().size(); ++row)
        if (NormalizePathKey(Playlist().PathAt(row)) == key) return ShotContextOfRow(static_cast<int32_t>(row));
    return std::nullopt;
}

// The two chips' names, always alike in kind so they differ where the
// tracks do: A and B by their rows' shot, department and version. A B that
// is no playlist row has no shot to name, so both chips take their clips'
// names, whose shared start the cut drops.
void NameCompareChips(const ShotContext& a, EssentialContextLineModel& model) {
    std::string b_path;
    const std::optional<ReviewContext> b = TrackBRowContext(b_path);
    // A matching row with an empty title is treated like no row at all, since its chip would have
    // nothing to show.
    if (b && !ShotTitleText(b->shot, b->version).empty()) {
        ShotContext b_parts;
        b_parts.shot = b->shot;
        b_parts.department = b->department;
        b_parts.version = b->version;
        CompareChipTexts texts = CompareChipTextsOf(a, b_parts);
        model.a_text = std::move(texts.a);
        model.b_text = std::move(texts.b);
        return;
    }
    // This title stays only when B has no path; otherwise both texts are replaced below with clip
    // names, to keep the chips alike in kind.
    model.a_text = ShotTitleText(a.shot, a.version);
    model.b_text.clear();
    if (b_path.empty()) return;
    model.a_text = TrackClipName(0);
    model.b_text = SequenceNameOfFile(FileNameOf(b_path));
}

// Draws the line and returns the height it took, which the caller adds to the toolbar's top. The
// height is 0 when no playlist row is current or the line was not drawn.
float DrawEssentialContextLineFor(const EssentialPlayer& player, ImVec2 position, float width) {
    const int32_t row = CurrentRowIndex();
    if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return 0.0f;
    EssentialContextLineModel model;
    model.scale = player.notes.state.ui_scale;
    model.x = position.x;
    model.y = position.y;
    model.width = width;
    model.context = ContextOfRow(row, model.versions, model.current_version);
    model.compare = player.notes.state.ab_compare_on;
    if (model.compare) {
        NameCompareChips(model.context, model);
        // Each track's choices may be absent or empty; both cases leave its flag false.
        const auto a_versions = KeptTrackVersionChoices(0), b_versions = KeptTrackVersionChoices(1);
        model.a_has_versions = a_versions && !a_versions->labels.empty();
        model.b_has_versions = b_versions && !b_versions->labels.empty();
    }
    EssentialDrawn& drawn = EssentialLastDrawn();
    drawn.context_line = DrawEssentialContextLine(model);
    drawn.context_frame = ImGui::GetFrameCount();
    // A negative value means no version was picked in this frame.
    if (drawn.context_line.chosen_version >= 0) {
        int32_t current = -1;
        // The model kept only copies of the labels, so the group is looked up again here, which
        // also gives the current position that the switch needs.
        if (const ShotGroup* group = ShotGroupOfRow(row, current)) {
            PickShotGroupVersion(
                *group, drawn.context_line.chosen_version, current,
                PlayerVersionSwitchHooks(player.notes.load_row, AutomationEventSender(&player.notes.ipc)));
        }
    }
    // A line from y 40 to y 64 returns 24, and the toolbar then starts 24 pixels below the
    // viewer's top.
    return drawn.context_line.line.drawn ? drawn.context_line.line.max_y - drawn.context_line.line.min_y : 0.0f;
}

// The automation finds this menu's items by the rectangles they leave.
void DrawEssentialViewMenu() {
    // Tracing is switched on only around this menu, so it must be switched off again on every way
    // out.
    SetItemRectTracing(true);
    if (ImGui::MenuItem("Fullscreen")) PressCommand(kCommandToggleFullscreen);
    TraceItemRect("Fullscreen");
    if (ImGui::MenuItem("Presentation Mode")) PressCommand(kCommandTogglePresentation);
    TraceItemRect("Presentation Mode");
    DrawGuidesMenu();
    SetItemRectTracing(false);
}

// The clip on screen's layers (a movie has none) and the one track A shows.
std::vector<std::string> ShownLayers(int32_t& selected) {
    // A movie returns before the selected index is written, so the caller must set it beforehand.
    if (TrackMovies().movie_a.load()) return {};
    TrackLoadState& loads = TrackLoads();
    std::vector<std::string> layers;
    {
        // The index and the names are read under one lock so that they belong to the same list.
        std::lock_guard<std::mutex> lock(loads.layer_list_mutex);
        selected = loads.active_layer_a.load();
        layers = loads.layer_names_a;
    }
    if (!layers.empty()) return layers;
    // Before the row switch had the clip's record its list is empty: the record says.
    std::string path;
    {
        // The path is copied out under the playlist's lock, and the record is looked up after it
        // is released. Video rows leave the path empty and so get no layers.
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        const int32_t row = CurrentRowIndex();
        if (row >= 0 && static_cast<uint64_t>(row) < Playlist().size() &&
            !Playlist().at(static_cast<uint64_t>(row)).is_video)
            path = Playlist().at(static_cast<uint64_t>(row)).path;
    }
    DecodeOptions record;
    if (!path.empty() && ClipRecords().Get(path, record)) return record.layer_names;
    return {};
}

}  // namespace

// Lists the layers of track A above the channel choices. A picked layer goes straight to the
// track, while a channel goes through its command.
void DrawLayerAndChannelMenu(const std::vector<std::string>& layers) {
    const int32_t shown = TrackLoads().active_layer_a.load();
    for (size_t i = 0; i < layers.size(); ++i) {
        // The index serves as ImGui ID, so two layers with the same name remain separate items.
        ImGui::PushID(static_cast<int>(i));
        const bool picked = ImGui::MenuItem(layers[i].c_str(), nullptr, static_cast<int32_t>(i) == shown);
        // The rectangle belongs to the last item submitted, so it must be taken before anything
        // else is drawn.
        EssentialLastDrawn().layer_items.push_back(LastItemRect());
        // Picking the layer already shown does not start another switch.
        if (picked && static_cast<int32_t>(i) != shown) SelectTrackLayer(0, static_cast<int32_t>(i));
        ImGui::PopID();
    }
    ImGui::Separator();
    // The order is shared with the command list and with the viewer's mask value: mask 0 ticks RGB
    // and mask 3 ticks B. Reordering the names alone would mislabel the commands.
    static const char* const kChannels[6] = {"RGB", "R", "G", "B", "A", "L"};
    const int32_t channel = MainViewerDrawState().grade_a.mask;
    for (size_t i = 0; i < 6; ++i) {
        const int32_t command = kEssentialChannelCommands[i];
        const std::string keys = ShortcutLabelForLevel(command);
        if (ImGui::MenuItem(kChannels[i], keys.empty() ? nullptr : keys.c_str(), channel == static_cast<int32_t>(i)))
            PressCommand(command);
    }
}

namespace {

EssentialToolbarModel ToolbarModelOf(const EssentialPlayer& player, ImVec2 viewer_position, ImVec2 viewer_size,
                                     float top) {
    EssentialToolbarModel model;
    model.scale = player.notes.state.ui_scale;
    model.centre_x = viewer_position.x + viewer_size.x / 2.0f;
    model.top_y = top;
    model.current_tool = player.notes.state.paint_tool;
    const SessionState& session = player.session;
    model.may_draw = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    // Either a playlist row or a playable clip is enough, so a clip outside the playlist counts
    // too.
    model.picture_available = Playlist().size() > 0 || player.notes.facts.playable_count > 0;
    model.onion_on = PaintTools().onion_on;
    model.onion_before = Preferences().onion_skin.before;
    model.onion_after = Preferences().onion_skin.after;
    model.compare_on = player.notes.state.ab_compare_on;
    model.before_after_on = ColourPanel().before_after;
    model.view_lit = MainViewerDrawState().flip_horizontal || MainViewerDrawState().flip_vertical;
    for (size_t i = 0; i < kToolbarToolNames.size(); ++i) model.tool_tooltips[i] = kToolbarToolNames[i];
    const EssentialToolbarState& placement = InterfaceState().essential_toolbar;
    model.folded = placement.folded;
    model.offset_x = placement.offset_x;
    model.offset_y = placement.offset_y;
    model.open_width = placement.open_width;
    model.viewer_x = viewer_position.x;
    model.viewer_y = viewer_position.y;
    model.viewer_w = viewer_size.x;
    model.viewer_h = viewer_size.y;
    model.view_menu = [] { DrawEssentialViewMenu(); };
    // The player is captured by reference, so this callback must not outlive the call that was
    // given the player.
    model.compare_menu = [&player] { DrawCompareMenu(player.notes.state, &player.notes.ipc); };
    int32_t layer = 0;
    model.layers = ShownLayers(layer);
    // The index may not fit the list, for instance when the names came from the clip's record; the
    // layer name then stays empty.
    if (layer >= 0 && static_cast<size_t>(layer) < model.layers.size())
        model.layer_name = model.layers[static_cast<size_t>(layer)];
    // The names are copied into the callback, so it does not depend on the model staying alive.
    model.layer_menu = [layers = model.layers] { DrawLayerAndChannelMenu(layers); };
    return model;
}

void ApplyToolbar(const EssentialToolbarOutput& out, int32_t playhead) {
    EssentialToolbarState& placement = InterfaceState().essential_toolbar;
    // The stored flag still says how the bar was before this frame's output, so the width is kept
    // only from an open bar. Writing the new flag first would let a bar that is just unfolding
    // store its folded width.
    if (!placement.folded && out.width > 0.0f) placement.open_width = out.width;
    placement.folded = out.folded;
    placement.offset_x = out.offset_x;
    placement.offset_y = out.offset_y;
    // Saving comes after the fields are written, so the file gets the new placement, and only when
    // it changed rather than on each frame.
    if (out.placement_changed) SaveSessionConfig(playhead);
    // Here -2 means no tool was clicked; -1 cannot serve for that because it is the Select tool.
    if (out.tool_chosen != -2) PressCommandNamed(ToolCommandOf(out.tool_chosen));
    if (out.onion_pressed) PressCommandNamed("Paint: Onion Skin On / Off");
    if (out.compare_pressed) PressCommandNamed("Toggle A/B Compare Mode");
    if (out.before_after_pressed) ColourPanel().before_after = !ColourPanel().before_after;
}

}  // namespace

// Draws the context line first, then the toolbar under it, then acts on the clicks. Outside the
// Essential level it only keeps track of the level.
void DrawEssentialViewerToolbarFor(const EssentialPlayer& player, ImVec2 viewer_position, ImVec2 viewer_size) {
    // Switched to the Essential level, the layout shows its inspector.
    static int32_t level_seen = -1;
    DOVRANE_MAIN_THREAD_STATIC(level_seen);
    // The inspector is opened once per switch, so closing it afterwards holds until the level
    // changes again. The check stands before the early return so that leaving the level is noticed
    // too.
    if (InterfaceLevel() != level_seen) {
        level_seen = InterfaceLevel();
        if (level_seen == kInterfaceEssential) ColourPanel().inspector_shown = true;
    }
    if (InterfaceLevel() != kInterfaceEssential) return;
    // Under a modal popup neither the line nor the toolbar is drawn, and the drawn record keeps
    // its earlier frame numbers.
    if (ImGui::GetTopMostPopupModal() != nullptr) return;
    const float line = DrawEssentialContextLineFor(player, viewer_position, viewer_size.x);
    const EssentialToolbarModel model = ToolbarModelOf(player, viewer_position, viewer_size, viewer_position.y + line);
    EssentialDrawn& drawn = EssentialLastDrawn();
    // The layer menu appends its rectangles while the toolbar is drawn, so the list must be
    // emptied before that or it would grow with each frame.
    drawn.layer_items.clear();
    drawn.toolbar = DrawEssentialToolbarView(model);
    drawn.view_lit = model.view_lit;
    drawn.toolbar_frame = ImGui::GetFrameCount();
    ApplyToolbar(drawn.toolbar, player.notes.state.current_frame);
}
