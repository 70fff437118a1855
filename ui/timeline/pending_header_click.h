#pragma once
// Clicks a track header takes for its eye, sound and waveform buttons on a
// frame where those buttons are not drawn: the button asks for its click when
// it is next drawn, at most one frame later, and takes it once.
#include <array>
#include <cstdint>
#include <string>

class PendingHeaderClicks {
public:
    // The header saw a click on the button `id` of `track` (0 A, 1 B) at `frame`.
    void Record(int32_t track, const std::string& id, int64_t frame);
    // True once for a click recorded for this track and button in this frame
    // or the one before, when the id is one of the header's own ("##eye_",
    // "##vol_", "##wave_"); older clicks are dropped.
    bool Take(int32_t track, const std::string& id, int64_t frame);

private:
    struct Click {
        std::string id;
        int64_t frame = -1;
    };
    std::array<Click, 2> clicks_{};
};

// The process-wide clicks of the timeline's track headers (main thread).
PendingHeaderClicks& TrackHeaderPendingClicks();
// Takes the pending click of `track`'s button `id` at the interface's current frame.
bool PendingHeaderClick(int32_t track, const std::string& id);
