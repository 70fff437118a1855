#pragma once
// The track-B setup each clip had when the player left it, so that coming
// back to the clip brings its own A/B comparison back. Keyed by the clip's
// path key (slashes only); main thread.
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/track_b_state.h"

class RememberedTrackBSetups {
public:
    // Keeps `setup` for the clip being left, or forgets the clip's setup when
    // track B held nothing. Nothing for an empty path.
    void RememberOnLeaving(const std::string& clip_path, const TrackBState& setup);
    std::optional<TrackBState> Find(const std::string& clip_path) const;
    void Clear() { setups_.clear(); }
    std::size_t size() const { return setups_.size(); }

private:
    std::unordered_map<std::string, TrackBState> setups_;
};

// The process's one table.
RememberedTrackBSetups& TrackBSetupsByClip();
