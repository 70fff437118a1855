/*
 * Holds one pending change of proxy scale and ends it by having the cache shed the clip's frames
 * at the old scale. Each finishing call tests the frames around the playhead through three lookups
 * and sheds once they pass, or at once when another clip is on screen. A switch noted before the
 * last one finished replaces it.
 */
#include "app/preload/screen_scale_switch.h"

#include "app/shared/loop_rules.h"
#include "media/cache/ram_cache.h"
#include "media/decode/frame_requests.h"

namespace {

// Frame states the neighbourhood check reads: absent, held at another scale,
// held at the new one.
constexpr int32_t kAbsent = 0;
constexpr int32_t kOtherScale = 1;
constexpr int32_t kAtNewScale = 2;

struct PendingSwitch {
    bool pending = false;
    std::string key;  // the cache's key of the clip
    std::string path;
    float previous = 1.0f;
    float wanted = 1.0f;
};

PendingSwitch& Switch() {
    static PendingSwitch pending;
    return pending;
}

// The lookups keep references to the cache and the switch, so they may be used only while both
// live and before the switch is reset.
NeighbourhoodScaleLookups LookupsIn(const RAMCache& cache, const PendingSwitch& s) {
    NeighbourhoodScaleLookups lookups;
    lookups.wanted_scale = s.wanted;
    lookups.previous_scale = s.previous;
    lookups.state = [&cache, &s](int32_t frame) {
        const FrameID id(s.path, frame);
        if (cache.HasFrameAtScale(id, s.wanted)) return kAtNewScale;
        // Reached only when the wanted scale was not found, so a picture held here counts as the
        // other scale.
        return cache.Get(id) ? kOtherScale : kAbsent;
    };
    lookups.cached = [&cache, &s](int32_t frame, float& scale) {
        const FrameDataPtr picture = cache.Get(FrameID(s.path, frame));
        if (!picture || !picture->pixels || picture->kind != kFrameKindCpuPixels) return false;
        scale = picture->scale;
        return true;
    };
    lookups.pending = [&s](int32_t frame) { return FrameRequests().IsInFlight(FrameID(s.path, frame), false); };
    return lookups;
}

}  // namespace

void NoteScreenScaleSwitch(const std::string& key, const std::string& path, float previous, float wanted) {
    Switch() = {true, key, path, previous, wanted};
}

bool FinishScreenScaleSwitch(RAMCache& cache, const std::string& screen_key, int32_t playhead,
                             int32_t frame_count, bool playing, bool reverse) {
    PendingSwitch& s = Switch();
    if (!s.pending) return false;
    const bool on_screen = screen_key == s.key;
    if (on_screen && !IsNeighbourhoodAtScale(playing, reverse, playhead, frame_count, LookupsIn(cache, s)))
        return false;
    // Has to run before the reset below, which empties the path and scale passed here. Off screen
    // the playhead belongs to another clip, so frame 0 is given instead.
    cache.ShedOldTierFrames(s.path, s.wanted, on_screen ? playhead : 0, frame_count, reverse);
    s = PendingSwitch{};
    return true;
}

bool ScreenScaleSwitchPending() { return Switch().pending; }

void ForgetScreenScaleSwitch() { Switch() = PendingSwitch{}; }
