/*
 * Draws the Cache & Performance tab as a column of cards and reports what the user did with them.
 * Each call measures the current texts, picks a fold level from them, then draws the cards from
 * top to bottom. A ViewRun carries the model, the output, the scale and the width of the current
 * card through the drawing functions. The view's own controls leave the model alone: a click
 * becomes a pick, a toggle or a flag in the output for the caller to act on. Item rectangles are
 * read from ImGui's last item, so each capture has to follow its item directly.
 */
#include "ui/inspector/cache_inspector_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "media/decode/clip_records/decode_verdict_texts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"

namespace {

// ImGui takes the part after ## into the item's ID but does not show it. Code that measures or
// draws these labels itself has to cut that part off, which is why CalcTextSize is called with its
// hide flag and AddText gets FindRenderedTextEnd.
constexpr const char* kTierLabels[5] = {"1/1##ci_tier_0", "1/2##ci_tier_1", "1/4##ci_tier_2", "1/8##ci_tier_3",
                                        "Smart RAM-Fit##ci_tier_4"};
constexpr const char* kTierTooltip =
    "Per clip: this sets the tier of the clip on screen and is saved with the playlist.\n"
    "Smart RAM-Fit (the default) picks a size that fits the RAM budget for each clip.";
constexpr const char* kLimitTooltip =
    "The most RAM the player may use for its cache (Preferences > Cache & Performance > RAM Limit).\n"
    "Auto: as much as the computer can spare; the player still leaves the RAM other apps need free.";

// The script-facing rectangle of an item: empty while the window skips its
// items (folded away or clipped whole), so no click lands on what is not drawn.
CacheInspectorRect ItemRectOf(ImVec2 min, ImVec2 max) {
    if (ImGui::GetCurrentWindowRead()->SkipItems) return std::nullopt;
    return std::array<float, 4>{min.x, min.y, max.x, max.y};
}

template <std::size_t N>
void SetItemRect(std::array<CacheInspectorRect, N>& slots, std::size_t index, ImVec2 min, ImVec2 max) {
    // An index beyond the array is dropped, so a slot number too large for its table records
    // nothing instead of writing outside it.
    if (index < N) slots[index] = ItemRectOf(min, max);
}

template <std::size_t N>
void CaptureLastItemRect(std::array<CacheInspectorRect, N>& slots, std::size_t index) {
    // Reads whichever item ImGui handled last. A Dummy, a text or a group's end in between would
    // put the wrong rectangle in the slot.
    SetItemRect(slots, index, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
}

CacheInspectorRect LastItemRectOrNone() { return ItemRectOf(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()); }

// Holds references to the model and the output, so both must outlive it. DrawCacheInspectorView
// makes one for each call.
struct ViewRun {
    const CacheInspectorModel& model;
    CacheInspectorOutput& out;
    float s = 1.0f;
    // Set by BeginCiCard; Meters narrows it for a while so that StatsRow lays out within a third
    // of the card.
    float inner_width = 1.0f;  // of the card being drawn
    InspectorLayout layout;
};

// ImGui adds its own item spacing around the Dummy, so the distance seen is larger than the units
// asked for.
void Gap(const ViewRun& run, float units) { ImGui::Dummy(ImVec2(1.0f, std::round(units * run.s))); }

// Wraps at the position BeginCiCard pushed, because TextWrapped sets its own wrap position only
// when none is in force.
void CiText(int colour, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(colour));
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

// A card: a rounded, bordered box drawn behind its content once the content's
// height is known (the content goes on the front channel first).
// Each card has its own splitter, so content that splits the draw list itself
// (the embedded settings page's cards) can stand inside it.
struct CiCard {
    // The card's top left corner in screen coordinates, kept because the box is drawn after the
    // content has moved the cursor.
    ImVec2 at;
    float width = 0.0f;
    ImDrawListSplitter splitter;
};

// Opens the card and must be matched by EndCiCard with the same card in the same window, since the
// split channels, the group and the wrap position stay open in between.
void BeginCiCard(ViewRun& run, CiCard& card) {
    card.at = ImGui::GetCursorScreenPos();
    card.width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    card.splitter.Split(ImGui::GetWindowDrawList(), 2);
    card.splitter.SetCurrentChannel(ImGui::GetWindowDrawList(), 1);
    ImGui::SetCursorScreenPos(ImVec2(card.at.x + 22.0f * run.s, card.at.y + 20.0f * run.s));
    // The padding of 22 units on each side comes off the width: a 400 pixel card leaves 356 pixels
    // at scale 1 and 334 at scale 1.5.
    run.inner_width = std::max(card.width - 44.0f * run.s, 1.0f);
    ImGui::BeginGroup();
    // The wrap position is counted in window coordinates, hence GetCursorPosX and not the screen
    // position used above.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + run.inner_width);
}

void EndCiCard(ViewRun& run, CiCard& card, CacheInspectorRect& rect) {
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    // The group has just become the last item, so its rectangle gives the content's height; the 20
    // units repeat the top padding below it.
    const float bottom = ImGui::GetItemRectMax().y + 20.0f * run.s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Channel 0 is merged in front of channel 1 in drawing order, so the box ends up behind the
    // content although it is drawn later.
    card.splitter.SetCurrentChannel(draw, 0);
    const ImVec2 end(card.at.x + card.width, bottom);
    draw->AddRectFilled(card.at, end, ThemeColorU32(2), 12.0f * run.s);
    draw->AddRect(card.at, end, ThemeColorU32(5), 12.0f * run.s);
    card.splitter.Merge(draw);
    // The cursor returns to the corner and one Dummy claims the whole box. Without it the next
    // card would start below the content, inside this card's bottom padding.
    ImGui::SetCursorScreenPos(card.at);
    ImGui::Dummy(ImVec2(card.width, bottom - card.at.y));
    rect = ItemRectOf(card.at, end);
}

void CiTitle(const char* title, CacheInspectorRect& rect) {
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(7));
    ImGui::TextUnformatted(title);
    ImGui::PopStyleColor();
    rect = LastItemRectOrNone();
}

float HealthPillWidth(const ViewRun& run) {
    // Ten units of padding on each side of the word, capped at the card's width. It reads
    // inner_width, so it gives a useful result only after BeginCiCard.
    return std::min(ImGui::CalcTextSize(DecodeVerdictTitle(run.model.verdict)).x + 20.0f * run.s, run.inner_width);
}

void HealthPill(ViewRun& run) {
    const char* word = DecodeVerdictTitle(run.model.verdict);
    static constexpr int kPill[4] = {20, 24, 22, 24}, kWord[4] = {19, 45, 21, 9};
    // A verdict outside 0 to 2 uses the fourth, neutral slot. The same mapped number is reported
    // as the health, so the output stays within 0 to 3.
    const int v = run.model.verdict >= 0 && run.model.verdict < 3 ? run.model.verdict : 3;
    const ImVec2 text = ImGui::CalcTextSize(word);
    const ImVec2 size(HealthPillWidth(run), text.y + 4.0f * run.s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The button only provides a rectangle and a hover state; its click is ignored. The pill
    // itself is painted over its area.
    ImGui::InvisibleButton("##ci_health", size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ThemeColorU32(kPill[v]), size.y * 0.5f);
    draw->AddText(ImVec2(std::round(at.x + (size.x - text.x) * 0.5f), at.y + 2.0f * run.s), ThemeColorU32(kWord[v]),
                  word);
    CaptureLastItemRect(run.out.item_rects, kCiHealth);
    run.out.health = v;
    if (ImGui::IsItemHovered() && !run.model.verdict_sentence.empty())
        SetTooltipInMainViewport("%s", run.model.verdict_sentence.c_str());
}

// Too narrow for the segments: a combo of the five tiers.
void TierCombo(ViewRun& run, int chosen) {
    static constexpr const char* kItems[5] = {"Full Res (1/1)", "Half Res (1/2)", "Quarter Res (1/4)",
                                              "Eighth Res (1/8)", "Smart RAM-Fit"};
    run.out.tier_combo = true;
    ImGui::BeginDisabled(!run.model.row_valid);
    // The 60 units are the least width that MeasureCacheInspector gives as combo_width.
    ImGui::SetNextItemWidth(std::max(run.inner_width, 60.0f * run.s));
    // The preview needs a valid name even without a valid row, so it is clamped separately; chosen
    // may be -1, which marks no entry in the list.
    const int shown = std::clamp(run.model.tier_chosen, 0, 4);
    if (ImGui::BeginCombo("##ci_tier_combo", kItems[shown])) {
        // While the list is open its five items stand where the segments would.
        for (int i = 0; i < 5; ++i) {
            // Picking the entry that is already chosen is reported too, whereas TierControl's
            // segments drop such a click.
            if (ImGui::Selectable(kItems[i], i == chosen) && run.model.row_valid) run.out.tier_pick = i;
            CaptureLastItemRect(run.out.tier_segment_rects, static_cast<size_t>(i));
        }
        ImGui::EndCombo();
    }
    // A disabled item normally does not count as hovered. The flag lets the tooltip explain the
    // control even while it is greyed out.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) SetTooltipInMainViewport("%s", kTierTooltip);
    ImGui::EndDisabled();
    CaptureLastItemRect(run.out.item_rects, kCiTier);
}

// The five tier segments across the card, each as wide as its share of the
// labels' widths, so "Smart RAM-Fit" is never cut.
void TierControl(ViewRun& run) {
    const bool valid = run.model.row_valid;
    // -1 highlights no segment: there is no valid row, or its tier lies above 4.
    const int chosen = valid && run.model.tier_chosen <= 4 ? run.model.tier_chosen : -1;
    float widths[5], labels = 0.0f;
    // Stores each label's width and adds it to the sum in one expression.
    for (int i = 0; i < 5; ++i) labels += widths[i] = ImGui::CalcTextSize(kTierLabels[i], nullptr, true).x;
    if (run.layout.tier_combo) {
        TierCombo(run, chosen);
        return;
    }
    // Spare width is shared equally: labels of 256 pixels in a 356 pixel card get 20 each. When
    // the labels are wider than the card the padding is 0, and the scaling below shrinks the
    // segments in proportion.
    const float padding = std::max((run.inner_width - labels) / 5.0f, 0.0f);
    float total = 0.0f;
    for (float& w : widths) total += w += padding;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = run.inner_width, height = std::round(36.0f * run.s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(3), std::round(7.0f * run.s));
    ImGui::BeginDisabled(!valid);
    float x = at.x;
    for (int i = 0; i < 5; ++i) {
        // Scaling by the total makes the five segments fill the width exactly. Equal fifths stand
        // in when nothing could be measured, which also avoids a division by zero.
        const float w = total > 0.0f ? width * widths[i] / total : width * 0.2f;
        // Each segment is placed by hand, as ImGui would otherwise put the next button on a new
        // line.
        ImGui::SetCursorScreenPos(ImVec2(x, at.y));
        const bool clicked = ImGui::InvisibleButton(kTierLabels[i], ImVec2(std::max(w, 1.0f), height));
        const ImVec2 a(x, at.y), b(x + w, at.y + height);
        if (i == chosen) draw->AddRectFilled(a, b, ThemeColorU32(11), std::round(7.0f * run.s));
        else if (ImGui::IsItemHovered())
            draw->AddRectFilled(a, b, ThemeColorU32(91), std::round(7.0f * run.s));
        const ImVec2 text = ImGui::CalcTextSize(kTierLabels[i], nullptr, true);
        draw->AddText(ImVec2(std::round(x + (w - text.x) * 0.5f), std::round(at.y + (height - text.y) * 0.5f)),
                      ThemeColorU32(i == chosen ? 13 : 8), kTierLabels[i], ImGui::FindRenderedTextEnd(kTierLabels[i]));
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) SetTooltipInMainViewport("%s", kTierTooltip);
        SetItemRect(run.out.tier_segment_rects, static_cast<size_t>(i), a, b);
        // A click on the tier already chosen is no change and is not reported.
        if (clicked && valid && i != chosen) run.out.tier_pick = i;
        x += w;
    }
    ImGui::EndDisabled();
    SetItemRect(run.out.item_rects, kCiTier, at, ImVec2(at.x + width, at.y + height));
    // Moves back to the start and claims the control as one item, so what follows begins below it
    // whatever position the last segment left.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(width, height));
}

// One statistics row: its label, its value (coloured by the row's status), a
// bar of the share used and the line under it.
struct StatsRowRecord {
    // DecodeRows and MeterRecords fill this struct by position, so the order of the fields must
    // stay. The label is only pointed at, and its text has to live until the row is drawn.
    const char* label = "";
    std::string value;
    std::string under;
    std::string tooltip;  // shown while hovered when not empty
    int32_t status = 0;   // 0 none, 1 worth a look, 2 a warning
    // May exceed 1 when more is used than the limit allows; StatsRow clamps it for the bar.
    float fill = 0.0f;
    int bar_colour = 5;
    bool value_under = false;  // the value on a row of its own even when it would fit
};

// A status other than 0 or 2 takes the colour of 1.
int StatsValueColour(int32_t status) { return status == 2 ? 45 : status != 0 ? 7 : 9; }

// Draws the row as one group and keeps its rectangle in the row's item slot.
void StatsRow(ViewRun& run, int item, const StatsRowRecord& row) {
    // The group turns label, value, bar and lower line into one item, so a single rectangle and a
    // single hover test cover the whole row.
    ImGui::BeginGroup();
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(8));
    ImGui::TextUnformatted(row.label);
    ImGui::PopStyleColor();
    const float label_width = ImGui::CalcTextSize(row.label).x, value_width = ImGui::CalcTextSize(row.value.c_str()).x;
    // The value joins the label's line only when more than 12 units stay between them. With 300
    // pixels, a label of 150 and a value of 100, the gap is 50 and the value starts at 200.
    // SameLine counts from the group's left edge, so this also holds for meters standing side by
    // side.
    if (!row.value_under && run.inner_width - label_width - value_width > 12.0f * run.s) {
        ImGui::SameLine(run.inner_width - value_width);
    } else {
        // On its own row the value is still aligned right; one wider than the card starts at the
        // left edge instead of before it.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(run.inner_width - value_width, 0.0f));
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(StatsValueColour(row.status)));
    ImGui::TextUnformatted(row.value.c_str());
    ImGui::PopStyleColor();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = run.inner_width, height = std::round(8.0f * run.s);
    // Reserves the bar's place in the layout; the two rectangles below are painted into it.
    ImGui::Dummy(ImVec2(width, height));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(5), height * 0.5f);
    // Use beyond the limit shows as a full bar and does not run out of the card.
    const float share = std::clamp(row.fill, 0.0f, 1.0f);
    if (share > 0.0f)
        draw->AddRectFilled(at, ImVec2(at.x + width * share, at.y + height), ThemeColorU32(row.bar_colour),
                            height * 0.5f);
    if (!row.under.empty()) CiText(9, row.under);
    ImGui::EndGroup();
    // Has to come after EndGroup, when the last item is the whole row and no longer its lower
    // line.
    CaptureLastItemRect(run.out.item_rects, static_cast<size_t>(item));
    if (!row.tooltip.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.tooltip.c_str());
}

// A wrapped text in `colour` that keeps at least the height of `sample`, so a
// line that comes and goes does not move what is under it.
void CiTextKeeping(const ViewRun& run, int colour, const std::string& text, const char* sample) {
    const float width = run.inner_width;
    // The sample is wrapped at the card's width, so a narrow card where it needs more lines
    // reserves more height.
    const float wanted = ImGui::CalcTextSize(sample, nullptr, false, width).y;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    if (!text.empty()) CiText(colour, text);
    // The cursor already stands one item spacing below the text, so that spacing is taken off to
    // get the height of the text alone.
    const float used = text.empty() ? 0.0f : ImGui::GetCursorScreenPos().y - at.y - ImGui::GetStyle().ItemSpacing.y;
    // Fills up what the text leaves of the sample's height. A text taller than the sample is not
    // cut; the block grows.
    if (used < wanted) ImGui::Dummy(ImVec2(1.0f, wanted - std::max(used, 0.0f)));
    ImGui::EndGroup();
}

// The same colours as the pill's words and the decode bars use for 0, 1 and 2; other kinds get the
// neutral one.
int NoticeColour(int32_t kind) { return kind == 0 ? 19 : kind == 1 ? 45 : kind == 2 ? 21 : 9; }

void DecodeRows(ViewRun& run) {
    static constexpr int kBar[4] = {19, 45, 21, 9};
    // There are item slots for two rows, so further ones are not drawn.
    for (size_t i = 0; i < run.model.decode_rows.size() && i < 2; ++i) {
        const CacheInspectorDecodeRow& row = run.model.decode_rows[i];
        if (i > 0) Gap(run, 6.0f);
        const int level = row.level >= 0 && row.level < 3 ? row.level : 3;
        // The status is 2 for level 2 and 1 for the rest, never 0, so a decode value stands out
        // more than a meter's. The pill_under style flag is not involved here: the value's own row
        // comes from the layout's values_under.
        StatsRow(run, i == 0 ? kCiDecodeA : kCiDecodeB,
                 {row.label.c_str(), row.value, "", row.tooltip, level == 2 ? 2 : 1, row.fraction, kBar[level],
                  run.layout.values_under});
    }
}

// The last notice of each of the two lines, the first line about the tier in
// force, the second about its last change.
void Notices(ViewRun& run) {
    const CacheInspectorModel& m = run.model;
    std::string lines[2];
    int kinds[2] = {3, 3};
    // A later notice for the same line replaces the earlier one, text and kind together. A line
    // number other than 1 counts as the first line.
    for (const CacheInspectorNotice& notice : m.notices) {
        const int line = notice.line == 1 ? 1 : 0;
        lines[line] = notice.text;
        kinds[line] = notice.kind;
    }
    const bool keep[2] = {m.keep_notice_line0, m.keep_notice_line1};
    // With no text and no reserved line the whole block is skipped, gap included, and its item
    // slot keeps its initial value.
    if (lines[0].empty() && lines[1].empty() && !keep[0] && !keep[1]) return;
    static constexpr const char* kSamples[2] = {
        "Lowering the tier when too slow is Off (Preferences > Cache & Performance).",
        "Last: Decode too slow for 23.976 fps at 1/16: back to 1/16 (99999 s ago)"};
    Gap(run, 6.0f);
    ImGui::BeginGroup();
    bool drawn = false;
    for (int line = 0; line < 2; ++line) {
        if (lines[line].empty() && !keep[line]) continue;
        if (drawn) Gap(run, 6.0f);
        // A line that is not reserved passes an empty sample and so takes just the height of its
        // own text.
        CiTextKeeping(run, NoticeColour(kinds[line]), lines[line], keep[line] ? kSamples[line] : "");
        // Lines that only hold their space are not reported.
        if (!lines[line].empty()) run.out.notices.push_back(lines[line]);
        drawn = true;
    }
    ImGui::EndGroup();
    CaptureLastItemRect(run.out.item_rects, kCiNotices);
}

void CadenceLine(ViewRun& run) {
    Gap(run, 6.0f);
    // The height is kept even while there is no cadence text, so the controls below stay where
    // they are. The sample carries large figures to reserve enough lines.
    CiTextKeeping(
        run, 9, run.model.cadence,
        "Since the clip opened: 999,999 due \xC2\xB7 99,999 late \xC2\xB7 99,999 lost \xC2\xB7 longest loop 9999 ms");
    CaptureLastItemRect(run.out.item_rects, kCiCadence);
    if (ImGui::IsItemHovered() && !run.model.cadence_tooltip.empty())
        SetTooltipInMainViewport("%s", run.model.cadence_tooltip.c_str());
}

void ClipCard(ViewRun& run) {
    CiCard card;
    BeginCiCard(run, card);
    CiTitle("This clip", run.out.item_rects[kCiClipTitle]);
    // At the last fold level the pill gets its own row; otherwise it is pushed to the right end of
    // the title's row.
    if (run.layout.pill_under) {
        Gap(run, 6.0f);
    } else {
        ImGui::SameLine(std::max(run.inner_width - HealthPillWidth(run), 0.0f));
    }
    HealthPill(run);
    Gap(run, 10.0f);
    DecodeRows(run);
    Notices(run);
    CadenceLine(run);
    Gap(run, 10.0f);
    // This line describes the tier in force, while the control below marks the chosen one. When
    // the two differ because Essential decides, the hint at the end of the card says so.
    CiText(8, DecodeResolutionText(run.model.tier_effective, run.model.decode_scale));
    CaptureLastItemRect(run.out.item_rects, kCiResolution);
    Gap(run, 6.0f);
    TierControl(run);
    const std::string hint =
        DecodePolicyEffectText(run.model.essential_decides, run.model.tier_effective, run.model.tier_chosen);
    // No height is reserved for the hint: it is the last thing in the card, so its coming and
    // going moves only what lies below the card.
    if (!hint.empty()) {
        Gap(run, 6.0f);
        CiText(45, hint);
        CaptureLastItemRect(run.out.item_rects, kCiInEffect);
    }
    EndCiCard(run, card, run.out.card_rects[0]);
}

// Used both for drawing and for measuring the fold level, so the widths tested are those of the
// texts shown.
std::array<StatsRowRecord, 3> MeterRecords(const CacheInspectorModel& m) {
    // Track B is capped at the cache's total because the next line subtracts it in unsigned
    // arithmetic. With a 4 GB cache and 5 GB reported for B, B shows 4 and A shows 0 instead of
    // wrapping to a huge number.
    const uint64_t b = m.ab_compare ? std::min(m.track_b_bytes, m.cache_bytes) : 0;
    const uint64_t a = m.cache_bytes - b;
    // At least 1 GB, so the bar's share is not divided by zero; the VRAM budget and the disk limit
    // below are guarded the same way.
    const double limit = std::max(m.ram_limit_gb, 1) * kInspectorGiB;
    const std::string ram_under = m.ab_compare
                                      ? "A " + InspectorGigabytes(a) + " GB · B " + InspectorGigabytes(b) + " GB"
                                      : "A " + InspectorGigabytes(a) + " GB";
    std::array<StatsRowRecord, 3> meters;
    meters[0] = {"Player RAM",
                 InspectorGigabytes(m.cache_bytes) + " / " + std::to_string(m.ram_limit_gb) + " GB",
                 ram_under,
                 "",
                 0,
                 static_cast<float>(static_cast<double>(m.cache_bytes) / limit),
                 247};
    const double budget = static_cast<double>(std::max<uint64_t>(m.vram_budget_bytes, 1));
    meters[1] = {"VRAM Ring (Instant Scrub Cache)",
                 InspectorGigabytes(m.vram_used_bytes) + " / " + InspectorGigabytes(m.vram_budget_bytes) + " GB",
                 "Auto",
                 "",
                 0,
                 static_cast<float>(static_cast<double>(m.vram_used_bytes) / budget),
                 206};
    if (m.disk_cache_on) {
        meters[2] = {
            "Scratch Disk",
            InspectorGigabytes(m.disk_used_bytes) + " / " + std::to_string(m.disk_limit_gb) + " GB",
            CountedFrames(static_cast<int64_t>(m.disk_frames_written)) + " written",
            "",
            0,
            static_cast<float>(static_cast<double>(m.disk_used_bytes) / (std::max(m.disk_limit_gb, 1) * kInspectorGiB)),
            207};
    } else {
        meters[2] = {"Scratch Disk", "Off", "The L2 disk cache is off", "", 0, 0.0f, 207};
    }
    return meters;
}

// Side by side at the widest fold level, a third of the card each; else
// one under the other.
void Meters(ViewRun& run) {
    const std::array<StatsRowRecord, 3> meters = MeterRecords(run.model);
    static constexpr int kItems[3] = {kCiMeterRam, kCiMeterVram, kCiMeterDisk};
    if (!run.layout.meters_side_by_side) {
        for (int i = 0; i < 3; ++i) {
            if (i > 0) Gap(run, 10.0f);
            StatsRow(run, kItems[i], meters[static_cast<size_t>(i)]);
        }
        return;
    }
    const float gap = 24.0f * run.s, card_width = run.inner_width;
    // Two gaps come off before dividing: at scale 1 a 900 pixel card gives (900 - 48) / 3 = 284
    // pixels for each meter. Rounding down keeps the three within the card.
    const float third = std::max(std::floor((card_width - 2.0f * gap) / 3.0f), 1.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    float bottom = at.y;
    // StatsRow sizes itself by inner_width, so it is narrowed for the loop. It must be restored
    // afterwards, or the rest of the card would be laid out a third wide.
    run.inner_width = third;
    for (int i = 0; i < 3; ++i) {
        ImGui::SetCursorScreenPos(ImVec2(at.x + static_cast<float>(i) * (third + gap), at.y));
        StatsRow(run, kItems[i], meters[static_cast<size_t>(i)]);
        // The last item is the row's group here, so this collects the bottom of the tallest meter,
        // for instance one whose lower line wraps.
        bottom = std::max(bottom, ImGui::GetItemRectMax().y);
    }
    run.inner_width = card_width;
    // Claims the three meters as one block, so the next line starts below the tallest and not
    // below the third.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(card_width, bottom - at.y));
}

bool LimitButton(ViewRun& run, const char* label, bool enabled, int item) {
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label);
    ImGui::EndDisabled();
    // The rectangle is recorded for a greyed button as well.
    CaptureLastItemRect(run.out.item_rects, static_cast<size_t>(item));
    return clicked && enabled;
}

void RamLimitRow(ViewRun& run) {
    const CacheInspectorModel& m = run.model;
    CiText(7, "Memory for the player");
    CaptureLastItemRect(run.out.item_rects, kCiMemoryLimit);
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("%s", kLimitTooltip);
    Gap(run, 6.0f);
    const int32_t max_gb = std::max(m.ram_limit_max_gb, 1);
    // -1 means that no button was pressed; the values the buttons ask for are at least 1.
    int32_t asked = -1;
    // There is no separate Auto flag in the model: a limit at or above the maximum is Auto, and
    // pressing Auto asks for the maximum.
    const bool automatic = m.ram_limit_gb >= m.ram_limit_max_gb;
    ImGui::PushStyleColor(ImGuiCol_Button, ThemeColorU32(automatic ? 11 : 3));
    if (LimitButton(run, "Auto##ci_mem_auto", true, kCiMemoryLimitAuto)) asked = max_gb;
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("%s", kLimitTooltip);
    ImGui::SameLine(0.0f, 10.0f * run.s);
    if (LimitButton(run, "-##ci_mem_minus", true, kCiMemoryLimitMinus))
        asked = RamLimitStep(m.ram_limit_gb, max_gb, -1);
    ImGui::SameLine(0.0f, 10.0f * run.s);
    // Shown within 1 to the maximum, the same range RamLimitStep starts from, so a step moves on
    // from the number on screen.
    const std::string value = std::to_string(std::min(std::max(m.ram_limit_gb, 1), max_gb)) + " GB";
    const float box = ImGui::CalcTextSize("999 GB").x;
    // Half of the spare width goes before the value and half after it, in the SameLine below. A 44
    // pixel value in a 60 pixel box gets 8 on each side, which keeps the plus button still as the
    // digits change.
    const float pad = std::max((box - ImGui::CalcTextSize(value.c_str()).x) * 0.5f, 0.0f);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + pad);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(7));
    ImGui::TextUnformatted(value.c_str());
    ImGui::PopStyleColor();
    ImGui::SameLine(0.0f, 10.0f * run.s + pad);
    if (LimitButton(run, "+##ci_mem_plus", m.ram_limit_gb < m.ram_limit_max_gb, kCiMemoryLimitPlus))
        asked = RamLimitStep(m.ram_limit_gb, max_gb, 1);
    // Requests that change nothing are dropped, such as minus at 1 GB. The comparison uses the
    // model's raw limit, so Auto still reports a pick when the stored limit lies above the
    // maximum.
    if (asked >= 0 && asked != m.ram_limit_gb) run.out.ram_limit_pick = asked;
}

void MemoryCard(ViewRun& run) {
    const CacheInspectorModel& m = run.model;
    CiCard card;
    BeginCiCard(run, card);
    {
        CiTitle("Memory", run.out.item_rects[kCiMemoryTitle]);
        Gap(run, 10.0f);
        Meters(run);
        Gap(run, 10.0f);
        CiText(8, m.machine_known ? "Free now " + InspectorGigabytes(m.free_bytes) + " GB (on this computer)"
                                  : "Free now: unknown");
        CaptureLastItemRect(run.out.item_rects, kCiMemoryFree);
        Gap(run, 6.0f);
        // Both subtractions stop at 0, because the sizes are unsigned and would wrap. With 32 GB
        // in total, 10 free and 8 held by the player, 22 are in use and 14 belong to other apps.
        const uint64_t used = m.total_bytes > m.free_bytes ? m.total_bytes - m.free_bytes : 0;
        const uint64_t others = used > m.player_resident_bytes ? used - m.player_resident_bytes : 0;
        char total[32];
        std::snprintf(total, sizeof total, "%.0f", static_cast<double>(m.total_bytes) / kInspectorGiB);
        CiText(9, m.machine_known
                      ? std::string("Computer ") + total + " GB · other apps " + InspectorGigabytes(others) + " GB"
                      : "Computer: unknown");
        CaptureLastItemRect(run.out.item_rects, kCiMemoryComputer);
        Gap(run, 6.0f);
        // This line and the warning further down come and go with the memory situation; their
        // reserved heights keep the limit buttons from moving under the pointer.
        CiTextKeeping(run, 45, HeldLineText(m.machine_known, m.held, m.held_bytes, m.free_bytes),
                      "Held at 999.9 GB: only 999.9 GB left free on the computer.\nClose other apps to give the "
                      "player more.");
        CaptureLastItemRect(run.out.item_rects, kCiMemoryHeld);
        Gap(run, 10.0f);
        RamLimitRow(run);
        Gap(run, 6.0f);
        CiTextKeeping(run, 45,
                      RamLimitWarningText(m.machine_known, m.ram_limit_gb, m.ram_limit_max_gb, m.free_bytes,
                                          m.player_resident_bytes),
                      "Windows will use the disk: slower, may crash.");
        if (m.essential) {
            Gap(run, 10.0f);
            CiText(9, MemoryFooterText(m.display_texture_bytes, m.recycled_bytes, m.recycled_capacity, m.ui_fps));
            CaptureLastItemRect(run.out.item_rects, kCiMemoryFooter);
        }
    }
    EndCiCard(run, card, run.out.card_rects[1]);
}

// A card's title row that folds the card: the title, and an arrow at the right
// end pointing down while open and right while folded. True when clicked.
bool DrawCardFoldHeader(ViewRun& run, const char* id, const char* title, const char* tooltip, bool open,
                        CacheInspectorRect& head) {
    const float s = run.s, arrow = 12.0f * s;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = ImGui::GetTextLineHeight();
    // One button covers the whole row, so a click anywhere on it folds the card. Title and arrow
    // are only painted on top and are no items of their own, so the hover state and rectangle stay
    // the button's.
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(run.inner_width, height));
    const bool hovered = ImGui::IsItemHovered();
    head = LastItemRectOrNone();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddText(at, ThemeColorU32(7), title);
    const float cx = at.x + run.inner_width - arrow * 0.5f, cy = at.y + height * 0.5f;
    const ImU32 colour = ThemeColorU32(hovered ? 7 : 9);
    if (open) {
        draw->AddTriangleFilled(ImVec2(cx - 3.5f * s, cy - 2.0f * s), ImVec2(cx + 3.5f * s, cy - 2.0f * s),
                                ImVec2(cx, cy + 2.0f * s), colour);
    } else {
        draw->AddTriangleFilled(ImVec2(cx - 2.0f * s, cy - 3.5f * s), ImVec2(cx + 2.0f * s, cy),
                                ImVec2(cx - 2.0f * s, cy + 3.5f * s), colour);
    }
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        SetTooltipInMainViewport("%s", tooltip);
    }
    return clicked;
}

void SettingsCard(ViewRun& run) {
    CiCard card;
    BeginCiCard(run, card);
    // The fold state comes from the model and a click is merely reported, so the card opens or
    // closes once the caller passes the changed flag. The reported numbers, 3 here and 4 for the
    // details, are the cards' indexes in card_rects.
    const bool open = !run.model.settings_folded;
    if (DrawCardFoldHeader(
            run, "##ci_head_settings", "Workstation settings",
            "The workstation's settings, the same for every clip: the controls of Preferences > Cache & "
            "Performance.\nA change applies at once and is saved. Click the title to fold or open the card.",
            open, run.out.card_head_rects[0]))
        run.out.card_toggle = 3;
    // The page is a callback that may be unset, and a folded card does not call it.
    if (open && run.model.draw_settings_page) {
        Gap(run, 10.0f);
        run.model.draw_settings_page();
    }
    EndCiCard(run, card, run.out.card_rects[3]);
}

void DetailsCard(ViewRun& run) {
    // Paired by index with the model's detail_values, in the order CacheInspectorDetailTexts
    // builds them.
    static constexpr const char* kLabels[7] = {"UI frame rate",    "Active display texture", "Recycled buffer pool",
                                               "Memory per track", "Clip on screen in RAM",  "Smart RAM-Fit (playlist)",
                                               "Decode threads"};
    CiCard card;
    BeginCiCard(run, card);
    const bool open = !run.model.details_folded;
    if (DrawCardFoldHeader(run, "##ci_head_details", "Details",
                           "What the player measures besides the meters, read only.\nClick the title to fold or open "
                           "the card.",
                           open, run.out.card_head_rects[1]))
        run.out.card_toggle = 4;
    if (open) {
        Gap(run, 10.0f);
        for (size_t i = 0; i < 7; ++i) {
            if (i > 0) Gap(run, 6.0f);
            const std::string& value = run.model.detail_values[i];
            ImGui::BeginGroup();
            CiText(8, kLabels[i]);
            const float label = ImGui::CalcTextSize(kLabels[i]).x, width = ImGui::CalcTextSize(value.c_str()).x;
            // The value stays on the label's line when at least 10 units remain between them;
            // otherwise it goes below and wraps within the card.
            if (label + 10.0f * run.s + width <= run.inner_width) ImGui::SameLine(run.inner_width - width);
            CiText(7, value);
            ImGui::EndGroup();
            CaptureLastItemRect(run.out.detail_rects, i);
        }
    }
    EndCiCard(run, card, run.out.card_rects[4]);
}

// The box is one large button, so its height has to be known before anything is drawn. The texts
// are therefore measured first, then the button is placed, and then box, texts and arrow are
// painted over it.
void FooterBox(ViewRun& run) {
    const float s = run.s;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 label = ImGui::CalcTextSize("Global settings...");
    // Beside the label on the wider fold levels, under it on the others.
    const bool under = run.layout.summary_under;
    // Room for the summary: 44 units of padding and 20 for the arrow come off, and beside the
    // label also the label and 10 more. At scale 1 a 400 pixel box with a 110 pixel label leaves
    // 216 beside it or 336 under it.
    const float inner = width - 44.0f * s - 20.0f * s - (under ? 0.0f : label.x + 10.0f * s);
    // Measured with the same wrap width as the AddText call below, so the box is as tall as the
    // wrapped text needs.
    const ImVec2 summary = ImGui::CalcTextSize(run.model.settings_brief.c_str(), nullptr, false, std::max(inner, 1.0f));
    const float height = (under ? label.y + 6.0f * s + summary.y : std::max(label.y, summary.y)) + 24.0f * s;
    const bool clicked = ImGui::InvisibleButton("##ci_global_settings", ImVec2(width, height));
    const bool hovered = ImGui::IsItemHovered();
    // Slot 2 is the footer's, although it is drawn last; the cards use 0, 1, 3 and 4.
    CaptureLastItemRect(run.out.card_rects, 2);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + width, at.y + height);
    draw->AddRectFilled(at, end, ThemeColorU32(hovered ? 29 : 2), 12.0f * s);
    draw->AddRect(at, end, ThemeColorU32(5), 12.0f * s, 0, std::max(std::round(s), 1.0f));
    const ImVec2 text_at(at.x + 22.0f * s, at.y + 12.0f * s);
    draw->AddText(text_at, ThemeColorU32(50), "Global settings...");
    SetItemRect(run.out.item_rects, kCiGlobalSettings, text_at, ImVec2(text_at.x + label.x, text_at.y + label.y));
    const ImVec2 summary_at =
        under ? ImVec2(text_at.x, text_at.y + label.y + 6.0f * s) : ImVec2(text_at.x + label.x + 10.0f * s, text_at.y);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), summary_at, ThemeColorU32(8),
                  run.model.settings_brief.c_str(), nullptr, std::max(inner, 1.0f));
    SetItemRect(run.out.item_rects, kCiGlobalSummary, summary_at,
                ImVec2(summary_at.x + summary.x, summary_at.y + summary.y));
    const float cx = end.x - 22.0f * s, cy = (at.y + end.y) * 0.5f;
    draw->AddTriangleFilled(ImVec2(cx - 4.0f * s, cy - 6.0f * s), ImVec2(cx + 4.0f * s, cy),
                            ImVec2(cx - 4.0f * s, cy + 6.0f * s), ThemeColorU32(9));
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        SetTooltipInMainViewport(
            "Cache precision, hardware decode, the RAM and VRAM budgets, the look-ahead and the disk cache are the "
            "workstation's settings, the same for every clip.\nPreferences > Cache & Performance");
    }
    if (clicked) run.out.open_preferences = true;
}

float CiWidth(const std::string& text) { return ImGui::CalcTextSize(text.c_str()).x; }

// The widths the fold level depends on, from this frame's texts.
InspectorMeasures MeasureCacheInspector(const ViewRun& run, ImVec2 room) {
    const float s = run.s;
    InspectorMeasures m;
    m.panel_width = room.x;
    // These units repeat the ones used for drawing: 22 from BeginCiCard, 12 from StatsRow and 24
    // from Meters. Change them together, or the fold level is chosen for widths other than those
    // drawn.
    m.card_padding = 22.0f * s;
    m.spacing = 10.0f * s;
    m.title_width = CiWidth("This clip");
    // Worked out here and not by HealthPillWidth, which caps at inner_width; no card is open yet,
    // so that is still 1.
    m.pill_width = CiWidth(DecodeVerdictTitle(run.model.verdict)) + 20.0f * s;
    for (const CacheInspectorDecodeRow& row : run.model.decode_rows) {
        m.value_label_width = std::max(m.value_label_width, CiWidth(row.label));
        m.value_width = std::max(m.value_width, CiWidth(row.value));
    }
    const std::array<StatsRowRecord, 3> meters = MeterRecords(run.model);
    for (size_t i = 0; i < meters.size(); ++i) {
        m.meter_widths[i] = CiWidth(meters[i].label) + 12.0f * s + CiWidth(meters[i].value);
        // Stacked meters may put the value on its own row, so the widest single text decides.
        m.meter_stacked_width = std::max({m.meter_stacked_width, CiWidth(meters[i].label), CiWidth(meters[i].value)});
    }
    m.meter_gap = 24.0f * s;
    m.footer_label_width = CiWidth("Global settings...");
    m.footer_summary_width = CiWidth(run.model.settings_brief);
    m.footer_arrow = 12.0f * s;
    // Four units beside each label are the least room that a segment may have before the control
    // becomes a combo.
    for (const char* label : kTierLabels) m.segments_width += ImGui::CalcTextSize(label, nullptr, true).x + 4.0f * s;
    m.combo_width = 60.0f * s;
    return m;
}

}  // namespace

CacheInspectorOutput DrawCacheInspectorView(const CacheInspectorModel& model) {
    CacheInspectorOutput out;
    // A scale of 0 or less counts as 1. The run refers to the local output, which the cards fill
    // as they are drawn.
    ViewRun run{model, out, model.ui_scale > 0.0f ? model.ui_scale : 1.0f};
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // The level is fixed before the first card, so all cards follow the same arrangement in this
    // frame.
    run.layout = LayoutCacheInspector(MeasureCacheInspector(run, room));
    // The current window took its padding when it began, so this reaches only windows begun while
    // it is pushed, such as tooltips.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22.0f * run.s, 20.0f * run.s));
    ClipCard(run);
    Gap(run, 14.0f);
    MemoryCard(run);
    // Without this the settings and details cards are left out, and their rectangles keep their
    // initial values.
    if (model.complete) {
        Gap(run, 14.0f);
        SettingsCard(run);
        Gap(run, 14.0f);
        DetailsCard(run);
    }
    Gap(run, 14.0f);
    FooterBox(run);
    ImGui::PopStyleVar();
    // Known only after everything is drawn: the height used against the room there was at the
    // start, with half a pixel of slack for rounding. It must be set before the layout is copied
    // to the output.
    run.layout.scrolls = ImGui::GetCursorScreenPos().y - start.y > room.y + 0.5f;
    out.layout = run.layout;
    out.tier_combo = run.layout.tier_combo;
    return out;
}
