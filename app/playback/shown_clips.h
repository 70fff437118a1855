#pragma once
// The tick head's watch over the clips on screen, after the upkeep and before
// the close request: a new clip on track B resets what was known of it, a
// change of the proxy tier or of the clips sets the decode scale in effect,
// and a new scale retiers the decoding (pending requests dropped, both tracks
// fetch and upload again). The services come in as hooks so that a test can
// drive the watch without decoders; the running player fills every one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct MainLoopState;

// The automatic proxy tier: the scale is computed for the shown clips.
inline constexpr int32_t kAutomaticProxyTier = 4;

// What the tick reads of the two tracks.
struct ShownClips {
    std::string first_file_a;  // first frame file of A's sequence; "" for a movie
    std::string first_file_b;
    size_t file_count_a = 0;
    size_t file_count_b = 0;
    std::string movie_a;  // A's movie path; "" when A holds no movie
    std::string movie_b;

    bool operator==(const ShownClips&) const = default;
};

// A track's source text: its movie path, else its first frame file.
std::string TrackSourceText(const std::string& movie, const std::string& first_file);

// The last-seen record, main thread only; starts empty so the first tick
// sees a change.
struct ShownClipWatch {
    bool clips_seen = false;
    ShownClips clips;
    std::string source_b;
    int32_t proxy_tier = -1;  // -1: no tick seen yet
    std::optional<int32_t> slow_decode_tier;
    std::optional<float> applied_scale;  // the decode scale last applied
};

// The automatic scale's answer: a scale when it found one, and whether it
// saw the clips change under it.
struct AutoDecodeScale {
    std::optional<float> scale;
    bool clip_changed = false;
};

struct ShownClipHooks {
    std::function<ShownClips()> read_clips;

    // Track B's new source: clear its picture flags, latch and layer, then
    // take the stored record of the source when there is one.
    std::function<void(const std::string& source)> reset_track_b_facts;
    // The RAM-fit apply request (taken once) and the apply itself.
    std::function<bool()> take_ram_fit_apply_request;
    std::function<void()> apply_ram_fit_scale;
    std::function<void()> ram_fit;

    // The decode scale.
    std::function<int32_t()> effective_proxy_tier;  // the row's chosen tier, in force
    std::function<float()> decode_scale;             // the scale in effect
    std::function<void(float scale)> set_decode_scale;
    std::function<int32_t()> slow_decode_tier;
    std::function<void()> forget_clip_proxy_limits;
    std::function<void()> publish_sequence_source_size;  // track A holds a sequence
    std::function<AutoDecodeScale()> compute_auto_decode_scale;
    std::function<void(bool playing, const std::string& source_a)> slow_decode_control;

    // Retiering: a track's known decode scale (a movie without a stored
    // limit has none), the cache's shedding of its runs at another scale,
    // and the dropping of every pending frame request.
    std::function<std::optional<float>(int32_t track)> clip_decode_scale;
    std::function<void(int32_t track, float scale, int32_t current_frame)> recompute_cached_runs;
    std::function<void()> forget_pending_frame_requests;
};

// The shown-clip steps of the tick head, in order: track B's source, the
// RAM-fit apply and fit, the decode scale and retiering. The view facts, the
// rows kept ready and the queued notices are published by their own steps.
void WatchShownClips(MainLoopState& state, ShownClipWatch& watch, const ShownClipHooks& hooks);
