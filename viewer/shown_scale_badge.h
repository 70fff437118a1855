#pragma once
// The scale badge on the picture: when the clip on screen is decoded smaller
// than its original (to fit the screen or to keep playback smooth), a short
// label says so ("Reduced 1/2"), and says when the viewer shows the original
// because it is zoomed to full size ("Original") or the pixel probe reads it
// ("Probe: original"). Recomputed every frame by the main loop.
#include <cstdint>
#include <string>

inline constexpr int32_t kBadgeSourceNone = 0;
inline constexpr int32_t kBadgeSourceSmart = 1;
inline constexpr int32_t kBadgeSourceSlowTier = 2;
inline constexpr int32_t kBadgeSourceOriginal = 3;

inline constexpr int32_t kProbeReasonNone = 0;
inline constexpr int32_t kProbeReasonPipette = 1;
inline constexpr int32_t kProbeReasonZoom = 2;
// A "Reduced" badge while the probe's original was refused for the RAM limit.
inline constexpr int32_t kProbeReasonMemory = 3;

struct ShownScaleBadge {
    bool visible = false;
    int32_t source = kBadgeSourceNone;
    int32_t reason = kProbeReasonNone;
    std::string text;
    bool ready = false;
    float scale = 1.0f;       // the scale the text names
    float tier_scale = 1.0f;  // the slow tier's scale
};

// What the badge is worked out from, gathered by the main loop.
struct ScaleBadgeFacts {
    bool frame_on_screen = false;
    bool has_clip_path = false;
    bool smart_policy = false;      // the automatic decode policy chooses this clip's scale
    bool viewport_hidden = false;   // hidden during a clip switch
    float frame_scale = 1.0f;       // the decode scale of the frame on screen (<= 0 counts as 1)
    int32_t original_state = 0;     // the pixel probe's original of this frame: 0 none, 1 reading, 2 shown
    bool original_refused = false;  // the probe's original would pass the RAM limit
    float shown_px_per_src_px = 0.0f;
    bool forced_full = false;  // the clip is forced to full quality
    float fit_scale = 1.0f;    // the decode scale that still fills the viewer
    float tier_scale = 1.0f;   // the slow-decode tier's scale, 1 for none
    float proxy_limit = 1.0f;  // the clip's proxy-scale limit, 1 for none
};

ShownScaleBadge ComputeShownScaleBadge(const ScaleBadgeFacts& facts);
// The badge's tooltip; `key` names the keys of "Full Quality for the Clip on Screen".
std::string ShownScaleBadgeTooltip(const ShownScaleBadge& badge, const std::string& key);
// "pipette", "zoom", "memory" or "none".
const char* ProbeReasonName(int32_t reason);
const char* SmartBadgeSourceName(int32_t source);

// The smallest of 1/8, 1/4, 1/2 and 1 at least the ratio of the viewing area
// to the picture (the smaller of the two, less 1e-6); 1 for a picture no
// larger than the area or of no size.
float DecodeScaleForViewer(float width, float height, float area_width, float area_height);
