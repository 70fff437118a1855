// The Cache & Performance page: three meters of what is held in RAM, in
// video memory and on the scratch disk, the two cache cards, the proxy
// resolution of the clip on screen and the decoding switches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <imgui.h>

#include "ui/inspector/cache_inspector_texts.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/cache_settings_rows.h"
#include "ui/preferences/preferences_page.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/cards.h"

namespace {

using V = PreferenceValues;

using prefs_page::Page;

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
constexpr double kMiB = 1024.0 * 1024.0;
// Indexed by proxy tier: 0 to 3 are fixed sizes, 4 is the automatic choice. ProxySelector draws
// one segment for each entry.
constexpr const char* kProxyTierNames[5] = {"1/1", "1/2", "1/4", "1/8", "Smart RAM-Fit"};

// The format must take doubles only, as both values are passed as such; whole numbers are shown
// with %.0f. A format with a single placeholder ignores b. Results longer than 159 characters are
// cut.
std::string Format(const char* format, double a, double b = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Converts before dividing, so 1610612736 bytes gives 1.5.
double Gb(uint64_t bytes) { return static_cast<double>(bytes) / kGiB; }

// Two stacked parts of one meter, so that tracks A and B can share the RAM bar. Meters with a
// single part leave second at 0. The colours are theme indices, not packed colours.
struct MeterBar {
    float first = 0.0f;  // fractions of the bar
    float second = 0.0f;
    int first_colour = 247;
    int second_colour = 248;
};

// A child window as tall as its content was in the last frame, so blocks can
// stand side by side (the interface library sizes a child only by hand).
void BeginMeasuredChild(Page& p, const char* id, float width) {
    // The first time an id is seen there is no height yet, so the child is one pixel tall for that
    // frame and takes its real size in the next. The floor of 1 matters because the interface
    // library reads a height of 0 as "fill the rest of the window".
    const float height = p.state_.child_heights.count(id) != 0 ? p.state_.child_heights[id] : 0.0f;
    ImGui::BeginChild(
        id, ImVec2(width, std::max(height, 1.0f)), false,
        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

void EndMeasuredChild(Page& p, const char* id) {
    // Read before EndChild, while the cursor still belongs to the child; afterwards it would be
    // the parent's position. Rounded up so that the last row is not clipped by a fraction of a
    // pixel. The id has to be the one given to BeginMeasuredChild.
    p.state_.child_heights[id] = std::ceil(ImGui::GetCursorPosY());
    ImGui::EndChild();
}

// One meter (a setting card's labelled meter row) in a child of its own, so
// the three stand side by side; its label is marked for the search.
void DrawMeter(Page& p, const char* id, float width, const char* label, const std::string& value, MeterBar bar,
               const std::string& note, const char* tooltip) {
    BeginMeasuredChild(p, id, width);
    SettingCard card;
    card.scale = p.s_;
    // Captures the page by reference, which is fine for a card that lives only during this call.
    card.mark_item = [&p](const char* marked, float scale) { return MarkPreferenceItem(p.state_, marked, scale); };
    DrawSettingLabel(card, label, value.c_str(), bar.first, bar.first_colour, bar.second, bar.second_colour,
                     note.c_str(), tooltip);
    EndMeasuredChild(p, id);
}

void MemoryMeters(Page& p, const PreferenceValues& v) {
    const PreferencesModel& f = p.facts_;
    // Three equal columns with two gaps of 24 scaled pixels: 948 pixels at scale 1 give (948 - 48)
    // / 3 = 300. Rounding down keeps the third meter from overflowing the row.
    const float width = std::floor((ImGui::GetContentRegionAvail().x - 48 * p.s_) / 3);
    // At least 1, so the fractions below never divide by zero.
    const double limit = std::max(v.ram_limit_gb, 1);
    // Capped at the cache total, because the subtraction on the next line is unsigned and would
    // wrap to a huge number if B's figure were the larger one.
    const uint64_t b_bytes = f.track_b_present ? std::min(f.track_b_bytes, f.ram_cache_bytes) : 0;
    const double a_gb = Gb(f.ram_cache_bytes - b_bytes);
    // With 10 GiB held, 3 of them for B, and a limit of 20 GB, the parts are 0.35 and 0.15 of the
    // bar.
    MeterBar ram{static_cast<float>(a_gb / limit), static_cast<float>(Gb(b_bytes) / limit), 247, 248};
    const std::string ram_note = f.track_b_present ? Format("A %.1f GB \xC2\xB7 B %.1f GB", a_gb, Gb(b_bytes))
                                                   : Format("A %.1f GB", Gb(f.ram_cache_bytes));
    DrawMeter(p, "##meter_ram", width, "Player RAM", Format("%.1f / %.0f GB", Gb(f.ram_cache_bytes), v.ram_limit_gb),
              ram, ram_note, "The RAM cache: what track A's playlist holds, and track B's clip in an A/B comparison.");
    ImGui::SameLine(0.0f, std::round(24 * p.s_));
    // A budget of 0 becomes one byte, so an empty ring without a budget gives 0 instead of a
    // division by zero.
    const double budget = static_cast<double>(std::max<uint64_t>(f.vram_ring_budget, 1));
    MeterBar vram{static_cast<float>(static_cast<double>(f.vram_ring_bytes) / budget), 0.0f, 206, 206};
    const std::string vram_note =
        v.vram_ring_manual_gb == 0 ? std::string("Auto") : Format("Capped at %.0f GB", v.vram_ring_manual_gb);
    // Kept in a named string because DrawMeter takes a plain pointer, which must stay valid during
    // the call.
    const std::string vram_tooltip =
        VramRingTooltip(f.vram_ring_budget, v.vram_ring_manual_gb > 0, f.vram_budget_source);
    DrawMeter(p, "##meter_vram", width, "VRAM Ring (Instant Scrub Cache)",
              Format("%.1f / %.1f GB", Gb(f.vram_ring_bytes), Gb(f.vram_ring_budget)), vram, vram_note,
              vram_tooltip.c_str());
    ImGui::SameLine(0.0f, std::round(24 * p.s_));
    const double quota = std::max(v.disk_cache_max_gb, 1);
    // With the disk cache off the bar is empty and the value reads "Off", whatever byte count the
    // facts still carry.
    MeterBar disk{v.disk_cache_enabled ? static_cast<float>(Gb(f.disk_cache_bytes) / quota) : 0.0f, 0.0f, 207, 207};
    DrawMeter(p, "##meter_disk", width, "Scratch Disk",
              v.disk_cache_enabled ? Format("%.1f / %.0f GB", Gb(f.disk_cache_bytes), v.disk_cache_max_gb) : "Off",
              disk,
              v.disk_cache_enabled ? CountedFrames(static_cast<int64_t>(f.disk_frames_written)) + " written"
                                   : "The L2 disk cache is off",
              nullptr);
}

// Translates the page's facts into what the shared rows need. The mark callback refers to the
// page, so the context must not outlive it; callers build a new one for each draw.
CacheRowsContext RowsContext(Page& p) {
    const PreferencesModel& f = p.facts_;
    CacheRowsContext c;
    c.hard_ceiling_gb = f.machine_ram_gb;
    c.vram_auto_bytes = f.vram_auto_allowance;
    c.vram_total_bytes = f.vram_total_bytes;
    c.high_bit_depth = f.clip_high_bit_depth;
    c.has_alpha = f.clip_has_alpha;
    c.scale = p.s_;
    c.mark = [&p](const char* label) { p.Mark(label); };
    return c;
}

// The row's hint under a control, dimmed.
void RowHint(Page& p, const std::string& text) {
    // An empty text leaves just the gap. Rows without a hint and status texts that may be blank
    // can therefore go through the same call.
    if (!text.empty()) p.Hint(text.c_str());
    ImGui::Dummy(ImVec2(0, std::round(4 * p.s_)));
}

void L1Card(Page& p, PreferenceValues& v) {
    const CacheRowsContext c = RowsContext(p);
    // Edited ORs the result into the request's changed flag, so an untouched row drawn later
    // cannot erase an earlier edit.
    p.Edited(RamLimitRow(c, v));
    // Which program to close when the machine runs short.
    if (!p.facts_.biggest_other_program.empty())
        RowHint(p, "Most memory elsewhere: " + p.facts_.biggest_other_program +
                       Format(" (%.2f GB)", static_cast<double>(p.facts_.biggest_other_bytes) / (1ull << 30)));
    ImGui::Dummy(ImVec2(0, std::round(8 * p.s_)));
    p.Edited(PreloadRow(c, v));
    ImGui::Dummy(ImVec2(0, std::round(8 * p.s_)));
    p.Edited(LookAheadRow(c, v));
}

void CacheCard(Page& p, PreferenceValues& v, bool l1, float width) {
    if (l1) p.BeginCardWith("##card_l1", "RAM Cache (L1)", nullptr);
    else
        p.BeginCardWith("##card_l2", "Scratch Disk Cache (L2)", nullptr);
    // Half the card's width, but no more than 260 scaled pixels: at scale 1 a card of 400 gets 200
    // and a card of 600 gets 260. This sits on top of the width BeginCardWith pushed, so it has to
    // be popped before EndCardHere pops that one.
    ImGui::PushItemWidth(std::round(std::min(260 * p.s_, 0.5f * width)));
    if (l1) L1Card(p, v);
    else
        DrawDiskCacheSettings(p, v);
    ImGui::PopItemWidth();
    p.EndCardHere();
}

// The two cache cards side by side, or one above the other when half the
// page cannot hold the longest switch's label.
void TwoCacheCards(Page& p, PreferenceValues& v) {
    const float s = p.s_;
    const float full = ImGui::GetContentRegionAvail().x;
    const float width = std::floor((full - 20 * s) / 2);
    // The label, a frame height and 48 scaled pixels of allowance. It is measured with the current
    // font, so a larger font can lead to stacking at the same window width.
    const float longest =
        ImGui::CalcTextSize("Preload Media to RAM (Ultra-smooth Reverse & Scrub)").x + ImGui::GetFrameHeight() + 48 * s;
    // Stacked cards are drawn straight into the page and need no measured child, which serves only
    // to place blocks beside each other.
    if (longest > width) {
        CacheCard(p, v, true, full);
        CacheCard(p, v, false, full);
        return;
    }
    BeginMeasuredChild(p, "##col_l1", width);
    CacheCard(p, v, true, width);
    EndMeasuredChild(p, "##col_l1");
    ImGui::SameLine(0.0f, std::round(20 * s));
    BeginMeasuredChild(p, "##col_l2", width);
    CacheCard(p, v, false, width);
    EndMeasuredChild(p, "##col_l2");
}

// Five hand-drawn segments with invisible buttons over them. A click does not change the tier
// here; it is left in the requests, and the highlight follows the facts once they report the new
// tier.
void ProxySelector(Page& p) {
    const PreferencesModel& f = p.facts_;
    const float s = p.s_;
    ImGui::BeginDisabled(!f.clip_on_screen);
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Proxy Resolution");
    ImGui::SameLine();
    ImGui::TextDisabled("the clip on screen");
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const float inset = std::round(4 * s), seg_h = std::round(32 * s), gap = std::round(6 * s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + w, at.y + seg_h + 2 * inset), ThemeColorU32(3), std::round(10 * s));
    draw->AddRect(at, ImVec2(at.x + w, at.y + seg_h + 2 * inset), ThemeColorU32(4), std::round(10 * s), 0,
                  std::max(s, 1.0f));
    // Five segments with four gaps inside the inset: at scale 1 a width of 532 gives (532 - 8 -
    // 24) / 5 = 100.
    const float seg_w = (w - 2 * inset - 4 * gap) / 5;
    for (int32_t tier = 0; tier < 5; ++tier) {
        const ImVec2 a(at.x + inset + static_cast<float>(tier) * (seg_w + gap), at.y + inset);
        const ImVec2 b(a.x + seg_w, a.y + seg_h);
        ImGui::SetCursorScreenPos(a);
        // The buttons share one id string, so the tier is pushed to tell them apart; otherwise
        // they would collide and clicks could not be assigned.
        ImGui::PushID(tier);
        const bool clicked = ImGui::InvisibleButton("##proxy_tiers", ImVec2(seg_w, seg_h));
        ImGui::PopID();
        // Tiers above 4 count as Smart RAM-Fit. Without a clip on screen no segment is
        // highlighted, and proxy_tier_shown keeps its previous value.
        const bool current = f.clip_on_screen && std::min(f.proxy_tier, 4) == tier;
        p.state_.proxy_segments[static_cast<size_t>(tier)] = ItemRect{a.x, a.y, b.x, b.y, true};
        if (current) p.state_.proxy_tier_shown = tier;
        // The fill is added before the text because the draw list paints in order; the other way
        // round it would cover the name. The current segment gets no hover colour.
        if (current) draw->AddRectFilled(a, b, ThemeColorU32(6), std::round(7 * s));
        else if (ImGui::IsItemHovered())
            draw->AddRectFilled(a, b, ThemeColorU32(2), std::round(7 * s));
        const float size = ImGui::GetFontSize() * 0.9f;
        // The huge maximum width and the wrap width of 0 give the name's full size on one line,
        // which the call below uses to centre it.
        const ImVec2 text = ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0.0f, kProxyTierNames[tier]);
        draw->AddText(ImGui::GetFont(), size,
                      ImVec2(std::round((a.x + b.x - text.x) * 0.5f), std::round((a.y + b.y - text.y) * 0.5f)),
                      ThemeColorU32(current ? 7 : 8), kProxyTierNames[tier]);
        if (clicked && f.clip_on_screen) p.requests_.proxy_tier = tier;
    }
    // The loop left the cursor at the last segment, so it is put back at the left edge, below the
    // bar, before normal layout goes on.
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + seg_h + 2 * inset + std::round(4 * s)));
    p.Hint("Per clip, saved with the playlist. Smart RAM-Fit picks each clip's size so the whole playlist fits RAM.");
    // Appears when the tier in use differs from the chosen one. With Smart RAM-Fit (4) chosen and
    // tier 2 in use it reads "In effect now: 1/4." The clamp keeps the index inside the name
    // table.
    if (f.clip_on_screen && f.effective_proxy_tier != std::min(f.proxy_tier, 4)) {
        const std::string effect =
            std::string("In effect now: ") + kProxyTierNames[std::clamp(f.effective_proxy_tier, 0, 4)] + ".";
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeStyleColorU32(45, 1.0f)));
        ImGui::TextUnformatted(effect.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::EndGroup();
    ImGui::EndDisabled();
    // Comes after EndGroup, which makes the whole block count as the last item drawn.
    p.Mark("Proxy Resolution");
}

// Check reports the edit and marks the label itself, so callers must not wrap this in Edited. The
// hint is drawn outside the disabled scope, which keeps the reason for an unavailable switch from
// being faded as well.
void Switch(Page& p, const char* label, bool& value, bool enabled, const std::string& hint) {
    ImGui::BeginDisabled(!enabled);
    p.Check(label, value);
    ImGui::EndDisabled();
    RowHint(p, hint);
}

void DecodingLeft(Page& p, PreferenceValues& v) {
    const PreferencesModel& f = p.facts_;
    const CacheRowsContext c = RowsContext(p);
    p.Edited(HardwareDecodeRow(c, v));
    ImGui::Dummy(ImVec2(0, std::round(8 * p.s_)));
    p.Edited(LoadAlphaRow(c, v));
    ImGui::Dummy(ImVec2(0, std::round(8 * p.s_)));
    // Goes through EditSetting, which hands the switch a bool to edit, whereas the two switches
    // below bind their fields directly.
    EditSetting(v, &V::kvbx_bc6h_vram, [&](bool& companion) {
        Switch(p, PreferenceLabel(&V::kvbx_bc6h_vram), companion, f.bptc_available,
               f.bptc_available ? "For .kvbx frames written with a BC6H companion: decoded by the GPU."
                                : "This GPU's OpenGL has no BPTC texture compression.");
    });
    Switch(p, PreferenceLabel(&V::kvor_gpu_decode), v.kvor_gpu_decode, true, f.kvor_gpu_status);
    Switch(p, PreferenceLabel(&V::gpu_yuv_upload), v.gpu_yuv_upload, true, f.gpu_yuv_status);
}

void DecodingRight(Page& p, PreferenceValues& v) {
    const PreferencesModel& f = p.facts_;
    const CacheRowsContext c = RowsContext(p);
    p.Edited(CachePrecisionRow(c, v));
    ImGui::Dummy(ImVec2(0, std::round(8 * p.s_)));
    // A second control over the stored depth, shown as on only at 32. It works on a local copy
    // taken after CachePrecisionRow, so it already reflects an edit made there in this frame.
    bool force = v.cache_bit_depth == 32;
    ImGui::BeginDisabled(!f.clip_high_bit_depth);
    p.Check(PreferenceLabel(&V::cache_float), force);
    ImGui::EndDisabled();
    // Check has already reported the edit; this only translates it. Switching off always lands on
    // 8, which is Auto: from 16, on and then off gives 32 and then 8, not 16 again. Both fields
    // are written so they stay in agreement, and EightBitSavingRow below reads them at once.
    if (force != (v.cache_bit_depth == 32)) {
        v.cache_bit_depth = force ? 32 : 8;
        v.cache_float = force;
    }
    RowHint(p, "");
    p.Edited(EightBitSavingRow(c, v));
    ImGui::Dummy(ImVec2(0, std::round(8 * p.s_)));
    p.Edited(SlowDecodeRow(c, v));
    ImGui::Dummy(ImVec2(0, std::round(8 * p.s_)));
    Switch(p, PreferenceLabel(&V::gpu_video_decode), v.gpu_video_decode, true, f.gpu_video_decode_status);
    Switch(p, PreferenceLabel(&V::gpu_prores_decode), v.gpu_prores_decode, true, f.gpu_prores_status);
}

void DecodingCard(Page& p, PreferenceValues& v) {
    const float s = p.s_;
    p.BeginCardWith("##card_decoding", "Decoding", nullptr);
    ProxySelector(p);
    ImGui::Dummy(ImVec2(0, std::round(14 * s)));
    // The 44 covers the 32 scaled pixels between the columns and 12 to spare: 844 pixels at scale
    // 1 give two columns of 400.
    const float width = std::floor((ImGui::GetContentRegionAvail().x - 44 * s) / 2);
    // A narrow host (the inspector's column) stacks the two columns.
    const float longest = ImGui::CalcTextSize("When Decoding Is Too Slow").x + ImGui::GetFrameHeight() + 48 * s;
    if (longest > width) {
        DecodingLeft(p, v);
        // Ends the card here as well, because this path returns early and the card still has to be
        // closed.
        DecodingRight(p, v);
        p.EndCardHere();
        return;
    }
    BeginMeasuredChild(p, "##decoding_left", width);
    DecodingLeft(p, v);
    EndMeasuredChild(p, "##decoding_left");
    ImGui::SameLine(0.0f, std::round(32 * s));
    BeginMeasuredChild(p, "##decoding_right", width);
    DecodingRight(p, v);
    EndMeasuredChild(p, "##decoding_right");
    p.EndCardHere();
}

}  // namespace

bool DrawDiskCacheSettings(prefs_page::Page& p, PreferenceValues& v) {
    const PreferencesModel& f = p.facts_;
    // Rows reports edits only through the shared changed flag. To learn whether this card changed
    // anything, the flag is set aside and cleared, then merged back at the end; without the merge,
    // edits made earlier in the frame would be lost.
    const bool was_changed = p.requests_.changed;
    p.requests_.changed = false;
    p.Rows(v, PageRows::DiskCache);
    RowHint(p, "Fast playlist and frame reloading.");
    // Read after the switch has been drawn, so turning the cache off greys the controls below in
    // the same frame.
    ImGui::BeginDisabled(!v.disk_cache_enabled);
    p.Rows(v, PageRows::DiskQuota);
    ImGui::Dummy(ImVec2(0, std::round(4 * p.s_)));
    ImGui::TextUnformatted("Location: ");
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::TextDisabled("%s", f.disk_cache_folder.c_str());
    // The button only leaves a request and a time stamp. It does not touch the changed flag, so
    // clearing the cache does not count as an edited setting.
    if (p.Button("Clear Disk Cache Now")) {
        p.requests_.clear_disk_cache = true;
        p.state_.disk_cleared_at = f.now_seconds;
    }
    // The message stays for three seconds: cleared at 10.0, it is shown until just before 13.0. A
    // negative stamp means there is nothing to report.
    if (p.state_.disk_cleared_at >= 0.0 && f.now_seconds - p.state_.disk_cleared_at < 3.0) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeStyleColorU32(51, 1.0f)));
        ImGui::TextUnformatted("Disk cache cleared! (0 MB)");
        ImGui::PopStyleColor();
    }
    p.Rows(v, PageRows::DiskClearOnExit);
    // Asks about the last item drawn, so it must directly follow the row. The flag lets the
    // tooltip appear while the row is greyed out too.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", kClearDiskCacheOnExitTooltip);
    RowHint(p, "Keeps the SSD clean; off, cached frames stay for the next session.");
    ImGui::EndDisabled();
    p.Hint(DiskCacheCountsText(f.disk_frames_written, f.disk_frames_skipped).c_str());
    const bool changed = p.requests_.changed;
    // Restores earlier edits alongside this card's own, while the return value covers this card
    // alone.
    p.requests_.changed = was_changed || changed;
    return changed;
}

void DrawCachePage(prefs_page::Page& p, PreferenceValues& v) {
    const PreferencesModel& f = p.facts_;
    const float s = p.s_;
    p.BeginCardWith("##card_memory", "Memory",
                    "Playback plays what is in memory: the more there is, the less it waits for the disk.");
    // BeginCardWith pushed an item width. It is taken off while the meters are laid out and pushed
    // again afterwards, because EndCardHere pops one; removing either of these two lines
    // unbalances the stack.
    ImGui::PopItemWidth();
    MemoryMeters(p, v);
    ImGui::PushItemWidth(std::round(260 * s));
    ImGui::Dummy(ImVec2(0, std::round(8 * s)));
    // Drawn after the meters, so a cap changed here shows in the VRAM meter's note from the next
    // frame.
    p.Edited(VramRingLimitRow(RowsContext(p), v));
    ImGui::Dummy(ImVec2(0, std::round(8 * s)));
    char line[256];
    std::snprintf(line, sizeof line,
                  "Performance: %.1f FPS (UI)   \xC2\xB7   Active Display Texture: %.1f MB   \xC2\xB7   Recycled "
                  "Buffer Pool: %.2f GB / %.2f GB",
                  static_cast<double>(f.ui_fps), static_cast<double>(f.texture_bytes) / kMiB, Gb(f.pool_bytes),
                  Gb(f.pool_limit_bytes));
    p.Hint(line);
    p.Mark("Recycled Buffer Pool");
    p.EndCardHere();
    TwoCacheCards(p, v);
    DecodingCard(p, v);
}

// The budget is shown in units of 1024 x 1024 bytes, so 2147483648 reads as 2048 MB. The source
// text appears under a manual cap as well, since it explains Auto's figure. The buffer holds 511
// characters; a very long source would be cut, not overflow it.
std::string VramRingTooltip(uint64_t budget_bytes, bool manual_cap, const std::string& budget_source) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "GPU-resident textures held near the playhead for instant\nscrubbing, on top of the RAM cache.\n\n"
                  "Budget: %.0f MB (%s). Auto = 85%% of the video memory this process can still use\n(%s), "
                  "re-evaluated every 5 s.",
                  static_cast<double>(budget_bytes) / kMiB, manual_cap ? "manual cap" : "automatic",
                  budget_source.c_str());
    return text;
}
