/*
 * Draws the contact sheet's storyboard: either slices of the current row in a grid, or one line
 * per row with a title panel and its slices. Each frame ReadStoryRows copies what is needed under
 * the playlist's lock, and the drawing, loading and seeking then work on the copy. Every slice
 * looks for its own frame's texture and, lacking it, shows the row's poster while
 * AskSheetThumbnailOnce requests the frame. A shared set of pending keys keeps that to one request
 * per frame wanted, until the picture arrives or ForgetStoryboardRequests drops the path. The
 * rectangles drawn are recorded for ContactSheetStoryboardJson.
 */
#include "app/contact_sheet/contact_sheet_storyboard.h"
#include "app/thumbnails/shown_card_rows.h"

#include <imgui.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/shared_state/main_loop_state.h"
#include "platform/main_thread.h"
#include "playback/transport/track_a_seek.h"
#include "foundation/text_then_numbers.h"
#include "model/decision_status.h"
#include "model/playlist_item.h"
#include "playback/transport/fps_preset.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_frame_numbering.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"
#include "ui/contact_sheet/contact_sheet_storyboard_rules.h"
#include "ui/media_panel/status_badges.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

using nlohmann::json;

constexpr int kSliceGround = 280;
constexpr int kEmptySlice = 283;
constexpr int kSliceText = 278;
constexpr int kPlaceText = 277;
constexpr int kPanelFill = 269, kCurrentPanelFill = 270;
constexpr int kPanelBorder = 271, kCurrentBorder = 272;
constexpr int kTonedPanelText = 275, kLabelPanelText = 278;
constexpr int kStoryboardCanvasColour = 259;
constexpr int kApprovedText = 383, kNotApprovedText = 384, kPendingText = 385;

// What the storyboard reads of a row, copied under the playlist lock.
struct StoryRow {
    std::string path, name;
    bool is_video = false;
    int32_t frames = 1;
    int32_t first_number = 0;  // the number the player shows for the first frame
    double fps = 24.0;
    int32_t status = 0;
    // A texture of 0 stands for no picture; DrawPicture then fills the slice with a plain colour.
    uint32_t poster = 0;
    FrameValueMap textures;
};

// picture is true when the slice showed its own frame, false when the poster or the plain fill
// stood in for it.
struct DrawnSlice {
    int32_t row = 0, slice = 0, frame = 0;
    std::string label;
    ContactSheetRect rect;
    bool picture = false;
};

// frame stays -1 until a draw has finished. Rows scrolled out of sight have neither slices nor a
// header here.
struct DrawnStoryboard {
    int32_t frame = -1;
    int32_t mode = 0;
    std::vector<DrawnSlice> slices;
    std::vector<std::pair<int32_t, ContactSheetRect>> headers;
};

DrawnStoryboard& DrawnStory() {
    static DrawnStoryboard drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

// Frames asked of the thumbnail maker and not answered yet.
std::set<ThumbRequestKey>& PendingThumbs() {
    // An entry leaves in two ways: its picture is seen to be held, or its path is forgotten. A
    // request that is never answered therefore stays here and is not repeated.
    static std::set<ThumbRequestKey> pending_thumbs;
    DOVRANE_MAIN_THREAD_STATIC(pending_thumbs);
    return pending_thumbs;
}

// Copying lets the lock go before anything is drawn or clicked, so load_row and the seeks are not
// called while it is held. It also keeps the rows steady for the rest of the frame if a click
// changes the playlist.
std::vector<StoryRow> ReadStoryRows() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    std::vector<StoryRow> rows;
    rows.reserve(playlist.size());
    NoteEveryCardRowShown();  // the storyboard lays out every row's poster
    const int32_t default_start = Preferences().default_start_number;
    for (uint64_t i = 0; i < playlist.size(); ++i) {
        const PlaylistItem& item = playlist.at(i);
        StoryRow row;
        row.path = item.path;
        // A path without a slash gives npos + 1 = 0 and is shown whole.
        row.name = item.display_name.empty() ? item.path.substr(item.path.find_last_of('/') + 1) : item.display_name;
        row.is_video = item.is_video;
        // A duration of 0 or less counts as one frame, so that the slice rules get at least one
        // frame to divide.
        row.frames = std::max(item.duration, 1);
        row.first_number = RowFrameNumbering::FirstFrameNumber(RowFrameNumberingOfRow(item, default_start));
        row.fps = FpsPresetValue(item.target_fps_idx, item.custom_fps);
        row.status = item.status;
        row.poster = item.thumb_texture;
        // Textures are taken from entry 0 alone. A row without that entry keeps an empty map, and
        // all its slices fall back to the poster.
        const auto layer = item.timeline_textures.find(0);
        if (layer != item.timeline_textures.end()) row.textures = layer->second;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Added in 64 bits and capped, so a high first number cannot overflow. A row starting at 1001
// shows frame 24 as 1025.
int32_t ShownNumber(const StoryRow& row, int32_t frame) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{row.first_number} + frame, INT32_MAX));
}

// The slice's picture: exactly its frame, else the row's poster while the
// frame is asked for once.
uint32_t SlicePicture(int32_t index, const StoryRow& row, int32_t frame) {
    // Looks for exactly this frame; the answer also tells AskSheetThumbnailOnce whether to clear
    // the request or to make it.
    const bool held = row.textures.count(frame) != 0;
    AskSheetThumbnailOnce(index, row.path, frame, row.is_video, held);
    return held ? row.textures.AtFrame(frame, row.poster) : row.poster;
}

void DrawPicture(ImDrawList* draw, uint32_t texture, ImVec2 p0, ImVec2 p1) {
    if (texture != 0) draw->AddImage(GlTextureId(texture), p0, p1);
    else
        draw->AddRectFilled(p0, p1, ThemeColorU32(kEmptySlice));
}

// The row is loaded before the frame is set, because the frame counts within that row. Playback is
// stopped so that the picture stays on the slice that was clicked.
void SeekTo(const ContactSheetPlayer& player, int32_t row, int32_t frame) {
    if (row != CurrentRowIndex()) player.load_row(row);
    player.state.playing = false;
    player.state.current_frame = frame;
    SeekTrackA(player.outlets, frame);
}

// scope separates buttons that share one id text. The size is at least one pixel, as
// InvisibleButton does not accept zero, and the button stays the last item, so a caller may ask
// for its hover state next.
bool SliceButton(const char* id, int32_t scope, ImVec2 p0, ImVec2 p1) {
    ImGui::SetCursorScreenPos(p0);
    ImGui::PushID(scope);
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(std::max(1.0f, p1.x - p0.x), std::max(1.0f, p1.y - p0.y)));
    ImGui::PopID();
    return clicked;
}

void DrawActiveClipSlices(const ContactSheetPlayer& player, ImDrawList* draw, const ContactSheetGridGeometry& g,
                          const std::vector<StoryRow>& rows, int32_t n) {
    const int32_t current = CurrentRowIndex();
    // Without a current row nothing is drawn, and the report shows an empty list of slices.
    if (current < 0 || current >= static_cast<int32_t>(rows.size())) return;
    const StoryRow& row = rows[static_cast<size_t>(current)];
    const float z = g.zoom;
    const float column = g.card_w + 24.0f, line = g.card_w * 0.5625f + g.label_h + 24.0f;
    const float w = g.card_w * z, h = g.card_w * 0.5625f * z;
    ImFont* font = ImGui::GetFont();
    for (int32_t m = 0; m < n; ++m) {
        const int32_t frame = StoryboardSliceFrame(m, n, row.frames);
        const ImVec2 p0(static_cast<float>(m % g.columns) * column * z + 12.0f * z + g.scroll_x + g.origin_x,
                        (static_cast<float>(m / g.columns) * line + g.top) * z + g.scroll_y + g.origin_y);
        const ImVec2 p1(p0.x + w, p0.y + h);
        // The ground reaches 4 pixels beyond the picture and its label, and is painted first so
        // that it lies beneath both.
        draw->AddRectFilled(ImVec2(p0.x - 4, p0.y - 4), ImVec2(p1.x + 4, p1.y + g.label_h * z + 4),
                            ThemeColorU32(kSliceGround), 5.0f);
        const uint32_t texture = SlicePicture(current, row, frame);
        DrawPicture(draw, texture, p0, p1);
        // The label gets both numbers: the one the player shows and the plain frame, which goes
        // with the row's rate.
        const std::string label = StoryboardSliceTimeLabel(ShownNumber(row, frame), frame, row.fps);
        draw->AddText(font, 12.0f * z, ImVec2(p0.x + 4, p1.y + 6.0f * z), ThemeColorU32(kSliceText), label.c_str());
        if (SliceButton("##slice_btn", m, p0, p1)) SeekTo(player, current, frame);
        DrawnStory().slices.push_back(
            {current, m, frame, label, {p0.x, p0.y, p1.x, p1.y}, row.textures.count(frame) != 0});
    }
}

StoryboardRgba PaletteRgba(int slot) {
    const ThemeColour& c = CurrentThemePalette().style[slot];
    return {c.r, c.g, c.b, c.a};
}

// The title panels' texts: the background-toned or the label text colour, whichever
// reads on the panel as it lies over the canvas.
StoryboardRgba PanelInk(int panel_slot) {
    const StoryboardRgba toned = PaletteRgba(kTonedPanelText), label = PaletteRgba(kLabelPanelText);
    return StoryboardPanelInk(PaletteRgba(panel_slot), PaletteRgba(kStoryboardCanvasColour), toned, label);
}

// A status that is neither approved nor not approved takes the pending colour.
int StatusText(int32_t status) {
    if (status == kStatusApproved) return kApprovedText;
    if (status == kStatusNotApproved) return kNotApprovedText;
    return kPendingText;
}

// The title panel of row j; a click loads the row.
void DrawTitlePanel(const ContactSheetPlayer& player, ImDrawList* draw, const StoryRow& row, int32_t j, ImVec2 p0,
                    float z, float h) {
    const bool current = j == CurrentRowIndex();
    const ImVec2 p1(p0.x + 175.0f * z, p0.y + h * z);
    draw->AddRectFilled(p0, p1, ThemeColorU32(current ? kCurrentPanelFill : kPanelFill), 4.0f);
    draw->AddRect(p0, p1, ThemeColorU32(current ? kCurrentBorder : kPanelBorder), 4.0f, 0, current ? 2.0f : 1.0f);
    ImFont* font = ImGui::GetFont();
    const StoryboardRgba ink = PanelInk(current ? kCurrentPanelFill : kPanelFill);
    // Both texts share the ink that PanelInk chose for this panel; the frame count is drawn at 80
    // percent of its alpha, so it stands back from the title.
    const uint32_t title_ink = ImGui::ColorConvertFloat4ToU32(ImVec4(ink[0], ink[1], ink[2], ink[3]));
    const uint32_t frames_ink = ImGui::ColorConvertFloat4ToU32(ImVec4(ink[0], ink[1], ink[2], ink[3] * 0.8f));
    char title[512];
    // Rows are numbered from 1 here, so row 0 reads "#01". snprintf cuts a name that does not fit
    // the buffer, and the clip below cuts what is wider than the panel.
    std::snprintf(title, sizeof(title), "#%02d %s", j + 1, row.name.c_str());
    draw->PushClipRect(p0, p1, true);
    // The text follows the zoom within limits: at zoom 0.5 the title is 12 * 0.7 = 8.4 pixels and
    // at zoom 2 it is 14.4. The offsets around it follow the zoom without a limit.
    draw->AddText(font, 12.0f * std::clamp(z, 0.7f, 1.2f), ImVec2(p0.x + 8 * z, p0.y + 6 * z), title_ink, title);
    const float small = 11.0f * std::clamp(z, 0.7f, 1.1f);
    const std::string frames = "Frames: " + std::to_string(row.frames);
    draw->AddText(font, small, ImVec2(p0.x + 8 * z, p0.y + 24 * z), frames_ink, frames.c_str());
    const uint32_t colour = ThemeColorU32(StatusText(row.status));
    const std::string decision = DecisionBracketLabel(row.status);
    DrawStatusIconText(draw, font, small, ImVec2(p0.x + 8 * z, p0.y + 40 * z), colour, decision.c_str(), row.status);
    draw->PopClipRect();
    if (SliceButton("##hdr_btn", 100000 + j, p0, p1)) player.load_row(j);
    DrawnStory().headers.push_back({j, {p0.x, p0.y, p1.x, p1.y}});
}

void DrawAllClipsUnfolded(const ContactSheetPlayer& player, ImDrawList* draw, const ContactSheetGridGeometry& g,
                          const std::vector<StoryRow>& rows, int32_t n) {
    const float z = g.zoom;
    // Canvas units, before zoom: a card 200 wide gives pictures of 190 by 106.875.
    const float w = g.card_w * 0.95f, h = w * 0.5625f;
    ImFont* font = ImGui::GetFont();
    for (int32_t j = 0; j < static_cast<int32_t>(rows.size()); ++j) {
        const StoryRow& row = rows[static_cast<size_t>(j)];
        // Lines are one picture height plus 38 units apart, so with a height of 106.875 row 2
        // starts 289.75 units below the top.
        const ImVec2 panel(g.scroll_x + g.origin_x + 24.0f * z,
                           g.scroll_y + g.origin_y + (static_cast<float>(j) * (h + 38.0f) + g.top) * z);
        // Tests the vertical direction alone: in a row that is in sight, slices beyond the right
        // edge are still drawn and asked for.
        if (panel.y > g.origin_y + g.height || panel.y + h * z < g.origin_y) continue;  // out of sight: nothing asked
        DrawTitlePanel(player, draw, row, j, panel, z, h);
        for (int32_t m = 0; m < n; ++m) {
            const int32_t frame = StoryboardSliceFrame(m, n, row.frames);
            // The slices start after the panel's 175 units and a gap of 14, and each takes its
            // width plus 12. With pictures 190 wide, slice 2 begins 189 + 2 * 202 = 593 units from
            // the panel's left edge.
            const ImVec2 p0(panel.x + 175.0f * z + 14.0f * z + static_cast<float>(m) * (w + 12.0f) * z, panel.y);
            const ImVec2 p1(p0.x + w * z, p0.y + h * z);
            draw->AddRectFilled(ImVec2(p0.x - 3, p0.y - 3), ImVec2(p1.x + 3, p1.y + 20.0f * z),
                                ThemeColorU32(kSliceGround), 4.0f);
            const uint32_t texture = SlicePicture(j, row, frame);
            DrawPicture(draw, texture, p0, p1);
            const std::string label = StoryboardSlicePlaceLabel(m, n, ShownNumber(row, frame));
            draw->AddText(font, 11.0f * z, ImVec2(p0.x + 4, p1.y + 4.0f * z), ThemeColorU32(kPlaceText), label.c_str());
            // Row and slice make one scope number, row 3 with slice 7 giving 307. It stays unique
            // as long as a row has at most 100 slices.
            if (SliceButton("##slice_btn", j * 100 + m, p0, p1)) SeekTo(player, j, frame);
            // Refers to the slice's button, so no other item may be submitted between the two
            // lines.
            if (ImGui::IsItemHovered()) draw->AddRect(p0, p1, ThemeColorU32(kCurrentBorder), 2.0f, 0, 2.0f);
            DrawnStory().slices.push_back(
                {j, m, frame, label, {p0.x, p0.y, p1.x, p1.y}, row.textures.count(frame) != 0});
        }
    }
}

json StoryRectJson(const ContactSheetRect& r) { return json::array({r.x0, r.y0, r.x1, r.y1}); }

}  // namespace

// The record is emptied first and stamped with the frame number last, after the chosen layout has
// added its slices and headers to it.
void DrawContactSheetStoryboard(const ContactSheetPlayer& player, const ContactSheetGridGeometry& grid) {
    DrawnStoryboard& drawn = DrawnStory();
    drawn = DrawnStoryboard{};
    const std::vector<StoryRow> rows = ReadStoryRows();
    // The count asked for in the canvas state goes through StoryboardSliceCount, and both layouts
    // use its result rather than the raw setting.
    const int32_t n = StoryboardSliceCount(TheContactSheetCanvas().slices);
    // A stored mode other than 1 is treated as 0, the layout with all clips.
    drawn.mode = Preferences().contact_sheet.storyboard_mode == 1 ? 1 : 0;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (drawn.mode == 1) DrawActiveClipSlices(player, draw, grid, rows, n);
    else
        DrawAllClipsUnfolded(player, draw, grid, rows, n);
    drawn.frame = ImGui::GetFrameCount();
}

// Gives back the number passed in when the submenu is closed or nothing in it is clicked, so the
// caller can store the result on every frame. The tick follows the canvas state and not the
// argument.
int32_t DrawSlicesPerClipMenu(int32_t chosen) {
    if (!ImGui::BeginMenu("Slices per Clip")) return chosen;
    struct Entry {
        const char* label;
        int32_t slices;
    };
    const int32_t current = TheContactSheetCanvas().slices;
    for (const Entry& entry : {Entry{"3 Slices (Head / Mid / Tail)", 3}, Entry{"5 Slices", 5}, Entry{"8 Slices", 8},
                               Entry{"12 Slices", 12}, Entry{"16 Slices", 16}})
        if (ImGui::MenuItem(entry.label, nullptr, current == entry.slices)) chosen = entry.slices;
    ImGui::EndMenu();
    return chosen;
}

void DrawStoryboardModesMenu(int32_t playhead) {
    ContactSheetSettings& settings = Preferences().contact_sheet;
    ImGui::TextDisabled("STORYBOARD & DISPLAY MODES");
    struct Mode {
        const char* label;
        bool storyboard;
        int32_t mode;
    };
    for (const Mode& mode : {Mode{"Standard Contact Sheet Grid", false, 0},
                             Mode{"Storyboard: All Clips Unfolded (In / Mid / Out)", true, 0},
                             Mode{"Storyboard: Active Clip Slices", true, 1}}) {
        // The plain grid is ticked whatever storyboard mode is stored; the mode counts only
        // between the two storyboard entries.
        const bool on =
            settings.storyboard == mode.storyboard && (!mode.storyboard || settings.storyboard_mode == mode.mode);
        if (ImGui::MenuItem(mode.label, nullptr, on)) {
            settings.storyboard = mode.storyboard;
            // Choosing the grid leaves the stored storyboard mode as it was.
            if (mode.storyboard) settings.storyboard_mode = mode.mode;
            SaveSessionConfig(playhead);
        }
    }
    // Read after the loop, so the submenu follows a choice made in this same frame. The number of
    // slices goes into the canvas state, and changing it does not save the configuration here.
    if (settings.storyboard) TheContactSheetCanvas().slices = DrawSlicesPerClipMenu(TheContactSheetCanvas().slices);
}

// To be called on each draw of a picture, whether it is held or not: the call with held set is
// what clears the request.
void AskSheetThumbnailOnce(int32_t index, const std::string& path, int32_t frame, bool movie, bool held) {
    const ThumbRequestKey key{0, frame, path};
    if (held) {
        // With the key gone, a picture that is dropped later can be asked for again.
        PendingThumbs().erase(key);
        return;
    }
    // insert reports true just for a key that was not there, so repeated draws of a waiting slice
    // send nothing more. An empty path is neither asked for nor noted.
    if (!path.empty() && PendingThumbs().insert(key).second) AskRowFrameThumbnail(index, path, frame, movie);
}

// INT32_MIN in both numbers makes a key that sorts before every other of this path, so the walk
// starts at the path's first request and stops at the next path. Slices of that path still lacking
// a picture are then asked for again when next drawn.
void ForgetStoryboardRequests(const std::string& path) {
    std::set<ThumbRequestKey>& pending = PendingThumbs();
    // Keys are ordered by path first: one path's requests lie together.
    auto it = pending.lower_bound(ThumbRequestKey{INT32_MIN, INT32_MIN, path});
    while (it != pending.end() && it->path == path) it = pending.erase(it);
}

// Null when the last full draw is more than two frames old. The pending count covers the whole
// set, including frames asked for earlier that are no longer in sight.
json ContactSheetStoryboardJson() {
    const DrawnStoryboard& drawn = DrawnStory();
    if (drawn.frame < 0 || ImGui::GetCurrentContext() == nullptr || ImGui::GetFrameCount() - drawn.frame > 2)
        return json();
    json slices = json::array();
    for (const DrawnSlice& slice : drawn.slices)
        slices.push_back({{"row", slice.row},
                          {"slice", slice.slice},
                          {"frame", slice.frame},
                          {"label", slice.label},
                          {"rect", StoryRectJson(slice.rect)},
                          {"picture", slice.picture}});
    json headers = json::array();
    for (const auto& [row, rect] : drawn.headers) headers.push_back({{"row", row}, {"rect", StoryRectJson(rect)}});
    return {{"mode", drawn.mode == 1 ? "active" : "all"},
            {"slices", slices},
            {"headers", headers},
            {"pending", PendingThumbs().size()}};
}
