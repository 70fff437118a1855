#pragma once
// Smart RAM-Fit's tick: once per main-loop turn it weighs every playlist row
// (and track B's clip) at the proxy scale it will be decoded at, against the
// memory the RAM cache may use, gives every Auto clip its scale (the decoders
// read it through ProxyScaleFor), publishes the verdict for the media panel,
// the inspector and the status report, and keeps the bytes the system has
// shown it lets the cache hold. Only the re-fit is costly, and it runs only
// when what it depends on changed. Main thread.
#include <cstdint>
#include <string>

class PlaylistManager;
class RAMCache;

struct RamFitTickInputs {
    std::string screen_path;   // track A's movie, or the first file of its sequence; "" none
    std::string track_b_path;  // the same for track B
    std::string track_b_key;   // track B's cache key
    bool track_b_movie = false;
    bool track_b_alpha = false;
    int32_t track_b_frames = 0;
    bool compare = false;  // A/B compare shows both tracks
    bool playing = false;
    bool reverse = false;
    int32_t frame = 0;
    int32_t playback_fps_preset = 1;
    float playback_custom_fps = 24.0f;
    bool screen_alpha = false;  // the clip on screen carries alpha
    bool scopes_open = false;
};

void UpdateRamFit(PlaylistManager& playlist, RAMCache* cache, const RamFitTickInputs& inputs);

// Whether the system cap the tick now holds is worth a console line: on a
// clip opening, for the first cap (`last_logged` UINT64_MAX: no line yet), or when it lies more than a tenth from the
// cap the last line stated. Paused, the cap the cache counts creeps with every
// frame the fill adds, and a line for each creep would repeat every pass.
bool CapWorthALine(uint64_t last_logged, uint64_t cap, bool clip_opened);

// The media panel's "Apply" and "ram-fit-apply": every row whose fixed tier is
// finer than the tier nearest `scale` takes that tier; the current row's
// playback tier follows and other rows shed their frames at the old scale.
// Gives the rows changed.
int32_t ApplyRamFitTier(PlaylistManager& playlist, RAMCache* cache, float scale);
