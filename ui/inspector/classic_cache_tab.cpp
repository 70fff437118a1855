/*
 * Draws the plain ImGui cache tab in one pass per frame: tier, preference rows, extra switches,
 * meters, then the scratch disk. Preference edits go straight into model.values, while a tier pick
 * and a request to clear the disk are only returned in ClassicCacheOutput for the caller to carry
 * out. Apart from the meter histories, which live in a function static, the state comes in through
 * the model. TakeThemedCacheFigures fills the model's memory and disk figures from the themed
 * view's model, so it has to run before the draw that shows them.
 */
#include "ui/inspector/classic_cache_tab.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <imgui.h>

#include "platform/main_thread.h"
#include "ui/inspector/cache_inspector_texts.h"
#include "ui/inspector/cache_inspector_view.h"
#include "ui/inspector/resource_meter.h"
#include "ui/preferences/cache_settings_rows.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/readable_slider.h"

namespace {

// The index is the tier number handed back in tier_pick, and DrawTier tests for 4 as Smart
// RAM-Fit, so the order must not change.
constexpr const char* kTiers[5] = {"Full Res (1/1)", "Half Res (1/2)", "Quarter Res (1/4)", "Eighth Res (1/8)",
                                   "Smart RAM-Fit"};

// Belongs to the item submitted just before the call, so it must follow its widget directly. The
// flag lets a greyed-out widget still explain itself.
void Tooltip(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

void DrawTier(const ClassicCacheModel& model, ClassicCacheOutput& out) {
    // The combo edits a clamped copy, so the model keeps its tier until the caller applies the
    // pick: with tier 4, choosing "Half Res" returns tier_pick 1 and model.tier stays 4 for this
    // frame.
    int32_t tier = std::clamp(model.tier, 0, 4);
    if (ImGui::Combo("Proxy Resolution", &tier, kTiers, 5) && tier != model.tier) out.tier_pick = tier;
    Tooltip(
        "Per clip: this sets the tier of the clip on screen and is saved with the playlist.\n"
        "Smart RAM-Fit (the default) picks a size that fits the RAM budget for each clip.");
    if (model.tier != 4) return;
    const float s = model.proxy_scale;
    // Exact comparison is enough for 0.5 and 0.25, which a float holds exactly. Every other scale
    // below 1, such as 0.125, reads "Eighth Res".
    if (s < 1.0f) ImGui::Text("Smart Active: %s", s == 0.5f ? "Half Res" : s == 0.25f ? "Quarter Res" : "Eighth Res");
    else
        ImGui::TextUnformatted("Smart Active: Full Res");
}

// Beside the shared rows: the 32-bit switch and the GPU decode switches.
void DrawExtraSwitches(ClassicCacheModel& model) {
    PreferenceValues& v = model.values;
    ImGui::BeginDisabled(!model.high_bit_depth);
    bool force = v.cache_bit_depth == 32;
    if (ImGui::Checkbox("Force 32-bit Decode", &force)) {
        // Unticking goes to 8 bits; the depth in use before 32 was forced is not remembered.
        if (force) v.cache_bit_depth = 32;
        else if (v.cache_bit_depth == 32)
            v.cache_bit_depth = 8;
    }
    ImGui::EndDisabled();
    // Derived again on every draw, outside the checkbox branch, so the flag follows the depth even
    // when the box is disabled or untouched.
    v.cache_float = v.cache_bit_depth == 32;
    ImGui::BeginDisabled(!model.bptc);
    bool companion = v.kvbx_bc6h_vram;
    if (ImGui::Checkbox("KVOR: BC6H companion in VRAM (1 byte/px)", &companion)) {
        // Written only on a click, so a stored choice survives on a GPU without BPTC, where the
        // box is greyed out.
        v.kvbx_bc6h_vram = companion && model.bptc;
    }
    ImGui::EndDisabled();
    if (model.bptc)
        Tooltip(
            "For .kvbx frames written with a BC6H companion (Export > KVOR > BC6H companion): the GPU\n"
            "blocks are uploaded as they are and decoded by the GPU when it samples them -- 1 byte per\n"
            "pixel in RAM and VRAM instead of 8 for half RGBA, no CPU decode. RGB only (no alpha), and\n"
            "BC6H precision (about 1/1000 of the value): fine for review, not for pixel probing.");
    else
        Tooltip(
            "This GPU's OpenGL has no BPTC texture compression (OpenGL 4.2 or GL_ARB_texture_compression_bptc):\n"
            "BC6H companions cannot be decoded by it, so frames are uploaded as pixels.");
    ImGui::Checkbox("GPU decode for KVOR (beta)", &v.kvor_gpu_decode);
    ImGui::Checkbox("GPU YUV upload for movies (beta)", &v.gpu_yuv_upload);
    ImGui::Checkbox("GPU video decode (beta)", &v.gpu_video_decode);
    ImGui::Checkbox("GPU ProRes decode (beta)", &v.gpu_prores_decode);
}

void DrawSettingsRows(ClassicCacheModel& model, float scale) {
    PreferenceValues& v = model.values;
    CacheRowsContext context;
    context.hard_ceiling_gb = model.machine_gb;
    // GB to bytes, 1.5 becoming 1610612736. The floor at zero matters because converting a
    // negative floating-point value to an unsigned integer is undefined.
    context.vram_auto_bytes = static_cast<uint64_t>(std::max(model.vram_auto_gb, 0.0f) * 1073741824.0);
    context.vram_total_bytes = model.vram_total_bytes;
    context.high_bit_depth = model.high_bit_depth;
    context.has_alpha = model.clip_has_alpha;
    context.scale = scale;
    DrawCacheSettingsRows(context, v);
}

// One history per meter, kept across frames by this tab.
struct MeterHistories {
    std::vector<float> ram, vram, disk;
};

// The static keeps the histories alive between frames, and every caller shares the one set, which
// is registered as main-thread state.
MeterHistories& Histories() {
    static MeterHistories histories;
    DOVRANE_MAIN_THREAD_STATIC(histories);
    return histories;
}

void Meter(const char* label, double value, double limit, const char* unit, std::vector<float>& history, int slot) {
    const ThemeColour base = ThemeStyleColor(slot);
    const float colour[4] = {base.r, base.g, base.b, base.a};
    DrawResourceMeter(label, static_cast<float>(value), static_cast<float>(limit), unit, history, colour);
}

// Reads the RAM limit from the values being edited, after the rows have been drawn, so the meter
// is scaled by the limit as it stands in this frame.
void DrawMeters(const ClassicCacheModel& model) {
    ImGui::Text("Performance: %.1f FPS (UI)", model.interface_fps);
    Meter("Player RAM", model.ram_used_gb, model.values.ram_limit_gb, "GB", Histories().ram, 205);
    ImGui::Spacing();
    Meter("VRAM Ring (Instant Scrub Cache)", model.vram_used_mb, model.vram_budget_mb, "MB", Histories().vram, 206);
}

// The scratch disk's switches and quota slider, drawn by hand as the classic
// Preferences tab draws them, with shorter words and the slider's ends
// written again: a change to those declarations is mended here too.
void DrawDiskCache(ClassicCacheModel& model, float scale, ClassicCacheOutput& out) {
    PreferenceValues& v = model.values;
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::TextDisabled("Scratch Disk Cache (L2)");
    ImGui::Checkbox("Enable L2 Disk Cache", &v.disk_cache_enabled);
    // With the cache off, the quota, meter and clear button are not submitted, so no clear can be
    // requested and the disk history is left untouched.
    if (!v.disk_cache_enabled) return;
    ImGui::Checkbox("Clear disk cache on exit", &v.disk_cache_clear_on_exit);
    Tooltip(kClearDiskCacheOnExitTooltip);
    // Rounded to whole pixels: at scale 1.25 the width is 225 and the button height below goes
    // from 32.5 to 33.
    ImGui::SetNextItemWidth(std::round(180.0f * scale));
    ReadableSliderInt("Disk Quota (GB)", &v.disk_cache_max_gb, 5, 250, "%d GB");
    Meter("Scratch Disk", model.disk_used_gb, v.disk_cache_max_gb, "GB", Histories().disk, 207);
    if (ImGui::Button("Clear Disk Cache Now", ImVec2(std::round(180.0f * scale), std::round(26.0f * scale))))
        out.clear_disk_now = true;
    // A negative time shows no message; otherwise it stays for the first three seconds, so 2.9
    // shows it and 3.0 does not.
    if (model.seconds_since_disk_cleared >= 0.0 && model.seconds_since_disk_cleared < 3.0) {
        ImGui::SameLine();
        ImGui::TextUnformatted("Disk cache cleared! (0 MB)");
    }
    ImGui::TextDisabled("Location: %s", model.disk_folder.c_str());
    ImGui::TextDisabled("%s", DiskCacheCountsText(model.disk_written, model.disk_skipped).c_str());
}

}  // namespace

// Converts bytes to binary units, GB for RAM and disk but MB for VRAM, to match the unit labels on
// the meters: 3221225472 bytes give 3.0 GB, 536870912 give 512 MB. The model's other fields are
// left alone.
void TakeThemedCacheFigures(ClassicCacheModel& model, const CacheInspectorModel& themed) {
    model.ram_used_gb = static_cast<double>(themed.cache_bytes) / 1073741824.0;
    model.vram_used_mb = static_cast<double>(themed.vram_used_bytes) / 1048576.0;
    model.vram_budget_mb = static_cast<double>(themed.vram_budget_bytes) / 1048576.0;
    model.disk_used_gb = static_cast<double>(themed.disk_used_bytes) / 1073741824.0;
    model.disk_written = themed.disk_frames_written;
    model.disk_skipped = themed.disk_frames_skipped;
}

ClassicCacheOutput DrawClassicCacheTab(ClassicCacheModel& model, float scale) {
    ClassicCacheOutput out;
    // Must be copied before the first widget runs, since the rows and switches write into
    // model.values; the comparison at the end needs the values from before.
    const PreferenceValues shown = model.values;
    DrawTier(model, out);
    if (!model.decode_line.empty()) ImGui::TextUnformatted(model.decode_line.c_str());
    DrawSettingsRows(model, scale);
    DrawExtraSwitches(model);
    DrawMeters(model);
    DrawDiskCache(model, scale, out);
    ImGui::Spacing();
    ImGui::Separator();
    // Compares whole states instead of collecting each widget's return value, so edits made inside
    // the shared rows are noticed too.
    out.settings_changed = !(shown == model.values);
    return out;
}
