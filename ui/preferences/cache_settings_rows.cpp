/*
 * Turns a working copy of the preferences and a few facts about the machine and clip into
 * interactive rows, redrawn from scratch on each call. A row fills a spec from both, lets the
 * toolkit draw it and edit the value, registers its label through the context, and returns the
 * toolkit's change flag. Settings stored as codes are translated to a list index before drawing
 * and back only after an edit. Rows read the working copy live, so an edit made in one row is seen
 * by rows drawn after it in the same pass. No state is kept here between calls.
 */
#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/cache_settings_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "ui/toolkit/settings_rows.h"

namespace {

using V = PreferenceValues;

// A double, so dividing a byte count keeps its fraction: 12884901888 bytes gives 12.0, and half a
// GiB gives 0.5 instead of 0.
constexpr double kRowsGiB = 1024.0 * 1024.0 * 1024.0;
// The order is tied to CachePrecisionRow, which maps index 0 to a stored 8, 1 to 16 and 2 to 32.
// Reordering the texts without changing that mapping would store the wrong depth.
constexpr const char* kPrecisionItems[3] = {"Auto (half float for EXR/DPX, 8-bit otherwise)",
                                            "16-bit Half-Float (everything)", "32-bit Float (Precision)"};
// The On and Off texts are alternatives for one row. Both are measured on each draw, so a longer
// wording in either one raises the height reserved for the row.
constexpr const char* kPrecisionHintOn = "32-bit doubles the memory: for measuring, not for review.";
constexpr const char* kPrecisionHintOff = "The clip on screen is not high bit depth: its frames are 8-bit.";
constexpr const char* kAlphaHintOn = "The clip on screen has alpha: loading it costs a quarter more RAM.";
constexpr const char* kAlphaHintOff = "The clip on screen has no alpha.";
// The index is the stored slow_decode_tier itself: 0 for Auto, 1 for Off.
constexpr const char* kSlowItems[2] = {"Auto (lower the proxy tier, and say so)", "Off (warn only)"};

void MarkRow(const CacheRowsContext& c, const char* label) {
    // The callback is optional. Calling an empty std::function throws, so a host without a search
    // can leave it unset only because of this test.
    if (c.mark) c.mark(label);
}

// A scale of 0 or less counts as 1, which keeps the gaps and column widths computed from it from
// collapsing to nothing or turning negative.
float RowsScale(const CacheRowsContext& c) { return c.scale > 0.0f ? c.scale : 1.0f; }

// Rows whose hint follows the clip on screen keep the taller hint's room.
float TallerRowHint(const char* a, const char* b) {
    // Hints wrap, so their height depends on the width. Both texts are measured at the same width,
    // taken from the current cursor position, so call this before the row moves the cursor.
    const float width = ImGui::GetContentRegionAvail().x;
    return std::max(RowHintHeight(a, width), RowHintHeight(b, width));
}

}  // namespace

bool RamLimitRow(const CacheRowsContext& c, PreferenceValues& v) {
    // At least 1, so the clamp below gets a valid range (std::clamp needs low <= high) even when
    // the context reports 0.
    const int32_t ceiling = std::max(c.hard_ceiling_gb, 1);
    // The spec holds only a pointer to this buffer, so it has to stay alive until DrawSliderRow
    // has returned.
    char right[64];
    std::snprintf(right, sizeof right, "of %d GB on this machine", ceiling);
    SliderRowSpec row;
    row.label = PreferenceLabel(&V::ram_limit_gb);
    // Text after ## is part of the control's identity but is not displayed, so the name is not
    // drawn a second time beside the control.
    row.id = "##RAM Limit (GB)";
    row.right_text = right;
    row.low = 1;
    row.high = ceiling < 2 ? 1 : ceiling;
    row.format = "%d GB";
    // Without this flag the interface library limits dragging but accepts an out-of-range number
    // typed into the slider.
    row.flags = ImGuiSliderFlags_AlwaysClamp;
    const bool changed = DrawSliderRow(row, v.ram_limit_gb, RowsScale(c));
    MarkRow(c, row.label);
    // Runs whether or not the slider moved, so a stored limit from a larger machine is brought
    // into range too: 64 with a ceiling of 25 becomes 25. The return value still reports only what
    // the slider itself said.
    v.ram_limit_gb = std::clamp(v.ram_limit_gb, 1, ceiling);
    return changed;
}

bool PreloadRow(const CacheRowsContext& c, PreferenceValues& v) {
    ToggleRowSpec row;
    row.label = PreferenceLabel(&V::preload_all_to_ram);
    row.hint = "Reverse playback and scrubbing without waiting.";
    row.tooltip =
        "Continuously loads the entire video or image sequence into RAM.\nEnables smooth reverse playback, "
        "real-time FPS scrubbing and zero latency.";
    const bool changed = DrawToggleRow(row, v.preload_all_to_ram, RowsScale(c));
    MarkRow(c, row.label);
    return changed;
}

bool LookAheadRow(const CacheRowsContext& c, PreferenceValues& v) {
    SliderRowSpec row;
    row.label = PreferenceLabel(&V::video_lookahead_frames);
    row.id = "##Look-ahead (frames, paused)";
    row.low = 0;
    row.high = 600;
    // Picked from the value as it stands before the slider runs: 1 reads "1 frame", while 0 and 2
    // read "0 frames" and "2 frames".
    row.format = v.video_lookahead_frames == 1 ? "%d frame" : "%d frames";
    row.flags = ImGuiSliderFlags_AlwaysClamp;
    row.tooltip =
        "While paused, the player decodes this many frames past the playhead in order,\nthen the rest of the clip "
        "is filled coarse-to-fine (every Nth frame first, then denser),\nso the whole clip becomes scrubbable "
        "quickly. While playing the full sequential window is used.";
    const bool changed = DrawSliderRow(row, v.video_lookahead_frames, RowsScale(c));
    MarkRow(c, row.label);
    return changed;
}

bool HardwareDecodeRow(const CacheRowsContext& c, PreferenceValues& v) {
    ToggleRowSpec row;
    row.label = PreferenceLabel(&V::hardware_decode_enabled);
    row.hint = "Video through the GPU's decoder; RED RAW debayered through OpenCL.";
    row.tooltip =
        "Uses the GPU's native video decoder (D3D11VA/DXVA2, VideoToolbox, or VAAPI/VDPAU) instead of software "
        "decoding. Can speed up playback of long-GOP codecs (H.264/H.265) on capable hardware. Falls back to software "
        "decode automatically if unsupported.\nBeta: verify color output matches software decode before relying on it "
        "for color-critical review -- GPU decode paths can differ subtly in chroma/range handling.\nAlso enables "
        "GPU-accelerated debayer for RED (.r3d) RAW clips via OpenCL (R3DSDK's REDCL) -- debayer is 70-85% of RAW "
        "decode time, so this is where RAW playback actually speeds up. Falls back to CPU RAW decode automatically if "
        "no compatible GPU is found.";
    const bool changed = DrawToggleRow(row, v.hardware_decode_enabled, RowsScale(c));
    MarkRow(c, row.label);
    return changed;
}

bool CachePrecisionRow(const CacheRowsContext& c, PreferenceValues& v) {
    // The start position and the reserved height are taken before anything is drawn; KeepRowHeight
    // uses them at the end so that the rows below do not jump when the clip on screen, and with it
    // the hint, changes. The height adds up a framed control, a line of text and the taller hint.
    const float top = ImGui::GetCursorPosY();
    const float room = ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing() +
                       TallerRowHint(kPrecisionHintOn, kPrecisionHintOff);
    // Depths other than 32 and 16 show as Auto. This is only a local index, so drawing the row
    // does not rewrite the stored depth.
    int32_t shown = v.cache_bit_depth == 32 ? 2 : v.cache_bit_depth == 16 ? 1 : 0;
    ComboRowSpec row;
    row.label = PreferenceLabel(&V::cache_bit_depth);
    row.id = "##cache_precision";
    row.items = kPrecisionItems;
    row.count = 3;
    row.enabled = c.high_bit_depth;
    row.hint = c.high_bit_depth ? kPrecisionHintOn : kPrecisionHintOff;
    const bool changed = DrawPrefsComboRow(row, shown);
    MarkRow(c, row.label);
    // The depth and cache_float are written together so that they agree: picking the last item
    // stores 32 and true, the middle one 16 and false, the first 8 and false.
    if (changed) {
        v.cache_bit_depth = shown == 2 ? 32 : shown == 1 ? 16 : 8;
        v.cache_float = v.cache_bit_depth == 32;
    }
    KeepRowHeight(top, room);
    return changed;
}

bool EightBitSavingRow(const CacheRowsContext& c, PreferenceValues& v) {
    ToggleRowSpec row;
    row.label = PreferenceLabel(&V::cache_8bit_save_ram);
    row.hint = "Under Auto: EXR, DPX and KVOR at 8 bits, half the RAM, for a review that will not grade.";
    // Usable only under Auto, which is a depth of 8 without the float flag, and only for a clip
    // with more than 8 bits. It reads the working copy, so this row belongs after
    // CachePrecisionRow: a switch to 32-bit then greys it in the same frame.
    row.enabled = c.high_bit_depth && v.cache_bit_depth == 8 && !v.cache_float;
    const bool changed = DrawToggleRow(row, v.cache_8bit_save_ram, RowsScale(c));
    MarkRow(c, row.label);
    return changed;
}

bool SlowDecodeRow(const CacheRowsContext& c, PreferenceValues& v) {
    // A stored value other than 0 shows as Off, and it is left as it is until the user picks an
    // item.
    int32_t shown = v.slow_decode_tier == 0 ? 0 : 1;
    ComboRowSpec row;
    row.label = PreferenceLabel(&V::slow_decode_tier);
    row.id = "##slow_decode_page";
    row.items = kSlowItems;
    row.count = 2;
    row.tooltip =
        "When a clip decodes slower than its frame rate (more than 1/fps per frame),\nAuto takes a Smart "
        "RAM-Fit clip one proxy tier lower (down to 1/8), says so in a\nnotification and in the Cache & "
        "Performance tab, and goes back up when decoding\nis fast enough again. A lower tier that is not at "
        "least 25% faster is undone.\nA tier you fixed yourself is never changed. Off (the default): frames "
        "are\nskipped, with the warning.";
    const bool changed = DrawPrefsComboRow(row, shown);
    MarkRow(c, row.label);
    if (changed) v.slow_decode_tier = shown;
    return changed;
}

bool LoadAlphaRow(const CacheRowsContext& c, PreferenceValues& v) {
    const float top = ImGui::GetCursorPosY();
    const float s = RowsScale(c);
    // The width in which the hint wraps, leaving 56 scaled pixels for the switch. At scale 1 a row
    // of 400 gives 344; a row of 120 would give 64 and is raised to 80, so a very narrow host does
    // not reserve an enormous height.
    const float column = std::max(ImGui::GetContentRegionAvail().x - std::round(56 * s), std::round(80 * s));
    const float room = ImGui::GetTextLineHeight() +
                       std::max(RowHintHeight(kAlphaHintOn, column), RowHintHeight(kAlphaHintOff, column)) +
                       ImGui::GetStyle().ItemSpacing.y;
    ToggleRowSpec row;
    row.label = PreferenceLabel(&V::load_alpha);
    row.enabled = c.has_alpha;
    row.hint = c.has_alpha ? kAlphaHintOn : kAlphaHintOff;
    const bool changed = DrawToggleRow(row, v.load_alpha, s);
    MarkRow(c, row.label);
    KeepRowHeight(top, room);
    return changed;
}

bool VramRingLimitRow(const CacheRowsContext& c, PreferenceValues& v) {
    // Stays 0.0 when the card's memory is unknown, which selects the fallback range below.
    const double total_gb = static_cast<double>(c.vram_total_bytes) / kRowsGiB;
    char right[64];
    std::snprintf(right, sizeof right, "Auto would allow %.1f GB now",
                  static_cast<double>(c.vram_auto_bytes) / kRowsGiB);
    SliderRowSpec row;
    row.label = PreferenceLabel(&V::vram_ring_manual_gb);
    row.id = "##VRAM Ring Limit";
    row.right_text = right;
    row.low = 0;
    // Rounded up so the whole card can be reached: 7.8 GiB gives a top of 8. With an unknown total
    // the slider ends at 16.
    row.high = total_gb > 0.0 ? static_cast<int32_t>(std::ceil(total_gb)) : 16;
    // 0 is the stored code for Auto. The format then contains no number, so the slider reads
    // "Auto" instead of "0 GB".
    row.format = v.vram_ring_manual_gb > 0 ? "%d GB" : "Auto";
    row.flags = ImGuiSliderFlags_AlwaysClamp;
    row.tooltip =
        "How much video memory the instant-scrub ring may use.\nAuto (default): 85% of what is "
        "available to the player, re-evaluated every 5 s.\nA value caps it lower; it never allows more "
        "than Auto would.";
    const bool changed = DrawSliderRow(row, v.vram_ring_manual_gb, RowsScale(c));
    MarkRow(c, row.label);
    return changed;
}

bool DrawCacheSettingsRows(const CacheRowsContext& c, PreferenceValues& v) {
    using Row = bool (*)(const CacheRowsContext&, PreferenceValues&);
    // CachePrecisionRow stands before EightBitSavingRow because the second one's enabled state
    // depends on what the first one stores.
    constexpr Row kRows[] = {RamLimitRow,       PreloadRow,    LookAheadRow, HardwareDecodeRow, CachePrecisionRow,
                             EightBitSavingRow, SlowDecodeRow, LoadAlphaRow, VramRingLimitRow};
    bool changed = false;
    for (Row row : kRows) {
        // The |= always calls the row. Written as changed || row(c, v), the first edit would stop
        // the remaining rows from being drawn for that frame.
        changed |= row(c, v);
        ImGui::Dummy(ImVec2(0, std::round(8 * RowsScale(c))));
    }
    return changed;
}
