#include "ui/inspector/cache_inspector_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"

namespace {

constexpr double kCiGiB = 1024.0 * 1024.0 * 1024.0;
constexpr const char* kTierLabels[5] = {"1/1##ci_tier_0", "1/2##ci_tier_1", "1/4##ci_tier_2", "1/8##ci_tier_3",
                                        "Smart RAM-Fit##ci_tier_4"};
constexpr const char* kTierTooltip =
    "Per clip: this sets the tier of the clip on screen and is saved with the playlist.\n"
    "Smart RAM-Fit (the default) picks a size that fits the RAM budget for each clip.";
constexpr const char* kLimitTooltip =
    "The most RAM the player may use for its cache (Preferences > Cache & Performance > RAM Limit).\n"
    "Auto: as much as the computer can spare; the player still leaves the RAM other apps need free.";

std::string CiGigabytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / kCiGiB);
    return text;
}

CacheInspectorRect CiLastItemRect() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return std::array<float, 4>{a.x, a.y, b.x, b.y};
}

struct ViewRun {
    const CacheInspectorModel& model;
    CacheInspectorOutput& out;
    float s = 1.0f;
    float inner_width = 1.0f;  // of the card being drawn
};

void Gap(const ViewRun& run, float units) { ImGui::Dummy(ImVec2(1.0f, std::round(units * run.s))); }

void CiText(int colour, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(colour));
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

// A card: a rounded, bordered box drawn behind its content once the content's
// height is known (the content goes on the front channel first).
struct CiCard {
    ImVec2 at;
    float width = 0.0f;
};

CiCard BeginCiCard(ViewRun& run) {
    CiCard card{ImGui::GetCursorScreenPos(), std::max(ImGui::GetContentRegionAvail().x, 1.0f)};
    ImGui::GetWindowDrawList()->ChannelsSplit(2);
    ImGui::GetWindowDrawList()->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(card.at.x + 22.0f * run.s, card.at.y + 20.0f * run.s));
    run.inner_width = std::max(card.width - 44.0f * run.s, 1.0f);
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + run.inner_width);
    return card;
}

void EndCiCard(ViewRun& run, const CiCard& card, CacheInspectorRect& rect) {
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + 20.0f * run.s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->ChannelsSetCurrent(0);
    const ImVec2 end(card.at.x + card.width, bottom);
    draw->AddRectFilled(card.at, end, ThemeColorU32(2), 12.0f * run.s);
    draw->AddRect(card.at, end, ThemeColorU32(5), 12.0f * run.s);
    draw->ChannelsMerge();
    ImGui::SetCursorScreenPos(card.at);
    ImGui::Dummy(ImVec2(card.width, bottom - card.at.y));
    rect = std::array<float, 4>{card.at.x, card.at.y, end.x, end.y};
}

void CiTitle(const char* title, CacheInspectorRect& rect) {
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(7));
    ImGui::TextUnformatted(title);
    ImGui::PopStyleColor();
    rect = CiLastItemRect();
}

void HealthPill(ViewRun& run) {
    const char* word = CacheHealthWord(run.model.verdict);
    static constexpr int kPill[4] = {20, 24, 22, 24}, kWord[4] = {19, 45, 21, 9};
    const int v = run.model.verdict >= 0 && run.model.verdict < 3 ? run.model.verdict : 3;
    const ImVec2 text = ImGui::CalcTextSize(word);
    const ImVec2 size(text.x + 20.0f * run.s, text.y + 4.0f * run.s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##ci_health", size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ThemeColorU32(kPill[v]), size.y * 0.5f);
    draw->AddText(ImVec2(at.x + 10.0f * run.s, at.y + 2.0f * run.s), ThemeColorU32(kWord[v]), word);
    run.out.item_rects[kCiHealth] = CiLastItemRect();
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
    ImGui::SetNextItemWidth(std::max(run.inner_width, 60.0f * run.s));
    const int shown = std::clamp(run.model.tier_chosen, 0, 4);
    if (ImGui::BeginCombo("##ci_tier_combo", kItems[shown])) {
        for (int i = 0; i < 5; ++i) {
            if (ImGui::Selectable(kItems[i], i == chosen) && run.model.row_valid) run.out.tier_pick = i;
        }
        ImGui::EndCombo();
    }
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) SetTooltipInMainViewport("%s", kTierTooltip);
    ImGui::EndDisabled();
    run.out.item_rects[kCiTier] = CiLastItemRect();
}

// The five tier segments across the card, each as wide as its share of the
// labels' widths, so "Smart RAM-Fit" is never cut.
void TierControl(ViewRun& run) {
    const bool valid = run.model.row_valid;
    const int chosen = valid && run.model.tier_chosen <= 4 ? run.model.tier_chosen : -1;
    float widths[5], labels = 0.0f;
    for (int i = 0; i < 5; ++i) labels += widths[i] = ImGui::CalcTextSize(kTierLabels[i], nullptr, true).x;
    const float padding = (run.inner_width - labels) / 5.0f;
    if (padding < 4.0f * run.s) {
        TierCombo(run, chosen);
        return;
    }
    float total = 0.0f;
    for (float& w : widths) total += w += padding;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = run.inner_width, height = std::round(36.0f * run.s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(3), std::round(7.0f * run.s));
    ImGui::BeginDisabled(!valid);
    float x = at.x;
    for (int i = 0; i < 5; ++i) {
        const float w = total > 0.0f ? width * widths[i] / total : width * 0.2f;
        ImGui::SetCursorScreenPos(ImVec2(x, at.y));
        const bool clicked = ImGui::InvisibleButton(kTierLabels[i], ImVec2(std::max(w, 1.0f), height));
        const ImVec2 a(x, at.y), b(x + w, at.y + height);
        if (i == chosen) draw->AddRectFilled(a, b, ThemeColorU32(11), std::round(7.0f * run.s));
        else if (ImGui::IsItemHovered()) draw->AddRectFilled(a, b, ThemeColorU32(91), std::round(7.0f * run.s));
        const ImVec2 text = ImGui::CalcTextSize(kTierLabels[i], nullptr, true);
        draw->AddText(ImVec2(std::round(x + (w - text.x) * 0.5f), std::round(at.y + (height - text.y) * 0.5f)),
                      ThemeColorU32(i == chosen ? 13 : 8), kTierLabels[i], ImGui::FindRenderedTextEnd(kTierLabels[i]));
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) SetTooltipInMainViewport("%s", kTierTooltip);
        run.out.tier_segment_rects[static_cast<size_t>(i)] = std::array<float, 4>{a.x, a.y, b.x, b.y};
        if (clicked && valid && i != chosen) run.out.tier_pick = i;
        x += w;
    }
    ImGui::EndDisabled();
    run.out.item_rects[kCiTier] = std::array<float, 4>{at.x, at.y, at.x + width, at.y + height};
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(width, height));
}

void ClipCard(ViewRun& run) {
    const CiCard card = BeginCiCard(run);
    CiTitle("This clip", run.out.item_rects[kCiClipTitle]);
    Gap(run, 6.0f);
    HealthPill(run);
    Gap(run, 10.0f);
    CiText(8, DecodeResolutionText(run.model.tier_chosen, run.model.decode_scale));
    run.out.item_rects[kCiResolution] = CiLastItemRect();
    Gap(run, 6.0f);
    TierControl(run);
    EndCiCard(run, card, run.out.card_rects[0]);
}

// One statistics row: its label, its value (coloured by the row's status), a
// bar of the share used and the line under it.
struct StatsRowRecord {
    const char* label = "";
    std::string value;
    std::string under;
    std::string tooltip;  // shown while hovered when not empty
    int32_t status = 0;   // 0 none, 1 worth a look, 2 a warning
    float fill = 0.0f;
    int bar_colour = 5;
};

int StatsValueColour(int32_t status) { return status == 2 ? 45 : status != 0 ? 7 : 9; }

// Draws the row as one group and keeps its rectangle in the row's item slot.
void StatsRow(ViewRun& run, int item, const StatsRowRecord& row) {
    ImGui::BeginGroup();
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(8));
    ImGui::TextUnformatted(row.label);
    ImGui::PopStyleColor();
    const float label_width = ImGui::CalcTextSize(row.label).x, value_width = ImGui::CalcTextSize(row.value.c_str()).x;
    if (run.inner_width - label_width - value_width > 12.0f * run.s) {
        ImGui::SameLine(run.inner_width - value_width);
    } else {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(run.inner_width - value_width, 0.0f));
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(StatsValueColour(row.status)));
    ImGui::TextUnformatted(row.value.c_str());
    ImGui::PopStyleColor();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = run.inner_width, height = std::round(8.0f * run.s);
    ImGui::Dummy(ImVec2(width, height));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(5), height * 0.5f);
    const float share = std::clamp(row.fill, 0.0f, 1.0f);
    if (share > 0.0f)
        draw->AddRectFilled(at, ImVec2(at.x + width * share, at.y + height), ThemeColorU32(row.bar_colour), height * 0.5f);
    if (!row.under.empty()) CiText(9, row.under);
    ImGui::EndGroup();
    run.out.item_rects[static_cast<size_t>(item)] = CiLastItemRect();
    if (!row.tooltip.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.tooltip.c_str());
}

void Meters(ViewRun& run) {
    const CacheInspectorModel& m = run.model;
    const uint64_t b = m.ab_compare ? std::min(m.track_b_bytes, m.cache_bytes) : 0;
    const uint64_t a = m.cache_bytes - b;
    const double limit = std::max(m.ram_limit_gb, 1) * kCiGiB;
    const std::string ram_under = m.ab_compare ? "A " + CiGigabytes(a) + " GB · B " + CiGigabytes(b) + " GB" : "A " + CiGigabytes(a) + " GB";
    StatsRow(run, kCiMeterRam, {"Player RAM", CiGigabytes(m.cache_bytes) + " / " + std::to_string(m.ram_limit_gb) + " GB",
                                ram_under, "", 0, static_cast<float>(static_cast<double>(m.cache_bytes) / limit), 247});
    Gap(run, 10.0f);
    const double budget = static_cast<double>(std::max<uint64_t>(m.vram_budget_bytes, 1));
    StatsRow(run, kCiMeterVram, {"VRAM Ring (Instant Scrub Cache)",
                                 CiGigabytes(m.vram_used_bytes) + " / " + CiGigabytes(m.vram_budget_bytes) + " GB", "Auto", "",
                                 0, static_cast<float>(static_cast<double>(m.vram_used_bytes) / budget), 206});
    Gap(run, 10.0f);
    if (m.disk_cache_on) {
        StatsRow(run, kCiMeterDisk, {"NVMe Scratch Disk",
                                     CiGigabytes(m.disk_used_bytes) + " / " + std::to_string(m.disk_limit_gb) + " GB",
                                     std::to_string(m.disk_frames_written) + " frames written", "", 0,
                                     static_cast<float>(static_cast<double>(m.disk_used_bytes) /
                                                        (std::max(m.disk_limit_gb, 1) * kCiGiB)),
                                     207});
    } else {
        StatsRow(run, kCiMeterDisk, {"NVMe Scratch Disk", "Off", "The L2 disk cache is off", "", 0, 0.0f, 207});
    }
}

bool LimitButton(ViewRun& run, const char* label, bool enabled, int item) {
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label);
    ImGui::EndDisabled();
    run.out.item_rects[static_cast<size_t>(item)] = CiLastItemRect();
    return clicked && enabled;
}

void RamLimitRow(ViewRun& run) {
    const CacheInspectorModel& m = run.model;
    CiText(7, "Memory for the player");
    run.out.item_rects[kCiMemoryLimit] = CiLastItemRect();
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("%s", kLimitTooltip);
    Gap(run, 6.0f);
    const int32_t max_gb = std::max(m.ram_limit_max_gb, 1);
    int32_t asked = -1;
    const bool automatic = m.ram_limit_gb >= m.ram_limit_max_gb;
    ImGui::PushStyleColor(ImGuiCol_Button, ThemeColorU32(automatic ? 11 : 3));
    if (LimitButton(run, "Auto##ci_mem_auto", true, kCiMemoryLimitAuto)) asked = max_gb;
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("%s", kLimitTooltip);
    ImGui::SameLine(0.0f, 10.0f * run.s);
    if (LimitButton(run, "-##ci_mem_minus", true, kCiMemoryLimitMinus)) asked = RamLimitStep(m.ram_limit_gb, max_gb, -1);
    ImGui::SameLine(0.0f, 10.0f * run.s);
    const std::string value = std::to_string(std::min(std::max(m.ram_limit_gb, 1), max_gb)) + " GB";
    const float box = ImGui::CalcTextSize("999 GB").x;
    const float pad = std::max((box - ImGui::CalcTextSize(value.c_str()).x) * 0.5f, 0.0f);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + pad);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(7));
    ImGui::TextUnformatted(value.c_str());
    ImGui::PopStyleColor();
    ImGui::SameLine(0.0f, 10.0f * run.s + pad);
    if (LimitButton(run, "+##ci_mem_plus", m.ram_limit_gb < m.ram_limit_max_gb, kCiMemoryLimitPlus))
        asked = RamLimitStep(m.ram_limit_gb, max_gb, 1);
    if (asked >= 0 && asked != m.ram_limit_gb) run.out.ram_limit_pick = asked;
}

void MemoryCard(ViewRun& run) {
    const CacheInspectorModel& m = run.model;
    const CiCard card = BeginCiCard(run);
    {
        CiTitle("Memory", run.out.item_rects[kCiMemoryTitle]);
        Gap(run, 10.0f);
        Meters(run);
        Gap(run, 10.0f);
        CiText(8, m.machine_known ? "Free now " + CiGigabytes(m.free_bytes) + " GB (on this computer)" : "Free now: unknown");
        run.out.item_rects[kCiMemoryFree] = CiLastItemRect();
        Gap(run, 6.0f);
        const uint64_t used = m.total_bytes > m.free_bytes ? m.total_bytes - m.free_bytes : 0;
        const uint64_t others = used > m.player_resident_bytes ? used - m.player_resident_bytes : 0;
        char total[32];
        std::snprintf(total, sizeof total, "%.0f", static_cast<double>(m.total_bytes) / kCiGiB);
        CiText(9, m.machine_known ? std::string("Computer ") + total + " GB · other apps " + CiGigabytes(others) + " GB"
                                : "Computer: unknown");
        run.out.item_rects[kCiMemoryComputer] = CiLastItemRect();
        Gap(run, 10.0f);
        RamLimitRow(run);
    }
    EndCiCard(run, card, run.out.card_rects[1]);
}

void FooterBox(ViewRun& run) {
    const float s = run.s;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const float inner = width - 44.0f * s - 20.0f * s;
    const ImVec2 label = ImGui::CalcTextSize("Global settings...");
    const ImVec2 summary = ImGui::CalcTextSize(run.model.settings_brief.c_str(), nullptr, false, inner);
    const float height = label.y + 6.0f * s + summary.y + 24.0f * s;
    const bool clicked = ImGui::InvisibleButton("##ci_global_settings", ImVec2(width, height));
    const bool hovered = ImGui::IsItemHovered();
    run.out.card_rects[2] = CiLastItemRect();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + width, at.y + height);
    draw->AddRectFilled(at, end, ThemeColorU32(hovered ? 29 : 2), 12.0f * s);
    draw->AddRect(at, end, ThemeColorU32(5), 12.0f * s, 0, std::max(std::round(s), 1.0f));
    const ImVec2 text_at(at.x + 22.0f * s, at.y + 12.0f * s);
    draw->AddText(text_at, ThemeColorU32(50), "Global settings...");
    run.out.item_rects[kCiGlobalSettings] = std::array<float, 4>{text_at.x, text_at.y, text_at.x + label.x, text_at.y + label.y};
    const ImVec2 summary_at(text_at.x, text_at.y + label.y + 6.0f * s);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), summary_at, ThemeColorU32(8), run.model.settings_brief.c_str(),
                  nullptr, inner);
    run.out.item_rects[kCiGlobalSummary] =
        std::array<float, 4>{summary_at.x, summary_at.y, summary_at.x + summary.x, summary_at.y + summary.y};
    const float cx = end.x - 22.0f * s, cy = (at.y + end.y) * 0.5f;
    draw->AddTriangleFilled(ImVec2(cx - 4.0f * s, cy - 6.0f * s), ImVec2(cx + 4.0f * s, cy), ImVec2(cx - 4.0f * s, cy + 6.0f * s),
                            ThemeColorU32(9));
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        SetTooltipInMainViewport(
            "Cache precision, hardware decode, the RAM and VRAM budgets, the look-ahead and the disk cache are the "
            "workstation's settings, the same for every clip.\nPreferences > Cache & Performance");
    }
    if (clicked) run.out.open_preferences = true;
}

}  // namespace

const char* CacheHealthWord(int32_t verdict) {
    switch (verdict) {
        case 0: return "Decoding keeps up";
        case 1: return "From RAM, decoding is slower";
        case 2: return "Too slow: frames skipped";
        default: return "Nothing being decoded";
    }
}

std::string DecodeResolutionText(int32_t tier, float decode_scale) {
    std::string text = "Decode resolution";
    if (tier < 4) return text;
    text += " · Smart active: ";
    if (decode_scale >= 0.99f) return text + "full res";
    if (std::fabs(decode_scale - 0.5f) <= 0.01f) return text + "half res";
    if (std::fabs(decode_scale - 0.25f) <= 0.01f) return text + "quarter res";
    return text + "eighth res";
}

int32_t RamLimitStep(int32_t limit_gb, int32_t max_gb, int32_t step) {
    const int32_t l = std::max(limit_gb, 1), x = std::max(max_gb, 1);
    return std::min(std::max(std::min(x, l) + step, 1), x);
}

std::string CacheSettingsBriefText(int32_t ram_gb, bool preload, int32_t look_ahead, int32_t vram_cap_gb, bool disk_on,
                                   int32_t disk_gb) {
    std::string text = "RAM " + std::to_string(ram_gb) + " GB · preload " + (preload ? "on" : "off") +
                       " · look-ahead " + std::to_string(look_ahead);
    text += vram_cap_gb <= 0 ? " · VRAM auto" : " · VRAM " + std::to_string(vram_cap_gb) + " GB";
    text += disk_on ? " · disk cache " + std::to_string(disk_gb) + " GB" : " · disk cache off";
    return text;
}

CacheInspectorOutput DrawCacheInspectorView(const CacheInspectorModel& model) {
    CacheInspectorOutput out;
    ViewRun run{model, out, model.ui_scale > 0.0f ? model.ui_scale : 1.0f};
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22.0f * run.s, 20.0f * run.s));
    ClipCard(run);
    Gap(run, 14.0f);
    MemoryCard(run);
    Gap(run, 14.0f);
    FooterBox(run);
    ImGui::PopStyleVar();
    return out;
}
