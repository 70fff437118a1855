/*
 * Paints the band with ImGui from a prepared input and turns the mouse on it into an edit
 * position. DrawEditBandFor builds that input from the context, the kept state and the current
 * edit model, DrawEditBand lays it out, draws it and reads its button, and the result then goes
 * out as a snapshot and on to ApplyEditBandResult. Paint order decides what lies on top: the
 * texts, the fill, the segments, then the playhead.
 */
#include "ui/timeline/edit_band.h"

#include <cfloat>
#include <chrono>

#include <imgui.h>

#include "playback/edit/current_edit_model.h"
#include "playback/edit/edit_band_snapshot.h"
#include "playlist/frame_rate_text.h"
#include "ui/theme_colour_lookup.h"

namespace {

// An index marked packed goes through ThemeColorU32, one marked style through ThemeStyleColorU32
// with an alpha, so a changed index has to stay with its own lookup.
constexpr int kBandFillColour = 2;         // packed
constexpr int kTextColour = 7;             // packed
constexpr int kSecondaryTextColour = 8;    // packed
constexpr int kCurrentSegmentColour = 11;  // style
constexpr int kSegmentColour = 91;         // style
constexpr float kDimmedAlpha = 0.6f;

// Only differences between two of these times mean anything; the steady clock does not jump when
// the system time is set.
double SteadySeconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void DrawTexts(ImDrawList* draw_list, ImFont* font, float font_size, const EditBandInput& input,
               const EditBandGeometry& geometry) {
    if (!geometry.texts_shown) return;
    draw_list->AddText(font, font_size, ImVec2(geometry.right_text_x, geometry.right_text_y),
                       ThemeColorU32(kSecondaryTextColour), input.right_text.c_str());
    const EditBandRect& clip = geometry.left_text_clip;
    const ImVec4 clip_rect(clip.x0, clip.y0, clip.x1, clip.y1);
    // A wrap width of 0 keeps the text on one line, and the clip rectangle cuts what runs past its
    // edge.
    draw_list->AddText(font, font_size, ImVec2(geometry.left_text_x, geometry.left_text_y), ThemeColorU32(kTextColour),
                       input.left_text.c_str(), nullptr, 0.0f, &clip_rect);
}

void DrawSegments(ImDrawList* draw_list, ImFont* font, const EditBandGeometry& geometry) {
    const EditBandRect& band = geometry.band;
    for (const EditBandSegmentShape& segment : geometry.segments) {
        // Current wins over dimmed: a segment that is both gets the current colour at full alpha.
        const ImU32 fill = segment.current ? ThemeStyleColorU32(kCurrentSegmentColour, 1.0f)
                                           : ThemeStyleColorU32(kSegmentColour, segment.dimmed ? kDimmedAlpha : 1.0f);
        draw_list->AddRectFilled(ImVec2(segment.x0, band.y0), ImVec2(segment.x1, band.y1), fill);
        if (!segment.labelled) continue;
        const ImU32 colour = ThemeColorU32(segment.current ? kTextColour : kSecondaryTextColour);
        draw_list->AddText(font, geometry.label_size, ImVec2(segment.label_x, segment.label_y), colour,
                           segment.label.c_str());
    }
}

}  // namespace

EditBandResult DrawEditBand(const EditBandInput& input) {
    ImFont* font = ImGui::GetFont();
    const float font_size = ImGui::GetFontSize();
    // Measures on one unwrapped line with the font that later draws the text, so the layout's
    // widths match what appears.
    const RulerTextMeasure measure = [font](const std::string& text, float size) {
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
        return RulerTextSize{extent.x, extent.y};
    };
    const EditBandGeometry geometry = LayOutEditBand(input, font_size, measure, CompactNumberText);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    DrawTexts(draw_list, font, font_size, input, geometry);

    EditBandResult result;
    result.rect = geometry.band;
    // The rectangle is already set, so the caller gets it even when there is no band; labels,
    // pressed and released keep their defaults and no button is submitted.
    if (!geometry.drawable) return result;
    const EditBandRect& band = geometry.band;
    draw_list->AddRectFilled(ImVec2(band.x0, band.y0), ImVec2(band.x1, band.y1), ThemeColorU32(kBandFillColour),
                             geometry.rounding);
    DrawSegments(draw_list, font, geometry);
    result.labels = geometry.labels;
    if (geometry.playhead_shown) {
        draw_list->AddLine(ImVec2(geometry.playhead_x, geometry.playhead_y0),
                           ImVec2(geometry.playhead_x, geometry.playhead_y1), ThemeColorU32(kTextColour),
                           geometry.playhead_thickness);
    }

    // The button must not move the caller's layout: the cursor goes back.
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(band.x0, band.y0));
    // ImGui asserts on a button with a zero side, so a drawable band needs a width and a height.
    // The three queries below speak of the last submitted item and must stay directly after it.
    ImGui::InvisibleButton("##edit_band", ImVec2(band.x1 - band.x0, band.y1 - band.y0));
    result.pressed = ImGui::IsItemActive();
    result.released = ImGui::IsItemDeactivated();
    const bool hovered = ImGui::IsItemHovered();
    ImGui::SetCursorScreenPos(cursor);

    if (input.compact && hovered && !result.pressed) {
        ImGui::SetTooltip("%s  (%s)", input.left_text.c_str(), input.right_text.c_str());
    }
    if (!result.pressed && !result.released) return result;
    // A held button stays active when the mouse leaves it, so the x passed here can lie outside
    // the band. The frame of the release fills in the position too, which gives the seek its final
    // place.
    result.position = EditPositionAtX(ImGui::GetIO().MousePos.x, band.x0, band.x1 - band.x0, input.model->total);
    return result;
}

EditBandResult DrawEditBandFor(const EditBandContext& context, EditBandKeptState& kept, const EditBandRect& rect,
                               bool compact) {
    const EditTimeline& model = CurrentEditTimeline();
    const EditBandInput input = PrepareEditBand(context, kept, model, rect, compact);
    const EditBandResult result = DrawEditBand(input);

    // Published before the result is applied, so the snapshot tells what this frame drew and not
    // the state after a seek.
    EditBandSnapshot snapshot;
    snapshot.interface_frame = ImGui::GetFrameCount();
    snapshot.rect = result.rect;
    snapshot.segments = static_cast<int32_t>(kept.segments.Segments().size());
    snapshot.rebuilds = kept.segments.Recomputations();
    snapshot.labels = result.labels;
    snapshot.compact = compact;
    snapshot.left_text = input.left_text;
    PublishEditBandSnapshot(snapshot);

    ApplyEditBandResult(context, kept, model, result, SteadySeconds());
    return result;
}
