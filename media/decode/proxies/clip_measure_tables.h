#pragma once
// The process-wide tables of clip measurement, all keyed by ClipPathKey: the
// per-clip proxy tiers, the measured fit scales with the auto scales the RAM
// fit derives from them, the measured sizes, the display box and the size of
// the still picture on screen. Each group has a mutex of its own; none is
// ever held together with another or across a file read.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "model/path_int_map.h"

struct MeasuredClipSize {
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const MeasuredClipSize&) const = default;
};

// Proxy tier per clip: 0 full, 1 half, 2 quarter, 3 eighth, 4 auto. Written
// through PathIntMap::Set by the inspector, the burn-in and the playlist.
PathIntMap& ClipProxyTierMap();

// The measured fit scales (written only by the measurement) and the auto proxy
// scales (written by the RAM fit from them), which share the auto-scale mutex.
struct AutoScaleTables {
    std::unordered_map<std::string, float> measured_fit_scales;
    std::unordered_map<std::string, float> auto_proxy_scales;
};

// Runs `body` under the auto-scale mutex; the RAM fit reads the measured
// scales and stores the auto scales in one go. `body` must not open files.
void WithAutoScaleTables(const std::function<void(AutoScaleTables&)>& body);
bool FindAutoProxyScale(const std::string& key, float& scale);

// Measured sizes at full resolution and, for movies, whether the decoded
// pixel format carries alpha; both under the measured-size mutex.
bool FindMeasuredClipSize(const std::string& key, MeasuredClipSize& size);
bool FindMeasuredClipAlpha(const std::string& key, bool& has_alpha);
void StoreMeasuredClipSize(const std::string& key, MeasuredClipSize size);

// Records a successful measurement: the fit scale, then the size (and the
// alpha flag of a movie), then raises the measurements-changed flag.
void RecordClipMeasurement(const std::string& key, float fit_scale, MeasuredClipSize size, const bool* movie_has_alpha);

// Measurement threads started and not yet finished; the close waits for 0.
std::atomic<int32_t>& LiveClipMeasureCount();
// 1 after every successful measurement and every stored size; the RAM fit
// clears it once it has taken the new values.
std::atomic<uint8_t>& MeasurementsChangedFlag();

// The pixel size of the monitor that shows the window (1920 x 1080 at start),
// set by the window code.
void SetDisplayBox(int32_t width, int32_t height);
MeasuredClipSize DisplayBox();

// The size of the still picture on track A, read by the status report's
// "viewport" object ("source_width", "source_height").
void SetPublishedSourcePictureSize(MeasuredClipSize size);
MeasuredClipSize PublishedSourcePictureSize();
