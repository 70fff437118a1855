/*
 * Measures the footer's texts to choose one or two text lines, then paints the rule, the decision
 * bar, the counts and the RAM-fit parts at absolute positions worked out from the cursor. Bar
 * segments are invisible buttons, while the texts are plain draw-list output whose hover is tested
 * by rectangle. The line count must be known first, because both the height and the place of the
 * RAM-fit text follow from it. At the end the cursor returns to the start and a single Dummy
 * reserves the whole box, so the height formula has to agree with the offsets used while painting.
 */
#include "ui/media_panel/playlist_footer.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <imgui.h>

#include "media/cache/ram_fit_texts.h"
#include "ui/media_panel/text_fit.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/style_scale.h"

namespace {

// These are slot numbers for the theme colour lookup, resolved at draw time so that a theme change
// shows in the next frame drawn.
constexpr int kSlotBorder = 6;
constexpr int kSlotTextMuted = 9;
// The figures take the decision colours, which read on the panel in every
// theme (the row surfaces' slots are backgrounds: dark on dark as text).
constexpr int kSlotRamFitOver = 377;
constexpr int kSlotRamFitOk = 381;
constexpr int kSlotRamFitUnmeasured = kSlotTextMuted;
// Not approved and approved share their slots with the over and fitting RAM figures above, so a
// changed number needs changing in both places to keep them alike.
constexpr int kSlotNotApprovedFill = 377;
constexpr int kSlotPendingFill = 379;
constexpr int kSlotApprovedFill = 381;

// Measures at an explicit pixel size, not the current font size, and with no wrapping, so the
// result matches text painted through the draw list at that size.
float FooterTextWidth(float size, const std::string& text) {
    return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
}

SessionUiRect RectOf(ImVec2 min, ImVec2 max) { return DrawnUiRect(min.x, min.y, max.x, max.y); }

// Draw-list text is no ImGui item, so IsItemHovered cannot be used for it. The window test keeps a
// tooltip from showing when another window covers the text.
bool MouseOver(ImVec2 min, ImVec2 max) { return ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(min, max); }

// One slice of the decision bar. The member pointer names the output field that receives the
// slice's rectangle, so one loop can fill three different fields.
struct Segment {
    const char* id;
    const char* name;
    int fill_slot;
    int32_t count;
    SessionUiRect PlaylistFooterOutput::*rect;
};

void DrawDecisionBar(const PlaylistFooterModel& model, ImVec2 top_left, float width, float s,
                     PlaylistFooterOutput& out) {
    const float height = ScaledPixels(8.0f, s);
    const float gap = ScaledPixels(2.0f, s);
    out.bar = RectOf(top_left, ImVec2(top_left.x + width, top_left.y + height));
    const DecisionBarWidths widths = SplitDecisionBarWidths(model.counts, width, gap);
    // The index pairs each entry with widths[i], so this order has to stay in step with the order
    // SplitDecisionBarWidths returns.
    const std::array<Segment, 3> segments{{
        {"##PlaylistBarPending", "Pending Shots", kSlotPendingFill, model.counts.pending,
         &PlaylistFooterOutput::pending},
        {"##PlaylistBarApproved", "Approved Shots", kSlotApprovedFill, model.counts.approved,
         &PlaylistFooterOutput::approved},
        {"##PlaylistBarNotApproved", "Not Approved Shots", kSlotNotApprovedFill, model.counts.not_approved,
         &PlaylistFooterOutput::not_approved},
    }};
    // Negative counts add nothing to the total. With 3 pending, 8 approved and 1 not approved the
    // total is 12, and the pending tooltip reads 3 (25%).
    const double total =
        std::max(0, model.counts.pending) + std::max(0, model.counts.approved) + std::max(0, model.counts.not_approved);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    float x = top_left.x;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        // Written as a negated comparison so that a NaN width is skipped too. A skipped slice
        // keeps its default rectangle and moves x by nothing, so no gap is left for it.
        if (!(widths[i] > 0.0f)) continue;
        const ImVec2 min(x, top_left.y);
        const ImVec2 max(x + widths[i], top_left.y + height);
        draw_list->AddRectFilled(min, max, ThemeColorU32(segment.fill_slot), ScaledPixels(4.0f, s));
        ImGui::SetCursorScreenPos(min);
        // ImGui does not accept a zero-sized button, and a sliver under one pixel would be hard to
        // hover, hence the floor of 1.
        ImGui::InvisibleButton(segment.id, ImVec2(std::max(widths[i], 1.0f), height));
        if (ImGui::IsItemHovered()) {
            const double percent = total < 1.0 ? 0.0 : segment.count * 100.0 / total;
            ImGui::SetTooltip("%s\n%d (%.0f%%)", segment.name, segment.count, percent);
        }
        out.*segment.rect = RectOf(min, max);
        x = max.x + gap;
    }
}

}  // namespace

std::string NotMeasuredText(int32_t unmeasured) {
    // Zero or less gives an empty string, which measures 0 wide and so drops out of the layout
    // sums. The two leading spaces in the text below are its separation from the RAM-fit text.
    if (unmeasured <= 0) return {};
    return "  +" + std::to_string(unmeasured) + " not measured";
}

int32_t PlaylistFooterLineCount(const PlaylistFooterModel& model, float width) {
    const float s = ScaleOrOne(model.scale);
    const float size = ScaledPixels(12.0f, s);
    const auto parts = RamFitNeedsText(model.needed_gb, model.available_gb);
    // At scale 1, with counts 150 wide, RAM-fit parts 120 wide and nothing unmeasured, this is 16
    // + 150 + 120 = 286: a width of 286 gives one line and 285 gives two.
    const float needed = ScaledPixels(16.0f, s) + FooterTextWidth(size, ReviewStatusCountsText(model.counts)) +
                         FooterTextWidth(size, parts[0] + parts[1] + parts[2]) +
                         FooterTextWidth(size, NotMeasuredText(model.unmeasured));
    return width >= needed ? 1 : 2;
}

float PlaylistFooterHeight(float scale, float text_size, int32_t lines) {
    const float s = ScaleOrOne(scale);
    const int32_t counted = std::max(lines, 1);
    // The 36 is 10 above the bar, 8 of bar, 8 down to the text and 10 below it. At scale 1 with
    // 12-pixel text, one line gives 36 + 12 = 48 and two give 36 + 24 + 4 = 64. A change here
    // needs the same change to the offsets in DrawPlaylistFooter.
    return ScaledPixels(20.0f + 8.0f + 8.0f, s) + static_cast<float>(counted) * text_size +
           (counted >= 2 ? ScaledPixels(4.0f, s) : 0.0f);
}

std::string PlaylistFooterRamTooltip(const PlaylistFooterModel& model) {
    char meaning[512];
    std::snprintf(meaning, sizeof(meaning),
                  "The RAM Limit less the margin background caching keeps free.\n"
                  "Smart items keep the tier the screen asks for, whatever the\n"
                  "budget: past it, fewer frames ahead, the rest read from disk;\n"
                  "items you fixed keep theirs.\n"
                  "Videos longer than %d s stream and are not counted.",
                  static_cast<int>(model.stream_limit_seconds));
    std::string text = RamFitVerdictText(model.over, model.needed_gb, model.available_gb) + "\n" + meaning;
    // The ceiling line appears only when the model carries a text for it.
    if (!model.ceiling_text.empty()) text += "\nProxy ceiling: " + model.ceiling_text;
    return text;
}

std::string PlaylistFooterNotMeasuredTooltip(int32_t unmeasured) {
    char text[512];
    std::snprintf(text, sizeof(text),
                  "%d clip(s) could not be opened for their size, so their weight\n"
                  "is missing from this total and the playlist is not reported as\n"
                  "fitting. Their rows show \"?\" where the tier and the weight go.",
                  static_cast<int>(unmeasured));
    return text;
}

// Has to run inside an ImGui window, since it uses that window's cursor, font and draw list.
PlaylistFooterOutput DrawPlaylistFooter(const PlaylistFooterModel& model, float width) {
    const float s = ScaleOrOne(model.scale);
    const float text_size = ScaledPixels(12.0f, s);
    PlaylistFooterOutput out;
    out.lines = PlaylistFooterLineCount(model, width);
    const float height = PlaylistFooterHeight(s, text_size, out.lines);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->AddLine(origin, ImVec2(origin.x + width, origin.y), ThemeColorU32(kSlotBorder),
                       std::max(1.0f, ScaledPixels(1.0f, s)));

    const float bar_top = origin.y + ScaledPixels(10.0f, s);
    DrawDecisionBar(model, ImVec2(origin.x, bar_top), width, s, out);

    // The counts, shortened to the width, at the left of the text row.
    const float row_y = bar_top + ScaledPixels(8.0f, s) + ScaledPixels(8.0f, s);
    ImFont* font = ImGui::GetFont();
    const std::string counts = ReviewStatusCountsText(model.counts);
    // The counts are cut to the full width, not to what the RAM-fit text leaves. They still do not
    // collide, because the single-line layout is chosen only when both fit beside each other.
    draw_list->AddText(font, text_size, ImVec2(origin.x, row_y), ThemeColorU32(kSlotTextMuted),
                       FitTextToWidth(counts, font, text_size, width).c_str());
    out.counts_text = RectOf(ImVec2(origin.x, row_y),
                             ImVec2(origin.x + std::min(width, FooterTextWidth(text_size, counts)), row_y + text_size));

    // The RAM-fit parts: right-aligned on the counts row, or from the left on a row of their own.
    const auto parts = RamFitNeedsText(model.needed_gb, model.available_gb);
    const std::string not_measured = NotMeasuredText(model.unmeasured);
    // Only the middle part takes the verdict colour; the parts around it stay muted.
    const std::array<uint32_t, 3> colours{ThemeColorU32(kSlotTextMuted),
                                          ThemeColorU32(model.over ? kSlotRamFitOver : kSlotRamFitOk),
                                          ThemeColorU32(kSlotTextMuted)};
    float ram_width = 0.0f;
    for (const std::string& part : parts) ram_width += FooterTextWidth(text_size, part);
    const float not_measured_width = FooterTextWidth(text_size, not_measured);
    // Right-aligns the RAM-fit parts and the not-measured part as one run. With the origin at 0, a
    // width of 400, parts of 120 and a not-measured text of 60, the run starts at 220 and the
    // not-measured text at 340.
    float x = origin.x + width - ram_width - not_measured_width;
    float ram_y = row_y;
    if (out.lines >= 2) {
        x = origin.x;
        ram_y = row_y + text_size + ScaledPixels(4.0f, s);
    }
    const ImVec2 ram_min(x, ram_y);
    // On a row too narrow for them the part that runs out is cut where no
    // figure is halved, with "…", and the parts after it are left out.
    const float right = origin.x + width;
    // The fitting helper passes string_views, while the font measure needs a null-terminated
    // string, so each piece is copied.
    const auto measure = [&](std::string_view text) { return FooterTextWidth(text_size, std::string(text)); };
    bool cut = false;
    for (size_t i = 0; i < parts.size() && !cut; ++i) {
        const std::string shown = FitValueWith(parts[i], right - x, measure).shown;
        draw_list->AddText(font, text_size, ImVec2(x, ram_y), colours[i], shown.c_str());
        x += FooterTextWidth(text_size, shown);
        // A shown text that differs from the full part means it was shortened, which ends the loop
        // and also suppresses the not-measured text below.
        cut = shown != parts[i];
    }
    // By now x stands at the end of what was drawn, so the hover area and the reported rectangle
    // cover the visible text and not the parts left out.
    const ImVec2 ram_max(x, ram_y + text_size);
    out.ram_fit_text = RectOf(ram_min, ram_max);
    if (MouseOver(ram_min, ram_max)) ImGui::SetTooltip("%s", PlaylistFooterRamTooltip(model).c_str());
    if (!not_measured.empty() && !cut) {
        draw_list->AddText(font, text_size, ImVec2(x, ram_y), ThemeColorU32(kSlotRamFitUnmeasured),
                           not_measured.c_str());
        const ImVec2 min(x, ram_y);
        const ImVec2 max(x + not_measured_width, ram_y + text_size);
        out.not_measured_text = RectOf(min, max);
        if (MouseOver(min, max)) ImGui::SetTooltip("%s", PlaylistFooterNotMeasuredTooltip(model.unmeasured).c_str());
    }

    out.box = RectOf(origin, ImVec2(origin.x + width, origin.y + height));
    // The bar's buttons moved the cursor, so it goes back to the origin before the Dummy claims
    // the full box for the surrounding layout.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, height));
    return out;
}
