/*
 * Turns the facts of one frame into at most one badge, and that badge into its tooltip.
 * ComputeShownScaleBadge tests its cases in a fixed order and the first match wins: the probe's
 * original, the slow tier, the zoom, then a plain reduction. The tooltip sees only the badge, so
 * source, reason, ready and the scales must carry all it needs. DecodeScaleForViewer stands apart
 * and picks a decode scale from sizes. Nothing here keeps state between calls.
 */
#include "viewer/shown_scale_badge.h"

#include <algorithm>

#include "playback/timecode/timecode_texts.h"

namespace {

// Slightly under 1, so that a scale which rounding left just short of full still counts as full.
constexpr float kFull = 0.999999f;

float Counted(float scale) { return scale > 0.0f ? scale : 1.0f; }

ShownScaleBadge Badge(int32_t source, int32_t reason, std::string text, bool ready, float scale) {
    ShownScaleBadge badge;
    badge.visible = true;
    badge.source = source;
    badge.reason = reason;
    badge.text = std::move(text);
    badge.ready = ready;
    badge.scale = scale;
    return badge;
}

}  // namespace

ShownScaleBadge ComputeShownScaleBadge(const ScaleBadgeFacts& f) {
    if (!f.frame_on_screen || !f.has_clip_path || !f.smart_policy || f.viewport_hidden) return {};
    const float d = Counted(f.frame_scale);
    const int32_t reduced_reason = f.original_refused ? kProbeReasonMemory : kProbeReasonNone;
    // Tested first, so it hides a "Reduced" badge even though the picture itself stays reduced; d
    // is passed on for the tooltip to say so. Only state 2 is ready, and state 1 shows the
    // trailing dots.
    if (f.original_state != 0) {
        const bool ready = f.original_state == 2;
        return Badge(kBadgeSourceOriginal, kProbeReasonPipette, ready ? "Probe: original" : "Probe: original...", ready,
                     d);
    }
    // True when the proxy limit is below the tier's scale and the frame keeps to that limit. Tier
    // 0.5, limit 0.25 and d 0.25 match; with both defaults at 1 the case never applies. The 1e-6
    // margins absorb rounding.
    if (d < kFull && f.proxy_limit < f.tier_scale - 1e-6f && d <= f.proxy_limit + 1e-6f) {
        ShownScaleBadge badge =
            Badge(kBadgeSourceSlowTier, reduced_reason, "Reduced " + ScaleFractionLabel(d), false, d);
        badge.tier_scale = f.tier_scale;
        return badge;
    }
    const bool zoomed = f.shown_px_per_src_px >= kFull;
    // Applies only if fitting the viewer would need less than full size and the clip is not forced
    // to full; otherwise the zoom is not what calls for the original.
    if (zoomed && !f.forced_full && f.fit_scale < kFull) {
        const bool ready = d >= kFull;
        // The scale here is the one to return to, not the one shown: with fit_scale 0.5 and d 1
        // the badge reads "Original" and its tooltip names 1/2.
        return Badge(kBadgeSourceOriginal, kProbeReasonZoom, ready ? "Original" : "Original...", ready, f.fit_scale);
    }
    if (d < kFull) return Badge(kBadgeSourceSmart, reduced_reason, "Reduced " + ScaleFractionLabel(d), false, d);
    return {};
}

namespace {

std::string ReducedTooltip(const ShownScaleBadge& badge, const std::string& key) {
    const std::string label = ScaleFractionLabel(badge.scale);
    if (badge.source == kBadgeSourceSmart)
        return "Shown at " + label + " to fit the screen.\nClick, or press " + key + ", for full quality.";
    // Two scales appear: the one shown, and the tier's, which proved too slow.
    return "Reduced to keep playback smooth: at " +
           (badge.tier_scale >= kFull ? std::string("full size") : ScaleFractionLabel(badge.tier_scale)) +
           ", this clip decodes slower than its frame rate.\nPreferences > Cache & Performance > When "
           "Decoding Is Too Slow.";
}

}  // namespace

std::string ShownScaleBadgeTooltip(const ShownScaleBadge& badge, const std::string& key) {
    if (!badge.visible) return {};
    if (badge.source == kBadgeSourceSmart || badge.source == kBadgeSourceSlowTier) {
        std::string text = ReducedTooltip(badge, key);
        if (badge.reason == kProbeReasonMemory)
            text += "\nThe pixel probe reads this reduced picture: its original would pass the RAM limit.";
        return text;
    }
    const std::string label = ScaleFractionLabel(badge.scale);
    switch (badge.source) {
        case kBadgeSourceOriginal:
            if (badge.reason == kProbeReasonZoom)
                return badge.ready
                           ? "Shown at full size: the zoom is 100 % or more.\nZoom out under 100 % to go back to " +
                                 label + "."
                           : "Reading the original: the zoom is 100 % or more.";
            return std::string(badge.ready ? "The pixel probe's values come from the original of this frame."
                                           : "Reading the original of this frame for the pixel probe.") +
                   "\nThe picture stays at " + label + ". Play, or go to another frame, to end it.\nClick, or press " +
                   key + ", for the whole clip at full quality.";
        default: return {};
    }
}

const char* ProbeReasonName(int32_t reason) {
    switch (reason) {
        case kProbeReasonPipette: return "pipette";
        case kProbeReasonZoom: return "zoom";
        case kProbeReasonMemory: return "memory";
        default: return "none";
    }
}

const char* SmartBadgeSourceName(int32_t source) {
    switch (source) {
        case kBadgeSourceSmart: return "smart";
        case kBadgeSourceSlowTier: return "slow_tier";
        case kBadgeSourceOriginal: return "original";
        default: return "none";
    }
}

float DecodeScaleForViewer(float width, float height, float area_width, float area_height) {
    if (width <= 0.0f || height <= 0.0f) return 1.0f;
    // For a 3840x2160 picture in a 960x540 area the ratio is 0.25. Taking off 1e-6 keeps a ratio
    // rounded just above 0.25 from jumping to 0.5.
    const float ratio = std::min(area_width / width, area_height / height) - 1e-6f;
    if (ratio >= 1.0f) return 1.0f;
    // The ascending order makes the first match the smallest sufficient scale: 0.26 gives 0.5,
    // while 0.7 matches none and gives 1. An area of no size gives 0.125.
    for (const float scale : {0.125f, 0.25f, 0.5f})
        if (scale >= ratio) return scale;
    return 1.0f;
}
