#pragma once
// The channel view of the viewer's two tracks (0 RGBA, 1 R, 2 G, 3 B, 4 A,
// 5 luma). Each track keeps its own choice here; the draw record's grades
// carry it in their `mask` (sent as ChannelMaskA and ChannelMaskB), and since
// whole grades are copied into the record (a clip's look, a pilot's look, a
// kept track B) the main loop stores the choices back into them every tick.
// Main thread only.
#include <cstdint>
#include <string_view>

struct ViewerDrawState;

struct TrackChannelChoices {
    int32_t channel_a = 0;
    int32_t channel_b = 0;
};

// The process's choices, written only by SetTrackChannelView.
const TrackChannelChoices& ChannelChoices();

// Track below 0 sets both, 1 sets B, any other sets A. The main draw record
// takes the choice at once, so readers later in the same tick agree.
void SetTrackChannelView(int32_t channel, int32_t track);

// The channel buttons' and channel commands' setter: both tracks, or with
// Alt held only the active one (B when `active_is_b`), the other keeping its own.
void SetChannelForTracks(bool active_is_b, int32_t channel, bool alt_held);

// The track the menus' channel items change: 0 (A) while A/B is off or the
// view is A; else 1 (B) when the view is B or track B is the edit target.
int32_t ChannelMenuTrack(bool ab_on, int32_t ab_view, int32_t edit_target);

// The two grades of the record show these channels, whatever mask they carried.
void StoreChannelMasks(int32_t channel_a, int32_t channel_b, ViewerDrawState& state);

// "RGBA" 0, "Red"/"R" 1, "Green"/"G" 2, "Blue"/"B" 3, "Alpha"/"A" 4,
// "Luminance"/"Luma"/"L" 5, compared exactly; -1 for any other text.
int32_t ChannelViewOfText(std::string_view text);
