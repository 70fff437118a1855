/*
 * Builds the strings and colours of one playlist row's text block and draws them.
 * BuildPlaylistRowFacts turns a playlist item, its RAM-fit facts and the context into a model, and
 * DrawPlaylistRowText paints that model through the window's draw list without looking at the item
 * again. Drawing runs from the top down: the fitted title places the badge and the second line,
 * which in turn places the facts line. The builder leaves `title_distinct_start` and
 * `title_two_lines` at their defaults, because they depend on the other rows; a caller that wants
 * them sets them between the two calls.
 */
#include "foundation/text.h"
#include "ui/media_panel/playlist_row_text.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "model/playlist_item.h"
#include "playlist/summary_texts.h"
#include "ui/media_panel/row_pill_colours.h"
#include "ui/media_panel/text_fit.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/kit_scale.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

// The last member marks the rectangle as drawn; a piece that was left out keeps a default ItemRect
// instead.
ItemRect TextRectOf(float x0, float y0, float x1, float y1) { return ItemRect{x0, y0, x1, y1, true}; }

// The least width for a row's name beside the whole badge word.
constexpr float kRowTitleRoomBesideBadge = 72.0f;

// Measures on one line, with no width limit and no wrapping. The end pointer is passed because a
// string_view need not end in a null byte. Empty text returns early: its data pointer may be null,
// and ImGui takes a null end as a request to look for the terminator.
float RowTextWidth(ImFont* font, float size, std::string_view text) {
    if (text.empty()) return 0.0f;
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// The left and top edges count as inside and the right and bottom ones do not, so two pieces that
// touch never both claim the pointer. An empty or inverted rectangle is never hovered.
bool TextMouseOver(float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0) return false;
    if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) return false;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    return mouse.x >= x0 && mouse.x < x1 && mouse.y >= y0 && mouse.y < y1;
}

// The text goes through "%s" because tooltips can hold percent signs, as an escaped URL does,
// which ImGui would otherwise read as format codes.
void TooltipOver(const std::string& tooltip, float x0, float y0, float x1, float y1) {
    if (!tooltip.empty() && TextMouseOver(x0, y0, x1, y1)) ImGui::SetTooltip("%s", tooltip.c_str());
}

// One line of runs drawn left to right inside a clip edge. A run that would
// cross the edge is not drawn in part (a figure cut in its middle reads as
// another figure): "…" stands for it and for every run after it.
struct RunLine {
    ImDrawList* draw_list;
    ImFont* font;
    float size;
    float top;
    // Screen x that no run may pass; a run ending exactly on it still fits.
    float clip_right;
    // Where the next run starts. It moves only when a run is drawn, and the caller may push it on
    // to leave a gap.
    float x;
    // Once set it stays set, so a later run short enough to fit is not drawn after one that was
    // left out.
    bool full = false;

    // `lead` (a separator) is drawn before the text only when the text follows it.
    ItemRect Run(std::string_view lead, std::string_view text, uint32_t colour, const std::string& tooltip) {
        if (full) return {};
        const float lead_width = RowTextWidth(font, size, lead);
        const float width = RowTextWidth(font, size, text);
        // Lead and text are measured together, so no separator is left hanging at the end. With x
        // at 100, a lead of 15 and a text of 50, the run ends at 165: a clip edge at 165 draws it,
        // one at 164 closes the line.
        if (x + lead_width + width > clip_right) {
            full = true;
            constexpr std::string_view kMark = "\xE2\x80\xA6";
            // The mark takes the place of the lead, and is itself left out when it would cross the
            // edge.
            if (x + RowTextWidth(font, size, kMark) <= clip_right)
                draw_list->AddText(font, size, ImVec2(x, top), colour, kMark.data(), kMark.data() + kMark.size());
            return {};
        }
        if (!lead.empty())
            draw_list->AddText(font, size, ImVec2(x, top), colour, lead.data(), lead.data() + lead.size());
        const float left = x + lead_width;
        draw_list->AddText(font, size, ImVec2(left, top), colour, text.data(), text.data() + text.size());
        // The tooltip and the returned rectangle cover the text without its lead.
        TooltipOver(tooltip, left, top, left + width, top + size);
        x = left + width;
        return TextRectOf(left, top, left + width, top + size);
    }
};

// The title on its one line, or on two where the row keeps room for them.
FittedNameLines FitRowTitle(const PlaylistRowFacts& model, ImFont* font, float size, float room) {
    const auto width = [&](std::string_view text) { return RowTextWidth(font, size, text); };
    if (model.title_two_lines) return FitNameOnTwoLinesWith(model.title, room, width, model.title_distinct_start);
    // The one-line fit comes back in the two-line shape with an empty second line, so callers test
    // `second` and need not know which fit was made.
    const FittedCaption one = FitNameWith(model.title, room, width, model.title_distinct_start);
    return {one.shown, "", one.shortened};
}

// The rooms a playing row's name may take beside its dot.
struct DotRooms {
    float widest = 0.0f;     // the row's whole text width
    float narrowest = 0.0f;  // the name's room with the dot beside its first line
    float beside = 0.0f;     // the widest line the dot still stands beside
};

// The dot of a name on two lines stands beside whichever line leaves it
// room: the name is fitted to the widest room where one line does, so the
// dot takes no word from a name the row barely holds. `dot_line` is the
// line it stands beside (0 or 1); `title` stays as it is when no room does.
void PlaceTitleBesideDot(const PlaylistRowFacts& model, ImFont* font, float size, const DotRooms& rooms,
                         FittedNameLines& title, float& dot_line) {
    // Goes down from the widest room one pixel at a time, so the first room that works keeps the
    // most of the name. `narrowest` is not tried, since the caller has already fitted the title to
    // it and that fit stands when the loop runs out. With 100 and 85 the rooms tried are 100 down
    // to 86.
    for (float room = rooms.widest; room > rooms.narrowest; room -= 1.0f) {
        const FittedNameLines lines = FitRowTitle(model, font, size, room);
        const bool beside_first = RowTextWidth(font, size, lines.first) <= rooms.beside;
        // The first line is too wide for the dot, so the room is of use only if there is a second
        // line and it leaves the space.
        if (!beside_first && (lines.second.empty() || RowTextWidth(font, size, lines.second) > rooms.beside)) continue;
        title = lines;
        // Kept as a float because the caller multiplies the line pitch by it.
        dot_line = beside_first ? 0.0f : 1.0f;
        return;
    }
}

}  // namespace

// Adds no ImGui items and does not move the cursor, so the caller reserves the space. Pieces that
// are not drawn keep their default rectangles in the result.
PlaylistRowTextOutput DrawPlaylistRowText(const PlaylistRowFacts& model, ImVec2 position, float width,
                                          float facts_clip_width, float line_gap) {
    PlaylistRowTextOutput out;
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    ImFont* font = model.small_font ? model.small_font : ImGui::GetFont();
    const float s = model.scale;
    const float title_size = kit::ScaledS1(13.0f, s);
    const float second_size = kit::ScaledS1(12.0f, s);
    const float facts_size = kit::ScaledS1(11.0f, s);
    const float badge_size = kit::ScaledS1(10.0f, s);
    const float badge_pad_x = kit::ScaledS1(6.0f, s);
    const float badge_pad_y = kit::ScaledS1(1.0f, s);
    const float gap = kit::ScaledS1(8.0f, s);
    const float x = position.x;
    const float y = position.y;

    float title_room = width;
    ImVec2 badge_text_size(0.0f, 0.0f);
    const float dot_side = std::round(0.7f * badge_size);
    bool badge_as_dot = false;
    if (model.playing) {
        badge_text_size = font->CalcTextSizeA(badge_size, FLT_MAX, 0.0f, model.badge_text.c_str());
        // Takes off the gap, the padding on both sides of the word and the word itself. With a gap
        // of 8, padding of 6 and a word 45 wide, a width of 130 leaves 65. Against a least room of
        // 72, a title 50 wide still gets the word because it fits, while one 90 wide gets the dot.
        const float room_beside_badge = width - (gap + 2.0f * badge_pad_x + badge_text_size.x);
        // In a narrow row the word would leave the name a few letters: the
        // badge shrinks to a dot that names itself in a tooltip.
        badge_as_dot = room_beside_badge < kit::ScaledS1(kRowTitleRoomBesideBadge, s) &&
                       RowTextWidth(font, title_size, model.title) > room_beside_badge;
        // Can fall below zero in a very narrow row, which is why the fit clamps it.
        title_room = badge_as_dot ? width - gap - dot_side : room_beside_badge;
    }
    // Rows of one shot differ by their version, at the end of the name: the cut
    // keeps it; rows of other shots differ earlier, and the cut keeps that part.
    FittedNameLines fitted_title = FitRowTitle(model, font, title_size, std::max(title_room, 0.0f));
    float dot_line = 0.0f;
    // Only a two-line title is fitted again, as its dot may move to the second line. The last room
    // takes off half a gap, the same distance the dot is drawn at: with width 100, gap 8 and a dot
    // of 7, the rooms are 100, 85 and 89.
    if (badge_as_dot && model.title_two_lines)
        PlaceTitleBesideDot(model, font, title_size, {width, title_room, width - gap * 0.5f - dot_side}, fitted_title,
                            dot_line);
    // Read after the second fit, which may have kept words the first one cut.
    out.title_cut = fitted_title.shortened;
    const std::string& title = fitted_title.first;
    const uint32_t ink = ThemeColorU32(kThemeText);
    draw_list->AddText(font, title_size, ImVec2(x, y), ink, title.c_str());
    const std::string& second_title = fitted_title.second;
    const float title_pitch = NameLinePitch(title_size);
    if (!second_title.empty())
        draw_list->AddText(font, title_size, ImVec2(x, y + title_pitch), ink, second_title.c_str());
    out.title_shown = second_title.empty() ? title : title + "\n" + second_title;
    // The badge word stands beside the first line.
    const float title_width = RowTextWidth(font, title_size, title);
    // Keeps the second line's height even when this title needs only one, so the text below starts
    // at the same height in all rows that share the setting. `out.title` covers only the lines
    // drawn: with size 13 and pitch 15, the block keeps 28 while a one-line title reports 13.
    const float title_height = model.title_two_lines ? title_pitch + title_size : title_size;
    const float widest_line = std::max(title_width, RowTextWidth(font, title_size, second_title));
    out.title = TextRectOf(x, y, x + widest_line, y + (second_title.empty() ? title_size : title_pitch + title_size));
    if (out.title_cut) TooltipOver(model.title, out.title.min_x, out.title.min_y, out.title.max_x, out.title.max_y);

    if (model.playing && badge_as_dot) {
        const std::string& dot_beside = dot_line > 0.0f ? second_title : title;
        const float left = x + RowTextWidth(font, title_size, dot_beside) + gap * 0.5f;
        // Centres the dot on its line. With pitch 15, title size 13 and a dot of 7, the second
        // line puts its top at y + 15 + 3.
        const float top = std::round(y + title_pitch * dot_line + (title_size - dot_side) / 2.0f);
        draw_list->AddCircleFilled(ImVec2(left + dot_side / 2.0f, top + dot_side / 2.0f), dot_side / 2.0f,
                                   ThemeColorU32(kThemeAccent), 12);
        out.badge = TextRectOf(left, top, left + dot_side, top + dot_side);
        TooltipOver(model.badge_text, left, top, left + dot_side, top + dot_side);
    } else if (model.playing) {
        const float left = x + title_width + gap;
        // Centres the word's height on the title, then lifts the box by 1, which makes up for a
        // top padding of 1 so that the word itself sits in the middle.
        const float top = y + (title_size - badge_text_size.y) / 2.0f - 1.0f;
        const ImVec2 max(left + badge_text_size.x + 2.0f * badge_pad_x, top + badge_text_size.y + 2.0f * badge_pad_y);
        draw_list->AddRectFilled(ImVec2(left, top), max, ThemeColorU32(kThemeAccent), 4.0f);
        draw_list->AddText(font, badge_size, ImVec2(left + badge_pad_x, top + badge_pad_y),
                           ThemeColorU32(kThemeTextOnAccent), model.badge_text.c_str());
        out.badge = TextRectOf(left, top, max.x, max.y);
    }

    const float y2 = y + title_height + line_gap;
    const std::string second = FitTextToWidth(model.second_line, font, second_size, std::max(width, 0.0f));
    draw_list->AddText(font, second_size, ImVec2(x, y2), ThemeColorU32(kThemeSecondaryText), second.c_str());
    out.second_line = TextRectOf(x, y2, x + RowTextWidth(font, second_size, second), y2 + second_size);

    // With neither facts nor upload state there is no third line, and its rectangles stay undrawn.
    if (!model.facts_shown && !model.upload_shown) return out;
    const float y3 = y2 + second_size + line_gap;
    const float clip_right = x + std::max(facts_clip_width, 0.0f);
    // Intersected with the clip rectangle already in force, so the line also stays inside the
    // scrolled list. The pop at the end must be reached: a return in between would leave the clip
    // on the window's stack.
    draw_list->PushClipRect(ImVec2(x, y3), ImVec2(clip_right, y3 + facts_size + 2.0f), true);
    RunLine line{draw_list, font, facts_size, y3, clip_right, x};
    const uint32_t muted = ThemeColorU32(kThemeDimText);
    if (model.facts_shown) {
        const float radius = 0.36f * facts_size;
        draw_list->AddCircleFilled(ImVec2(x + radius, y3 + facts_size / 2.0f), radius, model.dot_colour, 16);
        // The dot is drawn outside RunLine, so the clip may cut it where a run would be dropped
        // whole; its hover area is cut at the same edge.
        TooltipOver(model.dot_tooltip, x, y3, std::min(x + 2.0f * radius, clip_right), y3 + facts_size);
        out.dot = TextRectOf(x, y3, x + 2.0f * radius, y3 + facts_size);
        line.x = x + 2.0f * radius + gap;
        const std::string_view separator(kSummarySeparator);
        out.first_fact = line.Run({}, model.first_fact, muted, model.first_fact_tooltip);
        out.second_fact = line.Run(separator, model.second_fact, muted, model.second_fact_tooltip);
        if (model.third_fact_shown) out.third_fact = line.Run(separator, model.third_fact, muted, model.dot_tooltip);
        // When the first fact did not fit, both ends fall where it would have begun, and the facts
        // rectangle has no width.
        const float facts_left = out.first_fact.drawn ? out.first_fact.min_x : x + 2.0f * radius + gap;
        out.facts = TextRectOf(facts_left, y3, line.x, y3 + facts_size);
    }
    if (model.upload_shown) {
        // A plain gap, not a separator, sets the upload state apart. If a fact has already closed
        // the line, Run leaves the upload state out as well.
        if (model.facts_shown) line.x += gap;
        out.upload = line.Run({}, model.upload_text, model.upload_colour, model.upload_tooltip);
    }
    draw_list->PopClipRect();
    return out;
}

std::string RowLengthText(int32_t frame_count, bool missing) {
    // A missing file wins over a known count: 240 frames with `missing` set still reads "File
    // missing".
    if (missing) return "File missing";
    return frame_count > 0 ? CountOf(frame_count, "frame") : std::string("Unknown length");
}

std::string RowSecondLineText(std::string_view leading, int32_t frame_count, std::string_view trailing, bool missing) {
    std::string text(leading);
    // The length part is never empty, so each separator depends only on the outer part beside it.
    // "v003", 48 and "EXR" give three parts; with both outer parts empty the length stands alone.
    if (!text.empty()) text += kSummarySeparator;
    text += RowLengthText(frame_count, missing);
    if (!trailing.empty()) {
        text += kSummarySeparator;
        text += trailing;
    }
    return text;
}

std::string FileExtensionLabel(std::string_view path) {
    const size_t name_start = path.find_last_of("/\\");
    const std::string_view name = name_start == std::string_view::npos ? path : path.substr(name_start + 1);
    // The dot is looked for in the file name only, so "/shots.v2/plate" has no extension, and
    // "plate.0001.exr" gives "EXR" from its last dot.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        // The cast is needed because isalnum and toupper are undefined for negative char values,
        // which bytes outside ASCII can be.
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return extension;
}

std::string ShotTitleOf(const PlaylistItem& row) {
    if (!row.display_name.empty()) return row.display_name;
    // Accepts both kinds of slash. A path without one is returned whole.
    const size_t name_start = row.path.find_last_of("/\\");
    return name_start == std::string::npos ? row.path : row.path.substr(name_start + 1);
}

namespace {

// Sets the dot for every row the fit knows, then fills the facts for one of three cases: streamed,
// not measured, or measured. Streamed is tested first, so a streamed clip that was not measured
// still reads as streamed. Only the measured case can show a third fact.
void FillRamFacts(PlaylistRowFacts& model, const PlaylistItem& row, const RowRamFitFacts& fit, uint64_t available) {
    model.facts_shown = fit.valid;
    if (!fit.valid) return;
    const int32_t count = row.duration;
    const int32_t kind = RowRamState(fit.measured, fit.streamed, fit.weight, available, fit.frames_held, count);
    model.dot_colour = RowRamStateColor(kind);
    model.dot_tooltip = RowRamStateLegend(kind);
    if (fit.streamed) {
        model.first_fact = "streamed";
        model.second_fact = "read from disk";
        model.first_fact_tooltip =
            "Longer than 120 s: played from disk, not held in RAM,\nand left out of the playlist's RAM fit.";
        return;
    }
    if (!fit.measured) {
        model.first_fact = "?";
        model.second_fact = "not measured yet";
        model.first_fact_tooltip =
            "Not measured: this clip could not be opened for its size,\nso no tier has been chosen for it.";
        model.second_fact_tooltip =
            "Not measured: its weight is unknown and is missing from\nthe Smart RAM-Fit total below.";
        return;
    }
    model.first_fact = ProxyTierText(fit.tier);
    model.first_fact_tooltip =
        fit.smart ? "Smart RAM-Fit chose this tier so the whole playlist fits RAM."
                  : "You fixed this tier. Smart RAM-Fit never changes it, but still counts its weight.";
    model.second_fact = ByteSizeText(fit.weight);
    if (count > 0) {
        // Widened to 64 bits before the multiplication, which would overflow 32 bits above about
        // 21 million frames. The division cuts downwards, so 50 of 120 gives 41 and 119 of 120
        // gives 99; 100 appears only when the whole count is held, and larger values are capped
        // there.
        const int64_t share = std::min<int64_t>(int64_t{fit.frames_held} * 100 / count, 100);
        model.third_fact = std::to_string(share) + "% in RAM";
        model.third_fact_shown = true;
    }
}

void FillUpload(PlaylistRowFacts& model, const PlaylistItem& row) {
    model.upload_shown = true;
    const int32_t group = RowPillThemeGroup(ActiveThemeId());
    // Ready is tested before in progress, so a row with both flags set reads as ready. Only this
    // state carries a tooltip.
    if (row.upload_ready) {
        model.upload_text = "R2: Ready";
        model.upload_tooltip = "Pre-signed URL: " + row.upload_url;
        model.upload_colour = StatusPillColor(false, 8, group);
    } else if (row.upload_in_progress) {
        model.upload_text = "R2: Uploading...";
        model.upload_colour = StatusPillColor(false, 9, group);
    } else {
        model.upload_text = "R2: Pending...";
        model.upload_colour = StatusPillColor(false, 10, group);
    }
}

}  // namespace

PlaylistRowFacts BuildPlaylistRowFacts(const PlaylistItem& row, bool playing, const RowRamFitFacts& fit,
                                       const PlaylistRowTextContext& context) {
    PlaylistRowFacts model;
    model.scale = context.scale;
    model.small_font = context.small_font;
    model.title = ShotTitleOf(row);
    model.playing = playing;
    // Filled in for every row; the drawing looks at `playing` before it uses it.
    model.badge_text = "PLAYING";
    model.second_line =
        RowSecondLineText(row.version_label, row.duration, FileExtensionLabel(row.path), row.media_missing);
    FillRamFacts(model, row, fit, context.available_bytes);
    if (context.uploads_shown) FillUpload(model, row);
    return model;
}
