#pragma once
// The tick head's watch over the clips on screen, after the upkeep and before
// the close request: a new clip on track B resets what was known of it, a
// change of the proxy tier or of the clips sets the decode scale in effect,
// and a new scale retiers the decoding (pending requests dropped, both tracks
// fetch and upload again). The watch decides from what it is shown and says
// what to do; RunShownClipsStep reads and carries it out in the tick's order.
#include <array>
#include <cstddef>
#include <cstdint>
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

// Track B's source when it changed since the last look ("" when B emptied).
std::optional<std::string> TakeTrackBSourceChange(const ShownClips& clips, ShownClipWatch& watch);

// What a look at the proxy tier asks, in this order: the tier's own scale,
// forgetting the clips' proxy limits (the slow-decode tier changed), the
// sequence's picture size published and, on the automatic tier, the
// automatic scale taken once when the clips changed and once more after the
// slow-decode control.
struct ProxyTierLook {
    std::optional<float> tier_scale;
    bool forget_clip_proxy_limits = false;
    bool publish_sequence_source_size = false;
    bool clips_changed = false;
    bool automatic = false;
};
ProxyTierLook LookAtProxyTier(const ShownClips& clips, ShownClipWatch& watch, int32_t tier, int32_t slow_decode_tier);

// The automatic scale's answer: the scale to set, if any; a clip change seen
// under it makes the next tick look at the clips again.
std::optional<float> TakeAutoDecodeScale(ShownClipWatch& watch, const AutoDecodeScale& found);

// A new decode scale makes every cached and requested frame of the old scale
// suspect: the shown frames fetch again and pending requests are dropped
// (`retier`); when it shrank, the cache recomputes the runs of each track
// with a source (`recompute_runs`). The first look only notes the scale.
struct DecodeScaleChange {
    bool retier = false;
    std::array<bool, 2> recompute_runs{false, false};
};
DecodeScaleChange NoteDecodeScale(MainLoopState& state, const ShownClips& clips, ShownClipWatch& watch, float scale);
