/*
 * Runs the viewport's right-click menu, the question before the playlist is cleared, and the
 * banner shown over the picture in full screen. In each frame the menu is open, RunViewportMenu
 * takes a fresh snapshot of the player with MenuFactsNow, builds and draws the entries from it,
 * and passes the choice to CarryOutViewportChoice, which acts on it or hands it back to the
 * caller. Two main-thread statics last between frames: the menu's state with its item places, and
 * the pending clear question. ViewportMenuJson reports from the first of them.
 */
#include "app/clip_switch/active_layer.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "app/viewport/viewport_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/menu_bar/main_menu_bar.h"
#include "app/menu_bar/menu_body_items.h"
#include "platform/main_thread.h"
#include "ui/toolkit/field_popups.h"
#include "ui/toolkit/title_line_text.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/shared_state/main_loop_state.h"
#include "app/compare/wipe_divider_layer.h"
#include "viewer/presentation_mode.h"
#include "app/shared_state/track_load_state.h"
#include "app/timeline/version_board_window.h"
#include "app/viewport/viewport_menu_model.h"
#include "app/shared_state/loop_rules.h"
#include "foundation/paths.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/tracks/track_movie_state.h"
#include "playlist/clear_rows.h"
#include "playlist/playlist_manager.h"
#include "playlist/review_work.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "settings/watermark_layout.h"
#include "ui/layout/full_screen.h"
#include "ui/media_panel/playlist_row_menu.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/shortcut_label.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "viewer/small_display_helpers.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"
#include "ui/toolkit/readable_slider.h"

namespace {

constexpr const char* kViewportMenuId = "ViewportContextMenu";
constexpr int32_t kViewportMenuFullScreenCommand = 5;
constexpr float kRightClickTravel = 5.0f;

std::string KeysOf(int32_t command) { return ShortcutLabelForLevel(command); }

// Outside full screen Escape does not toggle full screen, so the menu does
// not offer it.
std::string FullScreenKeys(bool full_screen) {
    // Splits the label at its six-character separator and joins the parts again without Escape. "F
    // or  Escape" splits at 1, goes on from 7, drops "Escape" and gives "F"; a label of Escape
    // alone gives an empty string.
    const std::string keys = KeysOf(kViewportMenuFullScreenCommand);
    if (full_screen) return keys;
    std::string shown;
    std::size_t start = 0;
    while (start <= keys.size()) {
        const std::size_t end = keys.find("  or  ", start);
        const std::string part = keys.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty() && part != "Escape" && part != "Esc") shown += (shown.empty() ? "" : "  or  ") + part;
        if (end == std::string::npos) break;
        start = end + 6;
    }
    return shown;
}

// The current row is read under the same lock as the names, so that the index fits the list
// returned with it. A row without a display name shows its file name.
std::vector<std::string> RowNames(int32_t& current) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    std::vector<std::string> names;
    for (uint64_t i = 0; i < playlist.size(); ++i) {
        const PlaylistItem& item = playlist.at(i);
        names.push_back(item.display_name.empty() ? FileNameOf(item.path) : item.display_name);
    }
    current = CurrentRowIndex();
    return names;
}

// Tries the current row first, then the first file of track A, then that of track B. An empty
// result means there is no media, which greys out the menu entries that need a file.
std::string MenuMediaPath(const std::vector<std::string>& rows, int32_t current) {
    // The size is cast to a signed type so that an index of -1, for no current row, compares
    // correctly.
    if (current >= 0 && current < static_cast<int32_t>(rows.size())) {
        const std::string path = CurrentRowMediaPath();
        if (!path.empty()) return path;
    }
    if (const std::string a = TrackClipFiles(0).FirstPath(); !a.empty()) return a;
    return TrackClipFiles(1).FirstPath();
}

// The colour's swatch opens a picker of its own (not the library's colour
// edit), so a script finds both the swatch and the picker where they are drawn.
void DrawLaserColour(std::array<float, 4>& colour) {
    const ImVec4 shown(colour[0], colour[1], colour[2], colour[3]);
    if (ImGui::ColorButton("##LaserColor", shown, ImGuiColorEditFlags_AlphaPreviewHalf)) {
        // Runs only in the frame of the click. The position comes from the last item, so it must
        // be taken while that is still the swatch and not yet the label below; it applies to the
        // next window begun, which is the picker.
        ImGui::OpenPopup("##LaserColorPicker");
        // Below the swatch, as a colour field opens its picker.
        ImGui::SetNextWindowPos(
            ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y + ImGui::GetStyle().ItemSpacing.y));
    }
    NoteMenuBodyItem("Laser Color");
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    ImGui::TextUnformatted("Laser Color");
    // EndPopup may be called only when BeginPopup returned true, hence the return here.
    if (!ImGui::BeginPopup("##LaserColorPicker")) return;
    ImGui::SetNextItemWidth(ImGui::GetFrameHeight() * 12.0f);
    // The picker writes straight into the caller's four floats, so the laser colour changes while
    // the user drags.
    ImGui::ColorPicker4(
        "##LaserColorChoice", colour.data(),
        ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoInputs);
    NoteMenuBodyItem("Laser Color Picker");
    ImGui::EndPopup();
}

void DrawLaserBody() {
    auto& prefs = Preferences();
    DrawLaserColour(prefs.laser_color);
    ReadableSliderFloat("Laser Size", &prefs.laser_size, 1.0f, 20.0f, "%.1f px");
    NoteMenuBodyItem("Laser Size");
    // The checkbox needs a plain bool to edit, so the value is loaded into a local and stored back
    // only when the user toggles it.
    bool hum = prefs.laser_sound.Load();
    if (ImGui::Checkbox("Lightsaber hum (follows the pointer)", &hum)) prefs.laser_sound.Store(hum);
    NoteMenuBodyItem("Lightsaber hum (follows the pointer)");
}

// Gathers everything the menu model needs, so that building the entries reads no player state
// itself. It is called again for each frame the menu is open, which keeps ticks and labels
// current.
ViewportMenuFacts MenuFactsNow(const MainLoopState& state, bool full_screen) {
    const ViewerDrawState& draw = MainViewerDrawState();
    ViewportMenuFacts facts;
    facts.playing = state.playing;
    facts.compare_on = state.ab_compare_on;
    facts.full_screen = full_screen;
    facts.flip_h = draw.flip_horizontal;
    facts.flip_v = draw.flip_vertical;
    facts.rotation = draw.rotation;
    facts.channel_a = draw.grade_a.mask;
    facts.channel_b = draw.grade_b.mask;
    facts.channel_label = AbChannelLabel(facts.channel_a, facts.channel_b);
    const auto& prefs = Preferences();
    facts.watermark_shown = prefs.show_watermark;
    facts.watermark_mode = prefs.watermark_pos_mode;
    facts.watermark_cell = prefs.watermark_layout.cell;
    // Fills in current_row as well as the names; the media check on the next line depends on it.
    facts.rows = RowNames(facts.current_row);
    facts.has_media = !MenuMediaPath(facts.rows, facts.current_row).empty();
    // A track that plays a movie keeps an empty layer list, and the menu then shows its single
    // fixed "Beauty" entry.
    if (!TrackMovies().movie_a.load()) facts.layers_a = TrackALayers().names;
    // Track B's layers are those its first decode found, as "layer-info" gives them.
    if (!TrackMovies().movie_b.load()) facts.layers_b = DecodeTracks().b.Layers();
    {
        TrackLoadState& loads = TrackLoads();
        facts.layer_a = loads.active_layer_a.load();
        facts.layer_b = loads.active_layer_b.load();
    }
    // Handed over as functions: the model calls the versions and shortcut ones while it builds,
    // and the laser one is passed on to draw its submenu's body.
    facts.versions = VersionMenuEntries;
    facts.draw_laser = DrawLaserBody;
    facts.shortcut = KeysOf;
    facts.full_screen_keys = FullScreenKeys(facts.full_screen);
    return facts;
}

// Kept between frames. `open` holds the last frame's state until RunViewportMenu updates it, which
// is how the moment of opening is noticed.
struct ViewportMenuPlaces {
    bool open = false;
    bool over_b = false;  // the menu was opened over track B: a Shift channel choice is B's alone
    std::map<std::string, ItemRect> items;
    ConfirmState clear_question;
};

ViewportMenuPlaces& MenuPlaces() {
    static ViewportMenuPlaces places;
    DOVRANE_MAIN_THREAD_STATIC(places);
    return places;
}

// `requested` stays true from the menu choice until the user answers. `rows` is the count at the
// time of asking and serves only the wording.
struct ClearQuestion {
    bool requested = false;
    int32_t rows = 0;
};

ClearQuestion& ClearPlaylistQuestion() {
    static ClearQuestion question;
    DOVRANE_MAIN_THREAD_STATIC(question);
    return question;
}

// As the panel's Delete: rows that hold notes or drawings, or two rows or
// more, are cleared only when the user says so.
void AskBeforeClearing() {
    PlaylistManager& playlist = Playlist();
    const auto rows = static_cast<int32_t>(playlist.size());
    if (rows == 0) return;
    // One row without notes or drawings is cleared at once; one row with them, or three plain
    // rows, leads to the question.
    if (rows < 2 && !AnyRowHoldsReviewWork(playlist)) {
        ClearPlaylistAction();
        return;
    }
    // Only records the request. RunClearPlaylistQuestion draws the dialog later in the same frame,
    // after the menu's popup has ended.
    ClearPlaylistQuestion() = {true, rows};
}

// Must run in every frame, menu open or not, because choosing the entry closes the menu while the
// question is still waiting.
void RunClearPlaylistQuestion(float scale) {
    ClearQuestion& question = ClearPlaylistQuestion();
    const std::string text =
        "Remove " + std::string(question.rows == 1 ? "the shot" : "all " + std::to_string(question.rows) + " shots") +
        " from the playlist, with their notes and drawings? The files stay on disk.";
    ConfirmState& shown = MenuPlaces().clear_question;
    // The result is kept in MenuPlaces so that ViewportMenuJson can report the dialog and its
    // buttons.
    shown = DrawConfirmModal("Clear Playlist?", question.requested, text, "Clear Playlist", scale);
    if (shown.answered) question.requested = false;  // owed until then
    // Cancelling counts as answered but not as confirmed, so the request ends and the playlist
    // stays.
    if (shown.confirmed) ClearPlaylistAction();
}

// Returns an empty choice for whatever is dealt with here. Any other action comes back unchanged,
// so an action added to the menu without a case here reaches the caller.
MenuChoice CarryOutViewportChoice(const ViewportMenuInputs& parts, const MenuChoice& choice) {
    switch (choice.action) {
        case MenuAction::kNone: return {};
        case MenuAction::kViewerToolbar: {
            PlaybackToolbarOutput out;
            // The index is the ToolbarAction number that ViewportMenuWriter::Toolbar put into the
            // entry.
            out.action = static_cast<ToolbarAction>(choice.index);
            parts.apply_toolbar(out);
            return {};
        }
        case MenuAction::kSetRotation:
            // Only the four quarter-turn steps 0 to 3 are accepted; any other index leaves the
            // rotation alone.
            if (choice.index >= 0 && choice.index <= 3) MainViewerDrawState().rotation = choice.index;
            return {};
        case MenuAction::kSetChannel:
            // Shift keeps the other track's channel: only the track the menu was opened over changes.
            SetTrackChannelView(choice.index, ImGui::GetIO().KeyShift ? (MenuPlaces().over_b ? 1 : 0) : -1);
            return {};
        case MenuAction::kShowRow:
            // Choosing the row already on show does nothing, which avoids loading it again.
            if (choice.index != CurrentRowIndex()) parts.load_row(choice.index);
            return {};
        case MenuAction::kSelectLayer: {
            // Undoes the packing of LayersSubmenu: layer 2 of track 1 arrives as one step plus 2,
            // so the division gives 1 and the remainder 2. This holds only while a layer number
            // stays below the step.
            const int32_t track = choice.index / kLayerIndexTrackStep, layer = choice.index % kLayerIndexTrackStep;
            SelectTrackLayer(track, layer);
            return {};
        }
        case MenuAction::kAskClearPlaylist: AskBeforeClearing(); return {};
        case MenuAction::kWatermarkPlace: {
            auto& prefs = Preferences();
            // Entries 5 and 6 are the moving and tiled modes, stored as 1 and 2. Places 0 to 4 set
            // mode 0, and both the position and the layout's cell are written so that the two
            // agree.
            if (choice.index == 5 || choice.index == 6) {
                prefs.watermark_pos_mode = choice.index - 4;
            } else if (choice.index >= 0 && choice.index < 5) {
                prefs.watermark_pos_mode = 0;
                prefs.watermark_fixed_pos = choice.index;
                prefs.watermark_layout.cell = CellOfFixedPosition(choice.index);
            }
            SaveSessionConfig(parts.state.current_frame);
            return {};
        }
        default: return choice;
    }
}

}  // namespace

MenuChoice RunViewportMenu(const ViewportMenuInputs& parts, bool divider_has_pointer) {
    const ImGuiIO& io = ImGui::GetIO();
    // How far the pointer moved between press and release; button 1 is the right one.
    const ImVec2 travel(io.MousePos.x - io.MouseClickedPos[1].x, io.MousePos.y - io.MouseClickedPos[1].y);
    // Each axis is tested alone: a move of (4, 4) still counts as a click, while (6, 0) is a drag
    // and opens nothing.
    const bool click = ImGui::IsMouseReleased(ImGuiMouseButton_Right) && std::abs(travel.x) < kRightClickTravel &&
                       std::abs(travel.y) < kRightClickTravel;
    MenuChoice left;
    ViewportMenuPlaces& places = MenuPlaces();
    // Taken before `open` is overwritten. With it the track is chosen once, at opening, and does
    // not change as the pointer moves over the entries.
    const bool was_open = places.open;
    places.open = BeginContextPopupInMainViewport(kViewportMenuId, 0, click && !divider_has_pointer);
    // The side under the pointer as the menu opens: its entries act on that track.
    if (places.open && !was_open) places.over_b = PointerShowsB(parts.state);
    if (places.open) {
        // Entries come and go with the player's state, so the places are collected anew in each
        // frame.
        places.items.clear();
        // The menu is long: closer lines keep every item on a 720-line screen.
        const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
        // A spacing of 5 becomes 2; the floor keeps the lines on whole pixels. The push has its
        // pop before EndPopup, so the dialog drawn later has the normal spacing.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing.x, std::floor(spacing.y * 0.5f)));
        const MenuChoice choice =
            DrawMenuEntries(BuildViewportMenu(MenuFactsNow(parts.state, parts.full_screen)), &places.items);
        ImGui::PopStyleVar();
        ImGui::EndPopup();
        // Acts only after EndPopup, so loading a row or clearing the list does not happen halfway
        // through drawing the popup.
        left = CarryOutViewportChoice(parts, choice);
    }
    RunClearPlaylistQuestion(parts.state.ui_scale);
    return left;
}

nlohmann::json ViewportMenuJson() {
    const ViewportMenuPlaces& places = MenuPlaces();
    auto rect = [](const ItemRect& r) {
        return nlohmann::json{{"valid", r.drawn}, {"x0", r.min_x}, {"y0", r.min_y}, {"x1", r.max_x}, {"y1", r.max_y}};
    };
    nlohmann::json items = nlohmann::json::object();
    // After closing, the map still holds the last places, so they are given only while the menu is
    // open. Otherwise `items` is an empty object, not null.
    if (places.open)
        for (const auto& [label, place] : places.items) items[StripImGuiId(label)] = rect(place);
    const ConfirmState& question = places.clear_question;
    return {{"open", places.open},
            {"over_track", places.over_b ? "b" : "a"},
            {"items", std::move(items)},
            {"clear_question",
             {{"open", question.open},
              {"confirm", rect(question.confirm_button)},
              {"cancel", rect(question.cancel_button)}}}};
}

void DrawModeBanner(const MainLoopState& state, const KeyboardCommandState& keys, bool full_screen) {
    if (!full_screen || PresentationModeOn()) return;
    const GradeDragModes& modes = keys.drag_modes;
    ModeBanner banner =
        ModeBannerText(state.paint_tool, {modes.exposure, modes.gamma, modes.contrast, modes.brightness}, KeysOf);
    // The channel view tells itself before the keys' reminder does.
    const ModeBanner channel =
        ChannelViewBannerText(ChannelChoices().channel_a, ChannelChoices().channel_b, state.ab_compare_on);
    // The channel text may replace only the shortcut reminder: `alert` marks an active tool, and a
    // non-empty info-line text marks a tool or a grade drag. Its own alert flag then turns the
    // banner orange.
    if (!banner.alert && !channel.text.empty() &&
        InfoLineBannerText(state.paint_tool, {modes.exposure, modes.gamma, modes.contrast, modes.brightness})
            .text.empty())
        banner = channel;
    const ImVec2 window = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ImVec2 text = ImGui::CalcTextSize(banner.text.c_str());
    // Over the picture: the dark palette's colours whatever the theme.
    const ImU32 colour = ThemeColor(banner.alert ? kThemeOrange : kThemeText, 255);
    // A banner wider than the viewer is cut with an ellipsis at its right edge.
    const float shown_width = std::min(text.x, size.x);
    // In a viewer 400 wide, a text of 200 starts 100 from the left; one of 600 counts as 400 and
    // starts at the left edge.
    const float x = window.x + (size.x - shown_width) * 0.5f, y = window.y + 30.0f;
    // An opaque dark card keeps the text readable over any picture (the
    // orange alert on a red or yellow one above all).
    const float pad = 0.5f * text.y;
    // For text 16 high the card reaches 8 past it at the sides and 4 above and below. It goes into
    // the draw list first, so the text lies on top.
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x - pad, y - 0.25f * text.y),
                                              ImVec2(x + shown_width + pad, y + 1.25f * text.y),
                                              IM_COL32(14, 14, 16, 255), 0.5f * text.y);
    // Uses the same offset of 30 as `y` above; change both together, or the text leaves its card.
    DrawTwoToneLine({ImGui::GetWindowDrawList(), x, window.y, 30.0f, size.x}, banner.text, colour, -1);
}
