#include "viewer/viewer_channel_view.h"

#include <array>
#include <utility>

#include "viewer/viewer_draw_state.h"

void SetTrackChannelView(int32_t channel, int32_t track) {
    ViewerDrawState& draw = MainViewerDrawState();
    if (track != 1) draw.grade_a.mask = channel;
    if (track < 0 || track == 1) draw.grade_b.mask = channel;
}

int32_t ChannelViewOfText(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, int32_t>, 12> kNames{{
        {"RGBA", 0}, {"Red", 1},   {"R", 1},     {"Green", 2},     {"G", 2},    {"Blue", 3},
        {"B", 3},    {"Alpha", 4}, {"A", 4},     {"Luminance", 5}, {"Luma", 5}, {"L", 5},
    }};
    for (const auto& [name, channel] : kNames)
        if (name == text) return channel;
    return -1;
}
