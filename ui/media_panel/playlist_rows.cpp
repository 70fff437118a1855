/*
 * Draws the playlist as a clipped list and records where each shown row and its parts lie.
 * DrawPlaylistRows filters the rows, works out one layout for all of them, gives every shown row a
 * record, and then draws the rows the list clipper asks for. While nothing the records are laid
 * out from has moved, last frame's records are taken over and only the rows drawn then are reset,
 * which also lets the result tell whether the frame came out the same. Clicks, picks, RAM facts
 * and thumbnail asks go through the caller's hooks. The filter result, title measurements, scrub
 * positions and thumbnail asks live in statics marked for the main thread, so the list is drawn
 * from there.
 */
#include "foundation/text.h"
#include "ui/media_panel/playlist_rows.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "colour/render_snapshot.h"
#include "platform/main_thread.h"
#include "playlist/playlist_row_geometry.h"
#include "playlist/summary_texts.h"
#include "ui/media_panel/playlist_row_marks.h"
#include "ui/media_panel/playlist_row_text.h"
#include "ui/media_panel/status_badges.h"
#include "ui/theme.h"
#include "playlist/decision_counts.h"
#include "playlist/playlist_manager.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

// The drag payload of a playlist row: its index as 4 bytes.
constexpr const char* kRowPayload = "PLAYLIST_ITEM";

// Names one thumbnail ask. All three fields take part in the order, because the set treats two
// keys as the same ask when neither sorts before the other.
struct FrameThumbnailKey {
    // The asks made here use 0, the same timeline key KeyZeroThumbnails looks up.
    int32_t key = 0;
    int32_t frame = 0;
    std::string path;
    bool operator<(const FrameThumbnailKey& other) const {
        return std::tie(path, frame, key) < std::tie(other.path, other.frame, other.key);
    }
};

// Process-wide so they keep their storage from frame to frame.
std::vector<int32_t>& ShownRowsStore() {
    // Holds indices into the model's rows; an index's place in this vector is the row's position
    // in the list. Its content goes with the key in KeptShownRowsKey, so the two must change
    // together.
    static std::vector<int32_t> shown;
    DOVRANE_MAIN_THREAD_STATIC(shown);
    return shown;
}
// The frame last chosen with the pointer, by file path, so rows of the same file share it. The
// entry stays after the pointer leaves and is offered to RestingThumbnailFrame.
std::map<std::string, int32_t>& ScrubFrames() {
    static std::map<std::string, int32_t> frames;
    DOVRANE_MAIN_THREAD_STATIC(frames);
    return frames;
}
// Asks the push hook has accepted. Rows are drawn every frame, so without this set the same
// thumbnail would be asked for again until it arrived.
std::set<FrameThumbnailKey>& RequestedFrameThumbnails() {
    static std::set<FrameThumbnailKey> requested;
    DOVRANE_MAIN_THREAD_STATIC(requested);
    return requested;
}

ItemRect RowRectOf(ImVec2 min, ImVec2 max) { return ItemRect{min.x, min.y, max.x, max.y, true}; }

// The row being dragged, or -1 when nothing is dragged or the payload is of another type or size.
// The size is tested before the copy, so no more is read than the payload holds.
int32_t DraggedPayloadRow() {
    const ImGuiPayload* payload = ImGui::GetDragDropPayload();
    if (payload == nullptr || !payload->IsDataType(kRowPayload) || payload->DataSize != 4) return -1;
    int32_t row = -1;
    std::memcpy(&row, payload->Data, 4);
    return row;
}

// The pointer leads into the row's own map, so it must not be kept past a change to
// `timeline_textures`. Null means the row has no thumbnails under key 0.
const FrameValueMap* KeyZeroThumbnails(const PlaylistItem& row) {
    const auto found = row.timeline_textures.find(0);
    return found == row.timeline_textures.end() ? nullptr : &found->second;
}

bool FrameThumbnailReady(const PlaylistItem& row, int32_t frame) {
    const FrameValueMap* thumbnails = KeyZeroThumbnails(row);
    if (thumbnails == nullptr) return false;
    const auto found = thumbnails->find(frame);
    // An entry holding texture 0 is not ready, though RequestRowFrameThumbnail counts it as
    // present and does not ask for it again.
    return found != thumbnails->end() && found->second != 0;
}

// Everything one frame's rows share.
struct RowPass {
    const PlaylistRowsModel& model;
    const PlaylistRowsHooks& hooks;
    PlaylistRowsOutput& out;
    float s = 1.0f;
    float list_width = 0.0f;
    // Worked out on the skinned themes too, since the skinned geometry takes its thumbnail width
    // as an input.
    PlaylistRowLayout classic;
    // Stays at its defaults in the classic look, so it is read only behind a test of `classic`.
    SkinnedRowLayout skinned;
    float row_height = 0.0f;
    // Also true when the window merely has the focus, so a user of it must still test the pointer
    // against a rectangle.
    bool list_hovered = false;
    const std::vector<std::size_t>* title_starts = nullptr;  // DistinctNameStarts of the rows' titles
    bool title_two_lines = false;  // some title is wider than its line: every title may take two
};

// Which frame the thumbnail shows; `scrubbed` tells whether the pointer chose it.
int32_t ThumbnailFrame(const RowPass& pass, const PlaylistItem& row, bool current, ImVec2 min, ImVec2 max,
                       bool& scrubbed) {
    const int32_t count = row.duration;
    scrubbed = false;
    // Returns with `scrubbed` still false, so a true `scrubbed` implies a count above zero.
    // DrawThumbnail relies on that when it divides by the count.
    if (count <= 0) return 0;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    int32_t frame = 0;
    if (pass.list_hovered && mouse.x >= min.x && mouse.x < max.x && mouse.y >= min.y && mouse.y < max.y) {
        frame = ScrubFrameAtPointer(mouse.x, min.x, max.x - min.x, count);
        ScrubFrames()[row.path] = frame;
        scrubbed = true;
    } else {
        const auto found = ScrubFrames().find(row.path);
        // A row never scrubbed is passed as nullopt, which keeps it apart from one whose
        // remembered frame is 0.
        const std::optional<int32_t> kept =
            found == ScrubFrames().end() ? std::nullopt : std::optional<int32_t>(found->second);
        frame = RestingThumbnailFrame(kept, current, pass.model.playhead, pass.model.current_clip_frames, count);
    }
    return SnapMovieFrame(frame, row.is_video, count);
}

// Shows an image that is already there while asking for the exact frame, so a row need not stay
// blank until its thumbnail is made. The record tells which frame was wanted and whether exactly
// that one is ready.
void DrawThumbnail(RowPass& pass, const PlaylistItem& row, int32_t r, bool current, ImVec2 min, ImVec2 max,
                   float row_top, PlaylistPanelRowLayout& layout) {
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    bool scrubbed = false;
    const int32_t count = row.duration;
    const int32_t frame = ThumbnailFrame(pass, row, current, min, max, scrubbed);
    pass.out.any_scrubbed = pass.out.any_scrubbed || scrubbed;
    const FrameValueMap* thumbnails = KeyZeroThumbnails(row);
    const uint32_t texture = thumbnails ? thumbnails->Nearest(frame, row.thumb_texture) : row.thumb_texture;
    // Runs on every draw of the row; the callee drops asks that are already answered or accepted.
    RequestRowFrameThumbnail(row, r, frame, pass.hooks.push_strip_thumbnail);
    layout.thumbnail_ready = FrameThumbnailReady(row, frame);
    layout.thumbnail_frame = frame;
    if (texture != 0) {
        draw_list->AddImage(GlTextureId(texture), min, max);
    } else {
        draw_list->AddRectFilled(min, max, ThemeColorU32(133), 3.0f);
        const float text_height = ImGui::GetTextLineHeight();
        draw_list->AddText(ImVec2(min.x + 0.4f * (max.x - min.x), row_top + (pass.row_height - text_height) / 2.0f),
                           ImGui::GetColorU32(ImGuiCol_TextDisabled), "...");
    }
    const float width = max.x - min.x;
    ImFont* font = pass.model.small_font ? pass.model.small_font : ImGui::GetFont();
    if (!pass.model.classic) {
        const float bar = pass.skinned.ram_bar_height;
        const ImVec2 bar_min(min.x, max.y - bar);
        draw_list->AddRectFilled(bar_min, max, ThemeColorU32(kThemeBorder));
        float fill = 0.0f;
        uint32_t colour = 0;
        const RowRamFitFacts fit = pass.hooks.ram_fit_of ? pass.hooks.ram_fit_of(row.path) : RowRamFitFacts{};
        // The bar shows the share of frames held in RAM whenever that is known, and the scrub
        // position otherwise. While a measured row is scrubbed the bar therefore keeps its RAM
        // share, and only the frame label follows the pointer.
        if (fit.valid && !fit.streamed && fit.measured && count > 0) {
            // The cast comes before the division, which in whole numbers would give 0 for any
            // partly held clip. The cap keeps the bar inside the thumbnail if more frames are held
            // than the row counts.
            fill = std::min(static_cast<float>(fit.frames_held) / static_cast<float>(count), 1.0f);
            const int32_t kind = RowRamState(true, false, fit.weight, pass.model.available_ram, fit.frames_held, count);
            colour = kind == 0   ? ThemeColorU32(kThemeGreen)
                     : kind == 3 ? ThemeColorU32(kThemeRed)
                                 : ThemeColorU32(kThemeOrange);
        } else if (scrubbed) {
            // Frame 24 of 96 fills a quarter; the last frame, 95, stops just short of full because
            // frames count from 0.
            fill = static_cast<float>(frame) / static_cast<float>(count);
            colour = ThemeColorU32(135);
        }
        // Rounded to whole pixels: a fill of 0.25 on a width of 120 ends 30 from the left.
        if (fill > 0.0f) draw_list->AddRectFilled(bar_min, ImVec2(min.x + std::round(width * fill), max.y), colour);
        if (scrubbed) DrawThumbnailFrameLabel(draw_list, max, bar, frame, count, pass.s, font);
    } else if (scrubbed) {
        const ImVec2 bar_min(min.x, max.y - 3.0f * pass.s);
        draw_list->AddRectFilled(bar_min, max, ThemeColorU32(134));
        draw_list->AddRectFilled(bar_min, ImVec2(min.x + width * frame / count, max.y), ThemeColorU32(135));
        char text[32];
        // Frames count from 0 inside and from 1 on screen, so frame 0 of 48 reads "1/48".
        std::snprintf(text, sizeof text, "%d/%d", frame + 1, count);
        const ImVec2 extent = ImGui::CalcTextSize(text);
        const ImVec2 box(min.x + 4.0f * pass.s, min.y + 4.0f * pass.s);
        draw_list->AddRectFilled(box, ImVec2(box.x + extent.x + 6.0f, box.y + extent.y + 2.0f), ThemeColorU32(136),
                                 3.0f);
        draw_list->AddText(ImVec2(box.x + 3.0f, box.y + 1.0f), ThemeColorU32(137), text);
    }
}

// Builds the row's model, adds the two title settings that depend on the other rows, draws it, and
// copies the texts into the record.
void DrawSkinnedTexts(RowPass& pass, const PlaylistItem& row, int32_t r, bool current, ImVec2 row_min,
                      PlaylistPanelRowLayout& layout) {
    PlaylistRowTextContext context;
    context.scale = pass.s;
    context.small_font = pass.model.small_font;
    context.available_bytes = pass.model.available_ram;
    context.uploads_shown = pass.model.in_review_session;
    const RowRamFitFacts fit = pass.hooks.ram_fit_of ? pass.hooks.ram_fit_of(row.path) : RowRamFitFacts{};
    PlaylistRowFacts text = BuildPlaylistRowFacts(row, current, fit, context);
    // The starts are indexed by playlist row, not by list position. A row outside them keeps a
    // start of 0.
    if (pass.title_starts != nullptr && r >= 0 && static_cast<std::size_t>(r) < pass.title_starts->size())
        text.title_distinct_start = (*pass.title_starts)[static_cast<std::size_t>(r)];
    text.title_two_lines = pass.title_two_lines;
    const SkinnedRowLayout& g = pass.skinned;
    const PlaylistRowTextOutput drawn = DrawPlaylistRowText(text, ImVec2(row_min.x + g.text_x, row_min.y + g.text_top),
                                                            g.text_width, g.facts_width, g.line_gap);
    // The whole title and the title as drawn are both recorded, so a cut name can be told from a
    // short one.
    layout.title_text = text.title;
    layout.title_shown = drawn.title_shown;
    layout.title_rect = drawn.title;
    layout.second_text = text.second_line;
    if (text.facts_shown) {
        // Joins the whole texts, including facts the drawing left out for lack of room.
        layout.third_text = JoinFactsLine(text.first_fact, text.second_fact, text.third_fact, text.third_fact_shown);
    }
    if (text.upload_shown) {
        // Two spaces stand for the gap the drawing leaves between the facts and the upload state.
        if (text.facts_shown) layout.third_text += "  ";
        layout.third_text += text.upload_text;
    }
}

// The classic layout's texts: the name, then the length line with the upload
// state, and the RAM tier, weight and share when the fit knows the row.
void DrawClassicTexts(RowPass& pass, const PlaylistItem& row, bool current, ImVec2 row_min, float thumb_right) {
    const int32_t lines = pass.classic.lines;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float line_height = ImGui::GetTextLineHeightWithSpacing();
    // Each line height includes the spacing below it, and the last one is taken off because
    // nothing follows. Three lines of 20 with a spacing of 4 make a block of 56, which is then
    // centred in the row.
    const float block = lines * line_height - style.ItemSpacing.y;
    ImGui::SetCursorScreenPos(ImVec2(thumb_right + 10.0f * pass.s, row_min.y + (pass.row_height - block) / 2.0f));
    ImGui::BeginGroup();
    // Falls back to the whole path, unlike ShotTitleOf, which keeps only the file name.
    const std::string& name = row.display_name.empty() ? row.path : row.display_name;
    if (pass.classic.narrow) {
        const std::string shortened = TruncateToWidth(name, pass.classic.text_width, [](std::string_view text) {
            return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
        });
        ImGui::TextUnformatted(shortened.c_str());
        // Only a name that was really shortened gets the tooltip; a name that fits already shows
        // everything.
        if (shortened != name && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
    } else {
        ImGui::TextUnformatted(name.c_str());
    }
    const std::string_view separator = lines == 3 ? kSummarySeparator : std::string_view(" | ");
    std::string length_line = row.version_label;
    if (!length_line.empty()) length_line += separator;
    length_line += RowLengthText(row.duration, row.media_missing);
    const ImU32 length_colour = current ? ImGui::GetColorU32(ImGuiCol_Text) : ThemeColorU32(kThemeSecondaryText);
    ImGui::PushStyleColor(ImGuiCol_Text, length_colour);
    ImGui::TextUnformatted(length_line.c_str());
    ImGui::PopStyleColor();
    if (pass.model.in_review_session) {
        const char* upload = row.upload_ready         ? " | R2: Ready"
                             : row.upload_in_progress ? " | R2: Uploading..."
                                                      : " | R2: Pending...";
        // No spacing is added, because the text brings its own " | " and reads on from the length
        // line.
        ImGui::SameLine(0.0f, 0.0f);
        ImGui::TextUnformatted(upload);
        if (row.upload_ready && ImGui::IsItemHovered()) ImGui::SetTooltip("Pre-signed URL: %s", row.upload_url.c_str());
    }
    const RowRamFitFacts fit = pass.hooks.ram_fit_of ? pass.hooks.ram_fit_of(row.path) : RowRamFitFacts{};
    if (fit.valid) {
        // With two lines the RAM facts carry on the second one, which is why the text below then
        // starts with a separator; with any other count they stand on a line of their own.
        if (lines == 2) ImGui::SameLine(0.0f, 0.0f);
        // Scale, font and uploads stay at their defaults, since only the fact texts, the dot's
        // colour and its tooltip are used from the model built here.
        PlaylistRowTextContext context;
        context.available_bytes = pass.model.available_ram;
        const PlaylistRowFacts facts = BuildPlaylistRowFacts(row, current, fit, context);
        const std::string line =
            std::string(lines == 2 ? " | " : "") +
            JoinFactsLine(facts.first_fact, facts.second_fact, facts.third_fact, facts.third_fact_shown);
        ImGui::PushStyleColor(ImGuiCol_Text, facts.dot_colour);
        ImGui::TextUnformatted(line.c_str());
        ImGui::PopStyleColor();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", facts.dot_tooltip.c_str());
    }
    ImGui::EndGroup();
}

// Draws the pill only; the press belongs to the invisible button DrawRow placed earlier, whose
// hover state comes in as `hovered`. The hook draws the full pill, and without a hook or the room
// for one the compact badge and its chevron are drawn instead.
void DrawPillLook(RowPass& pass, int32_t decision, bool hovered, ImVec2 min, ImVec2 max, bool full) {
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const float s = pass.s;
    if (full && pass.hooks.draw_decision_pill) {
        pass.hooks.draw_decision_pill(decision, hovered, min, max, RoundScaled(12.0f, s), s);
        return;
    }
    const ImVec2 badge = CaptionBadgeSize(decision, s, pass.model.small_font);
    // A decision whose badge has no width draws nothing, not even the chevron.
    if (badge.x <= 0.0f) return;
    const float chevron_w = RoundScaled(7.0f, s);
    const float chevron_h = RoundScaled(4.0f, s);
    // This is the chevron's right corner, while its point faces down in the middle. With the right
    // edge at 100, an inset of 5 and a chevron 7 wide, the top side runs from 88 to 95 and the
    // point is at 91.5.
    const float tip_x = max.x - RoundScaled(5.0f, s);
    const float mid_y = (min.y + max.y) / 2.0f;
    draw_list->AddTriangleFilled(ImVec2(tip_x - chevron_w, mid_y - chevron_h / 2.0f),
                                 ImVec2(tip_x, mid_y - chevron_h / 2.0f),
                                 ImVec2(tip_x - chevron_w / 2.0f, mid_y + chevron_h / 2.0f),
                                 ThemeColorU32(hovered ? kThemeText : kThemeDimText));
    DrawStatusCaptionBadge(draw_list, ImVec2(min.x, std::round(min.y + (max.y - min.y - badge.y) / 2.0f)), decision, s,
                           pass.model.small_font);
}

// Places the button, draws its mark and fills the pill part of `args`, so it must run before the
// row's own hook, which receives the same `args`.
void DrawClassicPill(RowPass& pass, int32_t r, int32_t decision, bool current, ImVec2 row_min,
                     PlaylistRowDrawnArgs& args) {
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const ImVec2 square(row_min.x + 48.0f, row_min.y + (pass.row_height - 24.0f) / 2.0f);
    ImGui::SetCursorScreenPos(square);
    char id[32];
    std::snprintf(id, sizeof id, "##btn%d", r);
    // The button covers both the mark and the arrow: the mark takes the first 24 of its 34 pixels,
    // and the arrow lies between 26 and 32.
    ImGui::InvisibleButton(id, ImVec2(34.0f, 24.0f));
    args.pill_min = square;
    args.pill_max = ImVec2(square.x + 34.0f, square.y + 24.0f);
    args.pill_hovered = ImGui::IsItemHovered();
    const ImVec2 square_max(square.x + 24.0f, square.y + 24.0f);
    // A radius of 12 is half of the 24 pixel side, so the square comes out as a circle.
    draw_list->AddRectFilled(square, square_max, ThemeColorU32(decision == 1 ? 147 : decision == 2 ? 148 : 146), 12.0f);
    draw_list->AddTriangleFilled(ImVec2(square_max.x + 2.0f, square.y + 4.0f),
                                 ImVec2(square_max.x + 8.0f, square.y + 4.0f),
                                 ImVec2(square_max.x + 5.0f, square.y + 9.0f), ThemeColorU32(current ? 131 : 130));
    // Draw list calls add no items, so the invisible button is still ImGui's last item when the
    // hook runs.
    if (pass.hooks.interact_pill) pass.hooks.interact_pill(args);
}

// `position` is the place in the shown list and indexes the records, while `r` is the row's index
// in the playlist; a filter makes them differ. Expects the cursor at the row's top left corner and
// leaves it at the top of the next row.
void DrawRow(RowPass& pass, int32_t position, int32_t r) {
    const PlaylistItem& row = (*pass.model.rows)[static_cast<size_t>(r)];
    const bool current = r == pass.model.current_row;
    PlaylistPanelRowLayout& layout = pass.out.rows[static_cast<size_t>(position)];
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    // Item names such as "##status_pill" repeat in each row, so the row index on the id stack is
    // what keeps their ids apart. The pop at the end must be reached.
    ImGui::PushID(r);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + pass.list_width, min.y + pass.row_height);
    const ImGuiPayload* payload = ImGui::GetDragDropPayload();
    // While a playlist row is being dragged no row lights up as hovered, although the pointer
    // passes over them.
    const bool hovered =
        ImGui::IsMouseHoveringRect(min, max) && !(payload != nullptr && payload->IsDataType(kRowPayload));
    if (pass.model.classic) {
        DrawClassicRowBackground(draw_list, min, max, current, hovered);
    } else {
        DrawRowBackground(draw_list, min, max, current, hovered, pass.s);
    }
    if (pass.hooks.is_row_picked && pass.hooks.is_row_picked(r))
        DrawPickedRowFrame(draw_list, min, max, 5.0f * pass.s, pass.s);

    PlaylistRowDrawnArgs args;
    args.row = r;
    args.row_min = min;
    args.row_max = max;
    args.hovered = hovered;
    args.current = current;

    // The pill's button comes before the row's: the first item under the
    // pointer takes the press, so a click on the pill opens its choices
    // instead of loading the row.
    const int32_t number = position + 1;
    const int32_t decision = row.status;
    float thumb_left = 0.0f;
    float thumb_width = 0.0f;
    float thumb_height = 0.0f;
    if (pass.model.classic) {
        DrawClassicRowNumber(draw_list, min, pass.row_height, number, current);
        DrawClassicPill(pass, r, decision, current, min, args);
        if (pass.hooks.interact_row) pass.hooks.interact_row(args);
        thumb_left = min.x + 90.0f * pass.s;
        thumb_width = pass.classic.thumb_width;
        thumb_height = pass.classic.thumb_height;
    } else {
        const SkinnedRowLayout& g = pass.skinned;
        ImFont* font = pass.model.small_font ? pass.model.small_font : ImGui::GetFont();
        const float number_left = min.x + g.pad;
        DrawRowNumberBadge(draw_list, ImVec2(number_left, min.y),
                           ImVec2(number_left + g.number_width, min.y + g.number_bottom), number, current, pass.s,
                           font);
        // Rounded in the same way as in UndrawnRow, so that a row's pill rectangle is the same
        // whether it comes from here or from the undrawn record.
        const ImVec2 pill_min(std::round(min.x + g.pill_x), std::round(min.y + g.pill_y));
        ImGui::SetCursorScreenPos(pill_min);
        ImGui::InvisibleButton("##status_pill", ImVec2(g.pill_width, g.pill_height));
        args.pill_min = pill_min;
        args.pill_max = ImVec2(pill_min.x + g.pill_width, pill_min.y + g.pill_height);
        args.pill_hovered = ImGui::IsItemHovered();
        layout.pill_rect = RowRectOf(args.pill_min, args.pill_max);
        layout.full_pill = g.full_pill;
        if (pass.hooks.interact_pill) pass.hooks.interact_pill(args);
        if (pass.hooks.interact_row) pass.hooks.interact_row(args);
        thumb_left = min.x + g.pad + g.number_width + g.gap;
        thumb_width = g.thumb_width;
        thumb_height = g.thumb_height;
    }
    const float thumb_top =
        min.y + (pass.model.classic ? (pass.row_height - thumb_height) / 2.0f : pass.skinned.thumb_top);
    const ImVec2 thumb_min(thumb_left, thumb_top);
    const ImVec2 thumb_max(thumb_left + thumb_width, thumb_top + thumb_height);
    DrawThumbnail(pass, row, r, current, thumb_min, thumb_max, min.y, layout);
    if (pass.model.classic) {
        DrawClassicTexts(pass, row, current, min, thumb_max.x);
    } else {
        DrawSkinnedTexts(pass, row, r, current, min, layout);
        DrawPillLook(pass, decision, args.pill_hovered, args.pill_min, args.pill_max, pass.skinned.full_pill);
    }
    layout.row_index = r;
    layout.decision = decision;
    layout.row_rect = RowRectOf(min, max);
    ImDrawList* list = ImGui::GetWindowDrawList();
    // True only when the whole height is inside the clip rectangle. With a clip from 100 to 500, a
    // row from 480 to 540 is drawn but not in view.
    layout.in_view = min.y >= list->GetClipRectMin().y && max.y <= list->GetClipRectMax().y;
    layout.current = current;
    // These are playlist indices; `kept.drawn_positions` holds list positions for the same rows.
    pass.out.drawn_rows.push_back(r);

    // Puts the cursor back under the row wherever the hooks and texts left it. The step from row
    // to row has to match the pitch given to the clipper, or the scrolled rows would drift from
    // their records.
    ImGui::SetCursorScreenPos(ImVec2(min.x, max.y));
    if (pass.model.classic) {
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
    } else {
        // The vertical item spacing is taken out so that the dummy moves the cursor by `row_gap`
        // alone: a row of 60 with a gap of 6 steps 66. The classic look keeps the spacing, which
        // ClassicRowPitch is given as well.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
        ImGui::Dummy(ImVec2(0.0f, pass.skinned.row_gap));
        ImGui::PopStyleVar();
    }
    ImGui::PopID();
}

// The rows that pass the search and filter, worked out again only when the
// process playlist's rows changed or the search or filter did (the list is
// drawn every frame while playing); another playlist's rows every time.
// Holds the key `ShownRowsStore`'s rows were worked out under.
std::optional<ShownRowsKey>& KeptShownRowsKey() {
    // Empty when no result may be reused: before the first search, after a null list, and after
    // another playlist was shown.
    static std::optional<ShownRowsKey> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

// Moves whenever the shown rows are worked out again, so a row layout kept
// from an earlier frame knows whether its rows (and their decisions) stand.
uint64_t& ShownRowsGeneration() {
    // Moved on before the first basis is made, so 0 in a kept basis means it was never filled in,
    // and TakeOverPreviousRows tests for that.
    static uint64_t generation = 0;
    DOVRANE_MAIN_THREAD_STATIC(generation);
    return generation;
}

void FindShownRows(const PlaylistRowsModel& model, std::vector<int32_t>& shown) {
    std::optional<ShownRowsKey>& kept = KeptShownRowsKey();
    const PlaylistManager& playlist = Playlist();
    // Compares addresses: the change key is taken from the process playlist and would say nothing
    // about rows held elsewhere.
    const bool own = model.rows == &playlist.rows();
    std::optional<ShownRowsKey> key;
    if (own) key = ShownRowsKey{RowsChangeKeyOf(playlist), model.search_lower, model.status_filter};
    // The test of `key` itself is needed because two empty optionals compare equal, which would
    // keep stale rows for another playlist.
    if (key && kept == key) return;
    std::vector<ShownRowFacts> facts;
    facts.reserve(model.rows->size());
    for (const PlaylistItem& row : *model.rows) facts.push_back({row.display_name, row.path, row.status});
    BuildShownRows(facts, model.search_lower, model.status_filter, shown);
    // An empty key is stored for another playlist, so the process playlist is worked out afresh
    // when it comes back. The generation also moves each frame there, so such a list never takes
    // over its previous records.
    kept = std::move(key);
    ++ShownRowsGeneration();
}

// A shown row's record before it is drawn: its place, decision and current mark.
PlaylistPanelRowLayout UndrawnRow(const RowPass& pass, const PlaylistRowsBasis& basis, size_t position, int32_t r) {
    PlaylistPanelRowLayout layout;
    layout.row_index = r;
    layout.decision = (*pass.model.rows)[static_cast<size_t>(r)].status;
    layout.current = r == pass.model.current_row;
    // Placed by multiplication, so a row needs nothing from the rows above it: with an origin of
    // 100 and a pitch of 66, position 3 starts at 298.
    const float top = basis.origin_y + static_cast<float>(position) * basis.pitch;
    layout.row_rect = ItemRect{basis.origin_x, top, basis.origin_x + basis.list_width, top + basis.row_height, true};
    if (!basis.classic) {
        const float left = std::round(basis.origin_x + basis.pill_x);
        const float pill_top = std::round(top + basis.pill_y);
        layout.pill_rect = ItemRect{left, pill_top, left + basis.pill_width, pill_top + basis.pill_height, true};
        layout.full_pill = basis.full_pill;
    }
    return layout;
}

// Collects what the undrawn records are laid out from. It has to run after the filter and the
// layout, and before the clipper moves the cursor, which serves as the origin. Scrolling moves
// that origin, so a scrolled frame gets a new basis.
PlaylistRowsBasis BasisOf(const RowPass& pass, float pitch) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    PlaylistRowsBasis basis;
    basis.shown_generation = ShownRowsGeneration();
    basis.current_row = pass.model.current_row;
    basis.classic = pass.model.classic;
    basis.origin_x = origin.x;
    basis.origin_y = origin.y;
    basis.pitch = pitch;
    basis.list_width = pass.list_width;
    basis.row_height = pass.row_height;
    // The classic look leaves the pill values at their defaults, so they never make two classic
    // bases differ.
    if (!pass.model.classic) {
        basis.pill_x = pass.skinned.pill_x;
        basis.pill_y = pass.skinned.pill_y;
        basis.pill_width = pass.skinned.pill_width;
        basis.pill_height = pass.skinned.pill_height;
        basis.full_pill = pass.skinned.full_pill;
    }
    return basis;
}

// The rows drawn last frame, as they were, before they are laid out again.
using DrawnBefore = std::vector<std::pair<int32_t, PlaylistPanelRowLayout>>;

// Takes over the last frame's records when they were laid out from the same
// basis: only the rows drawn then go back to their undrawn record (their old
// records returned for the compare). False when everything must be laid out.
bool TakeOverPreviousRows(RowPass& pass, const std::vector<int32_t>& shown, const PlaylistRowsBasis& basis,
                          DrawnBefore& before) {
    const PlaylistRowsModel& model = pass.model;
    if (model.previous_rows == nullptr || model.previous_kept == nullptr) return false;
    const PlaylistRowsKept& previous = *model.previous_kept;
    // An equal size is needed before the walk below, which reads both lists by the same index.
    if (previous.basis.shown_generation == 0 || !(previous.basis == basis) ||
        model.previous_rows->size() != shown.size())
        return false;
    // A decision written without being marked still shows: the walk is cheap
    // beside laying out every row.
    for (size_t i = 0; i < shown.size(); ++i)
        if ((*model.previous_rows)[i].decision != (*model.rows)[static_cast<size_t>(shown[i])].status) return false;
    // From here on the caller's records are gone, so every test that can refuse the takeover
    // stands above this line. The clear leaves the moved-from vector plainly empty.
    pass.out.rows = std::move(*model.previous_rows);
    model.previous_rows->clear();
    for (const int32_t position : previous.drawn_positions) {
        if (position < 0 || static_cast<size_t>(position) >= shown.size()) continue;
        PlaylistPanelRowLayout& layout = pass.out.rows[static_cast<size_t>(position)];
        // The old record is moved out before its slot is written over; the order matters because
        // both use the same slot.
        before.emplace_back(position, std::move(layout));
        layout = UndrawnRow(pass, basis, static_cast<size_t>(position), shown[static_cast<size_t>(position)]);
    }
    return true;
}

// Whether the rows drawn in either frame came out as they were; every other
// row kept its undrawn record in both.
bool DrawnRowsAsBefore(const RowPass& pass, const std::vector<int32_t>& shown, const PlaylistRowsBasis& basis,
                       const DrawnBefore& before) {
    // Compares in two steps. If last frame drew positions 0 to 4 and this one draws 0 to 5, the
    // first five are held against their old records and position 5 against the undrawn record it
    // had. A row drawn only last frame has gone back to its undrawn record, so it counts as
    // changed if drawing had filled in anything.
    const std::vector<int32_t>& now = pass.out.kept.drawn_positions;
    for (const auto& [position, old] : before)
        if (!(pass.out.rows[static_cast<size_t>(position)] == old)) return false;
    for (const int32_t position : now) {
        const bool drawn_before = std::any_of(before.begin(), before.end(),
                                              [position](const auto& entry) { return entry.first == position; });
        // Already compared with its old record in the loop above.
        if (drawn_before) continue;
        const PlaylistPanelRowLayout undrawn =
            UndrawnRow(pass, basis, static_cast<size_t>(position), shown[static_cast<size_t>(position)]);
        if (!(pass.out.rows[static_cast<size_t>(position)] == undrawn)) return false;
    }
    return true;
}

// Where each row's title stops sharing its start with the rest, worked out
// again only when the process playlist's rows change.
const std::vector<std::size_t>& RowTitleStarts(const PlaylistRowsModel& model) {
    // Stays empty after a call for another playlist, so those titles are worked out on each call.
    // The result is returned by reference and stands until the next call that recomputes it.
    static std::optional<RowsChangeKey> kept_key;
    DOVRANE_MAIN_THREAD_STATIC(kept_key);
    static std::vector<std::size_t> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    const PlaylistManager& playlist = Playlist();
    std::optional<RowsChangeKey> key;
    if (model.rows == &playlist.rows()) key = RowsChangeKeyOf(playlist);
    if (key && kept_key == key && kept.size() == model.rows->size()) return kept;
    std::vector<std::string> titles;
    titles.reserve(model.rows->size());
    for (const PlaylistItem& row : *model.rows) titles.push_back(ShotTitleOf(row));
    kept = DistinctNameStarts(titles);
    kept_key = key;
    return kept;
}

// The widest of the rows' titles at `size` in `font`, measured again only
// when the rows, the font or its size change.
// Room for "sh010_" over "plate_v001" and the playing row's dot, at scale 1.
constexpr float kLeastNameColumn = 96.0f;

// Measures all the playlist's titles and not just the shown ones, so typing in the search does not
// change the row layout. An empty playlist gives 0.
float WidestRowTitle(const PlaylistRowsModel& model, ImFont* font, float size) {
    static std::optional<RowsChangeKey> kept_key;
    DOVRANE_MAIN_THREAD_STATIC(kept_key);
    static const ImFont* kept_font = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(kept_font);
    static float kept_size = 0.0f;
    DOVRANE_MAIN_THREAD_STATIC(kept_size);
    static std::size_t kept_count = 0;
    DOVRANE_MAIN_THREAD_STATIC(kept_count);
    static float kept = 0.0f;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    const PlaylistManager& playlist = Playlist();
    std::optional<RowsChangeKey> key;
    if (model.rows == &playlist.rows()) key = RowsChangeKeyOf(playlist);
    // The font is compared by address. An empty key never matches, so another playlist is measured
    // each time.
    if (key && kept_key == key && kept_font == font && kept_size == size && kept_count == model.rows->size())
        return kept;
    kept = 0.0f;
    for (const PlaylistItem& row : *model.rows) {
        const std::string title = ShotTitleOf(row);
        kept = std::max(kept, font->CalcTextSizeA(size, FLT_MAX, 0.0f, title.c_str()).x);
    }
    kept_key = key;
    kept_font = font;
    kept_size = size;
    kept_count = model.rows->size();
    return kept;
}

}  // namespace

// The order of the steps matters: the filter moves the generation, the layout gives the pitch, the
// basis takes in both, and the records must exist before DrawRow writes into them by position.
PlaylistRowsOutput DrawPlaylistRows(const PlaylistRowsModel& model, const PlaylistRowsHooks& hooks) {
    PlaylistRowsOutput out;
    std::vector<int32_t>& shown = ShownRowsStore();
    if (model.rows == nullptr) {
        shown.clear();
        // The key goes with the cleared rows; if it stayed, the next call with the same playlist
        // and search would take the empty list for the kept result.
        KeptShownRowsKey().reset();
        return out;
    }
    FindShownRows(model, shown);

    RowPass pass{model, hooks, out, 1.0f, 0.0f, {}, {}, 0.0f, false};
    // A scale that is zero or negative is read as 1, so no size in the layout collapses.
    pass.s = model.scale > 0.0f ? model.scale : 1.0f;
    pass.list_width = ImGui::GetContentRegionAvail().x;
    pass.list_hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) ||
                        ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows);
    pass.classic = PlaylistRowLayoutFor(pass.list_width, pass.s, model.font_size);
    float pitch = 0.0f;
    if (model.classic) {
        pass.row_height = pass.classic.row_height;
        pitch = ClassicRowPitch(pass.classic, ImGui::GetStyle().ItemSpacing.y);
    } else {
        ImFont* font = model.small_font ? model.small_font : ImGui::GetFont();
        PlaylistRowGeometryInput input;
        input.list_width = pass.list_width;
        input.scale = pass.s;
        input.classic_thumb_width = pass.classic.thumb_width;
        input.full_thumb_width = 120.0f * pass.s;
        input.line1_height = RoundScaled(13.0f, pass.s);
        input.line2_height = RoundScaled(12.0f, pass.s);
        input.line3_height = RoundScaled(11.0f, pass.s);
        input.pill_width = PillWidthForText("Not Approved", font, RoundScaled(12.0f, pass.s), pass.s);
        input.compact_width = RoundScaled(14.0f, pass.s) + CaptionBadgeSize(0, pass.s, font).x;
        // A column narrower than this beside the thumbnail leaves a day's
        // names their version alone; names that fit in less keep their picture beside them.
        const float widest = WidestRowTitle(model, font, input.line1_height);
        // Short names need no more than their own width: a widest title of 70 asks for 70, while
        // one of 300 asks only for the scaled least column.
        input.least_text_width = std::min(widest, RoundScaled(kLeastNameColumn, pass.s));
        pass.skinned = PlaylistRowGeometry(input);
        // A name too wide for its line gets a second one in every row, so
        // rows of one day, alike but for their department or version, still
        // show the words that tell them apart in a narrow panel.
        if (widest > pass.skinned.text_width) {
            pass.title_two_lines = true;
            // The geometry is worked out a second time with the taller first line, so that the row
            // height and the pitch include it. The test above uses the one-line result.
            input.line1_height += NameLinePitch(input.line1_height);
            pass.skinned = PlaylistRowGeometry(input);
        }
        pass.title_starts = &RowTitleStarts(model);
        pass.row_height = pass.skinned.row_height;
        pitch = pass.skinned.pitch;
    }

    // Every shown row gets its record, drawn or not, so the layout record and
    // the automation see the whole list; while nothing they are laid out from
    // moved, last frame's records stand but for the rows drawn.
    out.shown_count = static_cast<int32_t>(shown.size());
    const PlaylistRowsBasis basis = BasisOf(pass, pitch);
    DrawnBefore before;
    const bool taken_over = TakeOverPreviousRows(pass, shown, basis, before);
    if (!taken_over) {
        // The records are sized to the shown list before anything is drawn, since DrawRow takes
        // its record by position and adds none.
        out.rows.resize(shown.size());
        for (size_t i = 0; i < shown.size(); ++i) out.rows[i] = UndrawnRow(pass, basis, i, shown[i]);
    }
    // Handed out with the rows so that the caller can pass both back as the previous frame's.
    out.kept.basis = basis;

    ImGuiListClipper clipper;
    // The fixed pitch lets the clipper work out which rows are in view without measuring one, so
    // all rows must have the same height.
    clipper.Begin(out.shown_count, pitch);
    // A dragged row and the rows of an open popup keep drawing while scrolled away.
    for (const int32_t forced : {DraggedPayloadRow(), model.active_row, model.popup_row}) {
        // A row without a place in the shown list, such as one the filter hides, is not forced.
        // Ranges have to be added before the first Step.
        const int32_t position = forced < 0 ? -1 : ShownPositionOf(shown, forced);
        if (position >= 0) clipper.ForceDisplayRangeByIndices(position, position + 1);
    }
    while (clipper.Step()) {
        for (int position = clipper.DisplayStart; position < clipper.DisplayEnd; ++position) {
            DrawRow(pass, position, shown[static_cast<size_t>(position)]);
            out.kept.drawn_positions.push_back(position);
        }
    }
    // Sorted and without repeats, so that the next frame resets each position once. A repeated
    // position would be taken over twice, the second time saving the fresh undrawn record as if it
    // were the old one.
    std::vector<int32_t>& drawn = out.kept.drawn_positions;
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    // Set only when last frame's records were taken over; after a full layout there is nothing to
    // compare with.
    if (taken_over) out.same_as_previous = DrawnRowsAsBefore(pass, shown, basis, before);
    return out;
}

// Called for each drawn row on every frame, so it returns early when the thumbnail is present, the
// row has no path or length, the ask was accepted before, or there is no hook.
void RequestRowFrameThumbnail(const PlaylistItem& row, int32_t row_index, int32_t frame,
                              const std::function<bool(TimelineThumbnailRequest&&)>& push) {
    const FrameValueMap* thumbnails = KeyZeroThumbnails(row);
    // Counts an entry whatever texture it holds, so a frame stored with texture 0 is not asked for
    // again.
    if (thumbnails != nullptr && thumbnails->count(frame) > 0) return;
    if (row.path.empty() || row.duration <= 0) return;
    // Marked once the strip maker took the ask: a refused one is asked again.
    FrameThumbnailKey key{0, frame, row.path};
    if (RequestedFrameThumbnails().count(key) > 0 || !push) return;
    TimelineThumbnailRequest request;
    request.path = row.path;
    request.item = SnapshotItemForRender(row);
    request.movie = row.is_video ? 1 : 0;
    request.row_index = row_index;
    request.frame = frame;
    request.layer = 0;
    if (push(std::move(request))) RequestedFrameThumbnails().insert(std::move(key));
}

// Lets all frames be asked for again; those already in a row's thumbnail map are still skipped by
// the test for presence.
void ForgetRowFrameAsks() { RequestedFrameThumbnails().clear(); }

// Builds the same key as the ask, with timeline key 0, so the erase finds it. A frame that was
// never asked for is left alone without effect.
void ForgetRowFrameAsk(const std::string& path, int32_t frame) {
    RequestedFrameThumbnails().erase(FrameThumbnailKey{0, frame, path});
}
