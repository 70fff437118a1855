/*
 * Draws a row of three decision buttons and a button that moves on or finishes, and reports
 * presses and drawn rectangles through the output without touching the model.
 * DrawEssentialStatusRow measures first, choosing between a keys' hint and key caps inside the
 * buttons, and only then draws. The measuring and drawing helpers are pairs that use the same
 * paddings, font scales and key metrics, so a change to one side belongs in the other too. One
 * index runs through ids, labels, decisions, key labels and output rectangles alike.
 */
#include "ui/essential/essential_status_row.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/essential/flat_button.h"
#include "ui/media_panel/status_badges.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/key_cap.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/style_scale.h"

namespace {

// Both tables are read with the index that also reads kStatusRowDecisions and the model's key
// labels, so reordering one means reordering them all.
constexpr std::array<const char*, 3> kSegmentIds{"##not_approved", "##pending", "##approved"};
constexpr std::array<const char*, 3> kSegmentLabels{"Not Approved", "Pending", "Approved"};

float RPx(float pixels, float s) { return ScaledPixels(pixels, s); }

// A decision other than 1 or 2 gets the pending count.
int32_t CountOf(const EssentialStatusRowModel& model, int32_t decision) {
    return decision == 1 ? model.approved_count : decision == 2 ? model.not_approved_count : model.pending_count;
}

// Scales only the alpha and keeps the colour channels: an opaque 255 becomes 114.75, rounded to
// 115.
uint32_t Dimmed(uint32_t colour, bool dim) {
    if (!dim) return colour;
    const uint32_t alpha = (colour >> IM_COL32_A_SHIFT) & 0xFF;
    return (colour & ~IM_COL32_A_MASK) | (static_cast<uint32_t>(std::lround(alpha * 0.45f)) << IM_COL32_A_SHIFT);
}

// The key's cap a decision button carries where the hint finds no room: its
// width with the gap after it, 0 for none.
struct SegmentKey {
    KeyCapMetrics cap;
    bool shown = false;

    // Zero for an unbound key too, so such a button keeps its plain width even while the others
    // carry caps.
    float Width(const std::string& key, float s) const {
        return shown && !key.empty() ? KeyCapWidth(key, cap) + RPx(6, s) : 0.0f;
    }
};

// Adds up what DrawSegment lays out from left to right. At scale 1 the fixed parts are 12 + 14 + 8
// before the label, 10 before the count and 12 after it: 56 pixels plus label, count and any key
// cap. The texts are measured at 0.95 because they are drawn at 0.95.
float SegmentWidth(size_t i, const EssentialStatusRowModel& model, float s, const SegmentKey& key) {
    const float pad = RPx(12, s), r = RPx(7, s), e = RPx(8, s);
    PushFontScaled(nullptr, 0.95f);
    const float label = ImGui::CalcTextSize(kSegmentLabels[i]).x;
    const float count = ImGui::CalcTextSize(std::to_string(CountOf(model, kStatusRowDecisions[i])).c_str()).x;
    PopFontScaled();
    return std::round(RPx(10, s) + (2.0f * r + pad + e + label) + count + pad + key.Width(model.key_labels[i], s));
}

ItemRect ItemRectOf(const SessionUiRect& rect) { return {rect.x0, rect.y0, rect.x1, rect.y1, rect.drawn}; }

void SegmentTooltip(size_t i, const EssentialStatusRowModel& model, float s, EssentialStatusRowOutput& out) {
    // The question is about the last item submitted, so this has to run straight after the
    // segment's button. Disabled items are let through because the button is disabled just when
    // the first message below is needed.
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    if (!model.shot_on_screen) {
        SetTooltipInMainViewport("No shot of the playlist on screen");
        return;
    }
    const bool lit = model.decision == kStatusRowDecisions[i];
    ImGui::BeginTooltip();
    ImGui::Text(lit ? "This shot is %s" : "Mark this shot %s", kSegmentLabels[i]);
    if (!model.key_labels[i].empty())
        out.tooltip_key_cap =
            ItemRectOf(TooltipLineWithKeyCap("Key", model.key_labels[i], "marks it and moves to the next shot", s));
    ImGui::EndTooltip();
}

// The keys' hint as the sentence says it, each bound key in its cap.
struct HintPieces {
    KeyCapMetrics cap;

    float TextWidth(const char* text) const {
        return ImGui::GetFont()->CalcTextSizeA(cap.font_size, FLT_MAX, 0.0f, text).x;
    }
    float KeyWidth(const std::string& key) const { return key.empty() ? TextWidth("Unbound") : KeyCapWidth(key, cap); }
    // Must equal the distance DrawKeysHint advances, since the caller decides from this width
    // whether the hint fits and reports it as the hint's rectangle.
    float Width(const std::array<std::string, 3>& keys) const {
        float width = TextWidth(kDecideWords) + 2.0f * TextWidth(" / ");
        for (const std::string& key : keys) width += KeyWidth(key);
        return width;
    }
    static constexpr const char* kDecideWords = " decide and move to the next shot";
};

// `at` is the caller's position by copy and serves as the pen: each piece is drawn there and moves
// it on by its own measured width.
void DrawKeysHint(ImDrawList* list, ImVec2 at, const HintPieces& pieces, const EssentialStatusRowModel& model,
                  EssentialStatusRowOutput& out) {
    const uint32_t ink = ThemeColorU32(kThemeDimText);
    const auto text = [&](const char* words) {
        list->AddText(ImGui::GetFont(), pieces.cap.font_size, at, ink, words);
        at.x += pieces.TextWidth(words);
    };
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) text(" / ");
        const std::string& key = model.key_labels[i];
        if (key.empty()) {
            text("Unbound");
            continue;
        }
        // Caps are recorded by key index; an unbound key leaves its entry as the output's reset
        // made it.
        out.hint_caps[i] = ItemRectOf(DrawKeyCap(list, ImVec2(at.x + pieces.cap.pad, at.y), key, ink, pieces.cap));
        at.x += pieces.KeyWidth(key);
    }
    text(HintPieces::kDecideWords);
}

void DrawSegment(size_t i, float g, float y, float width, float h, const EssentialStatusRowModel& model, float s,
                 const SegmentKey& key, EssentialStatusRowOutput& out) {
    const int32_t kind = kStatusRowDecisions[i];
    const DecisionCaption caption = DecisionCaptionOf(kind);
    const bool lit = model.shot_on_screen && model.decision == kind;
    const bool dim = !model.shot_on_screen;
    ImGui::SetCursorScreenPos(ImVec2(g, y));
    ImGui::BeginDisabled(!model.shot_on_screen);
    const bool pressed = ImGui::InvisibleButton(kSegmentIds[i], ImVec2(width, h));
    ImGui::EndDisabled();
    const bool hovered = ImGui::IsItemHovered() && model.shot_on_screen;
    // Pressing the decision the shot already has reports nothing, so a reported decision is a
    // change.
    if (pressed && model.shot_on_screen && !lit) out.decision_clicked = kind;
    out.segments[i] = {g, y, g + width, y + h, true};
    SegmentTooltip(i, model, s, out);

    ImDrawList* list = ImGui::GetWindowDrawList();
    const float f = RPx(8, s), pad = RPx(12, s), r = RPx(7, s), e = RPx(8, s);
    const ImVec2 min(g, y), max(g + width, y + h);
    if (lit) {
        list->AddRectFilled(min, max, ThemeColorU32(caption.fill_slot), f);
    } else {
        list->AddRectFilled(min, max, Dimmed(ThemeColorU32(hovered ? kThemeFieldHovered : kThemeFieldBackground), dim),
                            f);
        list->AddRect(min, max, Dimmed(ThemeColorU32(4), dim), f, 0, std::max(s, 1.0f));
    }
    // The decision colours may give ink and fill alike: the ink on a lit
    // segment, and the icon on its dot, take the theme's contrast then.
    const uint32_t fill = ThemeColorU32(caption.fill_slot);
    const uint32_t ink = ReadableInkOn(fill, ThemeColorU32(caption.ink_slot));
    // A lit segment is filled with the decision's colour, where a dot of that colour would vanish.
    // Dot and icon therefore swap: ink dot with fill icon when lit, fill dot with ink icon
    // otherwise.
    const uint32_t dot_colour = lit ? ink : fill;
    const float key_width = key.Width(model.key_labels[i], s);
    if (key_width > 0.0f) {
        const float cap_y = std::round(y + (h - key.cap.font_size) / 2.0f);
        out.segment_caps[i] = ItemRectOf(DrawKeyCap(list, ImVec2(g + pad + key.cap.pad, cap_y), model.key_labels[i],
                                                    Dimmed(lit ? ink : ThemeColorU32(kThemeDimText), dim), key.cap));
        // The background and the recorded rectangle were fixed from the old `g`, so this moves
        // only the dot, label and count to the right of the cap.
        g += key_width;
    }
    const ImVec2 dot(g + pad + r, y + h / 2.0f);
    list->AddCircleFilled(dot, r, Dimmed(dot_colour, dim), 24);
    const float icon = std::round(1.3f * r);
    DrawStatusIcon(list, ImVec2(std::round(dot.x - icon / 2.0f), std::round(dot.y - icon / 2.0f)), icon,
                   Dimmed(lit ? fill : ink, dim), kind);
    PushFontScaled(nullptr, 0.95f);
    const float label_x = std::round(g + pad + 2.0f * r + e);
    const float text_y = std::round(y + (h - ImGui::GetFontSize()) / 2.0f);
    list->AddText(ImVec2(label_x, text_y), Dimmed(lit ? ink : ThemeColorU32(kThemeText), dim), kSegmentLabels[i]);
    const float count_x = std::round(label_x + ImGui::CalcTextSize(kSegmentLabels[i]).x + RPx(10, s));
    list->AddText(ImVec2(count_x, text_y), Dimmed(lit ? ink : ThemeColorU32(kThemeDimText), dim),
                  std::to_string(CountOf(model, kind)).c_str());
    PopFontScaled();
}

void DrawNextButton(float left, float y, float n, float h, const EssentialStatusRowModel& model, float s,
                    EssentialStatusRowOutput& out) {
    ImGui::SetCursorScreenPos(ImVec2(left, y));
    const char* label = model.all_decided ? "Finish Review" : "Next Shot \xE2\x86\x92";
    // With every shot decided the button finishes the review, so it stays enabled even without a
    // next shot.
    const bool enabled = model.all_decided || model.has_next;
    const bool pressed = DrawFlatButton("##next_shot", label, ImVec2(n, h), ThemeColorU32(kThemeAccentFill),
                                        ThemeColorU32(kThemeTextOnAccent), ThemeColorU32(kThemeTransparent), RPx(8, s),
                                        enabled, &out.next_shot);
    if (pressed && model.all_decided) out.finish_clicked = true;
    if (pressed && !model.all_decided) out.next_clicked = true;
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport("%s", model.all_decided ? "Every shot has a decision: finish the review"
                                       : model.has_next  ? "Put the next shot on screen"
                                                         : "The last shot: there is no next one");
}

}  // namespace

// Gives as plain text what DrawKeysHint draws with caps: labels "1", "" and "3" give "1 / Unbound
// / 3 decide and move to the next shot". HintPieces holds its own copy of the wording, so change
// both together.
std::string DecideKeysSentence(const std::array<std::string, 3>& labels) {
    std::string sentence;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) sentence += " / ";
        sentence += labels[i].empty() ? "Unbound" : labels[i];
    }
    return sentence + " decide and move to the next shot";
}

// Needs the last shot as well as no pending ones: with 5 rows, none pending and a next shot, the
// answer is false. An empty list is not decided either.
bool StatusRowAllDecided(bool shot_on_screen, int32_t rows, int32_t pending, bool has_next) {
    return shot_on_screen && rows > 0 && pending == 0 && !has_next;
}

void DrawEssentialStatusRow(EssentialStatusRowOutput& out, const EssentialStatusRowModel& model) {
    // Clears the previous frame's presses and rectangles, so a caller may reuse one output object.
    out = EssentialStatusRowOutput{};
    out.has_next = model.has_next;
    out.all_decided = model.all_decided;
    // Without a shot, or with a decision outside 0 to 2, the output says -1.
    out.current_decision = model.shot_on_screen && model.decision >= 0 && model.decision <= 2 ? model.decision : -1;
    const float s = ScaleOrOne(model.scale);
    ImGui::PushID("##essential_status_row");
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float avail = ImGui::GetContentRegionAvail().x;
    const float c = RPx(12, s), h = RPx(34, s), e = RPx(8, s);
    const float left = origin.x + c, right = origin.x + std::max(avail - c, c + 1.0f);
    out.row = {left, origin.y, right, origin.y + h, true};
    const char* next_label = model.all_decided ? "Finish Review" : "Next Shot \xE2\x86\x92";
    // Measured from the same label DrawNextButton chooses, with 16 scaled pixels on either side;
    // the two choices must agree.
    const float n = std::round(2.0f * RPx(16, s) + ImGui::CalcTextSize(next_label).x);
    PushFontScaled(nullptr, 0.92f);
    // The metrics keep the font size in force here, so the caps and hint are later drawn at the
    // size they were measured, in the buttons as well.
    const HintPieces pieces{KeyCapMetricsFor(ImGui::GetFontSize(), s)};
    const ImVec2 hint_size(pieces.Width(model.key_labels), ImGui::GetFontSize());
    PopFontScaled();
    // Where the hint finds no room beside the buttons, each button shows its
    // key in a cap: the keys are never told by a tooltip alone.
    SegmentKey key{pieces.cap};
    std::array<float, 3> widths{};
    float g = left, start = left, hint_left = left;
    // The first pass lays the buttons out without caps and stands if the hint fits or is empty.
    // Otherwise the second pass widens them for the caps, and `key.shown` stays true, which
    // suppresses the hint below.
    for (const bool keys_in_buttons : {false, true}) {
        key.shown = keys_in_buttons;
        float total = 2.0f * e;
        for (size_t i = 0; i < 3; ++i) total += widths[i] = SegmentWidth(i, model, s, key);
        g = left;
        // Centres the group, but holds it clear of the next button, and the left edge wins last.
        // With centre 500, total 400, right 800, n 100 and e 8, the wish is 300 and the limit 292,
        // so the group starts at 292.
        if (model.centre_x > 0.0f)
            g = std::max(std::min(std::round(model.centre_x - total / 2.0f), right - n - e - total), left);
        start = g;
        const float after = start + total + e;  // where the next button may start
        hint_left = model.centre_x > 0.0f ? left : after + RPx(8, s);
        // A centred group leaves the hint the space on its left; otherwise the hint stands between
        // the group and the next button. When that button is pushed up against the group, the
        // limit falls before `hint_left` and the hint cannot fit.
        const float limit = model.centre_x > 0.0f ? start - RPx(16, s) : std::max(right - n, after) - RPx(16, s);
        if (model.hint.empty() || hint_left + hint_size.x <= limit) break;
    }
    for (size_t i = 0; i < 3; ++i) {
        DrawSegment(i, g, origin.y, widths[i], h, model, s, key, out);
        g += widths[i] + e;
    }
    // In a row too narrow for everything, the next button runs past the right edge instead of
    // covering the last segment.
    const float next_left = std::max(right - n, g);
    DrawNextButton(next_left, origin.y, n, h, model, s, out);
    if (!model.hint.empty() && !key.shown) {
        PushFontScaled(nullptr, 0.92f);
        const float y = std::round(origin.y + (h - hint_size.y) / 2.0f);
        DrawKeysHint(ImGui::GetWindowDrawList(), ImVec2(hint_left, y), pieces, model, out);
        out.hint_shown = true;
        out.hint = {hint_left, y, hint_left + hint_size.x, y + hint_size.y, true};
        PopFontScaled();
    }
    // The pieces were placed by absolute position, so the cursor is set below the row and an item
    // of no height submitted there, for the layout to continue from the row's bottom.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + h));
    ImGui::Dummy(ImVec2(std::max(avail, 1.0f), 0.0f));
    ImGui::PopID();
}
