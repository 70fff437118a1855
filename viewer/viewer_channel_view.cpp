/*
 * Keeps one channel choice per track for the whole process and writes both into the main draw
 * record on every change. The setters all end in SetTrackChannelView, which keeps choices and
 * record in step; the text and menu lookups hold no state.
 */
#include "viewer/viewer_channel_view.h"

#include <array>
#include <utility>

#include "platform/main_thread.h"
#include "viewer/viewer_draw_state.h"

namespace {

TrackChannelChoices& LiveChannelChoices() {
    static TrackChannelChoices choices;
    DOVRANE_MAIN_THREAD_STATIC(choices);
    return choices;
}

}  // namespace

const TrackChannelChoices& ChannelChoices() { return LiveChannelChoices(); }

void SetTrackChannelView(int32_t channel, int32_t track) {
    TrackChannelChoices& choices = LiveChannelChoices();
    // Track -1 passes both tests, 0 only this one and 1 only the next; 2 also lands on A.
    if (track != 1) choices.channel_a = channel;
    if (track < 0 || track == 1) choices.channel_b = channel;
    StoreChannelMasks(choices.channel_a, choices.channel_b, MainViewerDrawState());
}

void SetChannelForTracks(bool active_is_b, int32_t channel, bool alt_held) {
    // Without Alt the track is -1, so `active_is_b` plays no part.
    SetTrackChannelView(channel, !alt_held ? -1 : active_is_b ? 1 : 0);
}

void StoreChannelMasks(int32_t channel_a, int32_t channel_b, ViewerDrawState& state) {
    state.grade_a.mask = channel_a;
    state.grade_b.mask = channel_b;
}

int32_t ChannelViewOfText(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, int32_t>, 12> kNames{{
        {"RGBA", 0},
        {"Red", 1},
        {"R", 1},
        {"Green", 2},
        {"G", 2},
        {"Blue", 3},
        {"B", 3},
        {"Alpha", 4},
        {"A", 4},
        {"Luminance", 5},
        {"Luma", 5},
        {"L", 5},
    }};
    for (const auto& [name, channel] : kNames)
        if (name == text) return channel;
    return -1;
}

int32_t ChannelMenuTrack(bool ab_on, int32_t ab_view, int32_t edit_target) {
    if (!ab_on || ab_view == 0) return 0;
    // With A/B on and a view other than 0 or 2, the edit target alone decides.
    return ab_view == 2 || edit_target == 1 ? 1 : 0;
}
