#pragma once
// Which proxy scale a clip is decoded at. The user picks a tier per clip or a
// default for all (full, 1/2, 1/4, 1/8 or auto); in auto the program measures
// the clip's pixel size against the display in the background ("qj-clip-
// measure") and the RAM fit turns the measured fit scale into the clip's auto
// scale. A clip being measured is decoded at the playback scale meanwhile, and
// one that cannot be measured is tried again no sooner than 30 s later.
#include <cstdint>
#include <functional>
#include <string>

// The scale of a fixed tier: 0 -> 1, 1 -> 0.5, 2 -> 0.25, 3 -> 0.125; -1 for
// any other tier, auto (4) included. Callers treat a scale <= 0 as none.
float ProxyTierScale(int32_t tier);

// The clip's own tier, else the default tier (also for an empty path). The
// essential interface level is not applied here.
int32_t ClipProxyTier(const std::string& path);

// The decode scale of a clip now. A fixed tier answers at once; auto answers
// the clip's auto scale capped by its limit, or, while none is known, measures
// it (on this thread with `measure_now`, else in the background) and answers
// the playback scale. `movie_hint`: the caller knows the clip is a movie;
// without it a movie extension decides.
float ProxyScaleFor(const std::string& path, bool movie_hint, bool measure_now);

// The smaller of the scale and the clip's proxy-scale limit.
float ClampProxyScaleForClip(const std::string& key, float scale);

// Starts a background measurement unless one runs for the clip or one failed
// less than 30 s ago.
void StartClipMeasure(const std::string& path, bool movie);

// Measures the clip on the calling thread and records the result. Returns the
// fit scale, or a stand-by scale when the clip cannot be measured. A web
// address or a path that is not a regular file or folder is never opened.
float MeasureClipProxyScale(const std::string& key, const std::string& path, bool movie);

// What a measurement learns of a clip without decoding a frame.
struct ClipSizeFacts {
    bool opened = false;  // the decoder opened the movie / the header answered
    int32_t width = 0;
    int32_t height = 0;
    bool has_alpha = false;  // movies: the decoded pixel format carries alpha
};

// Records the facts as MeasureClipProxyScale records what it reads, and
// returns the same: a decoder already open on the clip at full size gives
// them without the clip being opened again.
float RecordClipSizeFacts(const std::string& key, const std::string& path, bool movie, const ClipSizeFacts& facts);

// The scale of a fixed tier, or the clamped auto scale; false while auto knows
// none yet (and for an empty path in auto).
bool MeasuredProxyScaleOf(const std::string& path, float& scale);

// The measured scale as stored (not clamped), only while the automatic
// policy chooses the clip's scale; false for a fixed tier or no measure yet.
bool MeasuredProxyScaleIfAuto(const std::string& path, float& scale);

namespace detail {
// The two ways of learning a clip's size: a movie opened with one decode
// thread, full scale and no hardware decoding, and a still picture's header.
struct ClipSizeReaders {
    std::function<ClipSizeFacts(const std::string& path)> movie;
    std::function<ClipSizeFacts(const std::string& path)> picture;
};
// Replaces the readers (tests); empty members fall back to the real ones.
void SetClipSizeReadersForTest(ClipSizeReaders readers);
// Replaces the clock of the 30 s failure gate (tests); empty: SecondsSinceStart.
void SetClipMeasureClockForTest(std::function<double()> clock);
// Forgets the failure times and the measures in flight.
void ResetClipMeasureGateForTest();
// The movie reader used when no test reader is set (the movie decoder).
ClipSizeFacts ReadMovieSizeFacts(const std::string& path);
}  // namespace detail
