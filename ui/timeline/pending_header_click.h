#pragma once
// Clicks a track header takes for its eye, sound and waveform buttons on a
// frame where those buttons are not drawn: the button asks for its click when
// it is next drawn, at most one frame later, and takes it once.
#include <array>
#include <cstdint>
#include <string>

// One track's clicks, gathered over a frame: a header can report its eye and
// its sound in the same frame, and neither may be lost.
struct HeaderClickLatch {
    bool eye = false;
    bool volume = false;
    bool equalizer = false;
    int64_t frame = -1;
};

class TrackHeaderClicks {
public:
    // The header saw a click on the button `id` of `track` (0 A, 1 B) at
    // `frame`; it joins the clicks already latched for that track.
    void Record(int32_t track, const std::string& id, int64_t frame);
    // True once for a click recorded for this track and button in this frame
    // or the one before, when the id is one of the header's own ("##eye_",
    // "##vol_", "##wave_"); older clicks are dropped.
    bool Take(int32_t track, const std::string& id, int64_t frame);

private:
    std::array<HeaderClickLatch, 2> latches_{};
};

// The process-wide clicks of the timeline's track headers (main thread).
TrackHeaderClicks& TrackHeaderPendingClicks();
// Takes the pending click of `track`'s button `id` at the interface's current frame.
bool ConsumeHeaderClick(int32_t track, const std::string& id);
