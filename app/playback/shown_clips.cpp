#include "app/playback/shown_clips.h"

#include "app/shared/hook_calls.h"
#include "app/shared/main_loop_state.h"
#include "foundation/debug_log.h"
#include "media/decode/clip_measure.h"  // ProxyTierScale

namespace {

bool TakeIfSet(const std::function<bool()>& hook) { return hook && hook(); }

void WatchTrackBSource(const ShownClips& clips, ShownClipWatch& watch, const ShownClipHooks& hooks) {
    const std::string source = TrackSourceText(clips.movie_b, clips.first_file_b);
    if (source == watch.source_b) return;
    watch.source_b = source;
    if (hooks.reset_track_b_facts) hooks.reset_track_b_facts(source);
}

void FitToMemory(const ShownClipHooks& hooks) {
    if (TakeIfSet(hooks.take_ram_fit_apply_request)) CallIfSet(hooks.apply_ram_fit_scale);
    CallIfSet(hooks.ram_fit);
}

void SetDecodeScale(const ShownClipHooks& hooks, float scale) {
    if (hooks.set_decode_scale) hooks.set_decode_scale(scale);
}

// The automatic tier's scale; a clip change seen under it makes the next
// tick look at the clips again.
void ApplyAutoDecodeScale(ShownClipWatch& watch, const ShownClipHooks& hooks) {
    if (!hooks.compute_auto_decode_scale) return;
    const AutoDecodeScale found = hooks.compute_auto_decode_scale();
    if (found.scale) SetDecodeScale(hooks, *found.scale);
    if (found.clip_changed) watch.clips_seen = false;
}

void ChooseDecodeScale(const MainLoopState& state, const ShownClips& clips, ShownClipWatch& watch,
                       const ShownClipHooks& hooks) {
    const int32_t tier = hooks.effective_proxy_tier ? hooks.effective_proxy_tier() : kAutomaticProxyTier;
    const bool first_tick = watch.proxy_tier == -1;
    const bool tier_changed = !first_tick && tier != watch.proxy_tier;
    if (tier_changed && tier != kAutomaticProxyTier) {
        if (const float scale = ProxyTierScale(tier); scale > 0.0f) SetDecodeScale(hooks, scale);
    }
    const bool became_automatic = tier_changed && tier == kAutomaticProxyTier;
    watch.proxy_tier = tier;

    if (hooks.slow_decode_tier) {
        const int32_t slow = hooks.slow_decode_tier();
        if (watch.slow_decode_tier && *watch.slow_decode_tier != slow) CallIfSet(hooks.forget_clip_proxy_limits);
        watch.slow_decode_tier = slow;
    }

    const bool automatic = tier == kAutomaticProxyTier;
    if (!watch.clips_seen || !(clips == watch.clips) || became_automatic) {
        watch.clips = clips;
        watch.clips_seen = true;
        if (clips.movie_a.empty() && clips.file_count_a > 0) CallIfSet(hooks.publish_sequence_source_size);
        if (automatic) ApplyAutoDecodeScale(watch, hooks);
    }
    if (hooks.slow_decode_control) {
        hooks.slow_decode_control(state.playing, TrackSourceText(clips.movie_a, clips.first_file_a));
    }
    if (automatic) ApplyAutoDecodeScale(watch, hooks);
}

// A new decode scale makes every cached and requested frame of the old scale
// suspect: when it shrank, the cache recomputes the clips' runs at the new
// scale; either way pending requests are dropped and both tracks fetch again.
void Retier(MainLoopState& state, const ShownClips& clips, ShownClipWatch& watch, const ShownClipHooks& hooks) {
    if (!hooks.decode_scale) return;
    const float scale = hooks.decode_scale();
    if (!watch.applied_scale) {
        watch.applied_scale = scale;
        return;
    }
    if (scale == *watch.applied_scale) return;
    const bool grew = scale > *watch.applied_scale;
    WriteDebugLog("[Cache] decode scale " + std::to_string(*watch.applied_scale) + " -> " + std::to_string(scale) +
                  ": pending frame requests dropped");
    watch.applied_scale = scale;
    if (!grew && hooks.clip_decode_scale && hooks.recompute_cached_runs) {
        const std::string sources[2] = {TrackSourceText(clips.movie_a, clips.first_file_a),
                                        TrackSourceText(clips.movie_b, clips.first_file_b)};
        for (int32_t track = 0; track < 2; ++track) {
            if (sources[track].empty()) continue;
            if (const auto known = hooks.clip_decode_scale(track)) {
                hooks.recompute_cached_runs(track, *known, state.current_frame);
            }
        }
    }
    CallIfSet(hooks.forget_pending_frame_requests);
    state.shown_frame_a = -1;
    state.shown_frame_b = -1;
}

}  // namespace

std::string TrackSourceText(const std::string& movie, const std::string& first_file) {
    return movie.empty() ? first_file : movie;
}

void WatchShownClips(MainLoopState& state, ShownClipWatch& watch, const ShownClipHooks& hooks) {
    const ShownClips clips = hooks.read_clips ? hooks.read_clips() : ShownClips{};
    WatchTrackBSource(clips, watch, hooks);
    FitToMemory(hooks);
    ChooseDecodeScale(state, clips, watch, hooks);
    Retier(state, clips, watch, hooks);
}
