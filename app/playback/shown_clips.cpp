#include "app/playback/shown_clips.h"

#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "media/decode/proxies/clip_measure.h"  // ProxyTierScale

std::string TrackSourceText(const std::string& movie, const std::string& first_file) {
    return movie.empty() ? first_file : movie;
}

std::optional<std::string> TakeTrackBSourceChange(const ShownClips& clips, ShownClipWatch& watch) {
    const std::string source = TrackSourceText(clips.movie_b, clips.first_file_b);
    if (source == watch.source_b) return std::nullopt;
    watch.source_b = source;
    return source;
}

ProxyTierLook LookAtProxyTier(const ShownClips& clips, ShownClipWatch& watch, int32_t tier, int32_t slow_decode_tier) {
    ProxyTierLook look;
    const bool first_tick = watch.proxy_tier == -1;
    const bool tier_changed = !first_tick && tier != watch.proxy_tier;
    if (tier_changed && tier != kAutomaticProxyTier) {
        if (const float scale = ProxyTierScale(tier); scale > 0.0f) look.tier_scale = scale;
    }
    const bool became_automatic = tier_changed && tier == kAutomaticProxyTier;
    watch.proxy_tier = tier;

    look.forget_clip_proxy_limits = watch.slow_decode_tier && *watch.slow_decode_tier != slow_decode_tier;
    watch.slow_decode_tier = slow_decode_tier;

    look.automatic = tier == kAutomaticProxyTier;
    if (!watch.clips_seen || !(clips == watch.clips) || became_automatic) {
        watch.clips = clips;
        watch.clips_seen = true;
        look.clips_changed = true;
        look.publish_sequence_source_size = clips.movie_a.empty() && clips.file_count_a > 0;
    }
    return look;
}

std::optional<float> TakeAutoDecodeScale(ShownClipWatch& watch, const AutoDecodeScale& found) {
    if (found.clip_changed) watch.clips_seen = false;
    return found.scale;
}

DecodeScaleChange NoteDecodeScale(MainLoopState& state, const ShownClips& clips, ShownClipWatch& watch, float scale) {
    DecodeScaleChange change;
    if (!watch.applied_scale) {
        watch.applied_scale = scale;
        return change;
    }
    if (scale == *watch.applied_scale) return change;
    const bool grew = scale > *watch.applied_scale;
    WriteWarningLog("[Cache] decode scale " + std::to_string(*watch.applied_scale) + " -> " + std::to_string(scale) +
                    ": pending frame requests dropped");
    watch.applied_scale = scale;
    change.retier = true;
    if (!grew) {
        change.recompute_runs[0] = !TrackSourceText(clips.movie_a, clips.first_file_a).empty();
        change.recompute_runs[1] = !TrackSourceText(clips.movie_b, clips.first_file_b).empty();
    }
    state.shown_frame_a = -1;
    state.shown_frame_b = -1;
    return change;
}
