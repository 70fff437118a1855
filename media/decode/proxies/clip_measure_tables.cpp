/*
 * Holds the state that the measurement, the RAM fit and the viewer exchange. The scale tables and
 * the size tables sit behind separate mutexes, while the display box, the published picture size,
 * the live count and the changed flag are atomics. The Find methods copy a value out under the
 * lock; WithAutoScaleTables instead runs the caller's code inside it. Both writers of a measured
 * size raise the changed flag last, so whoever sees it raised finds the values stored.
 */
#include "media/decode/proxies/clip_measure_tables.h"

#include <mutex>

namespace {

struct AutoScales {
    std::mutex mutex;
    AutoScaleTables tables;
};

struct MeasuredSizes {
    std::mutex mutex;
    std::unordered_map<std::string, MeasuredClipSize> sizes;
    std::unordered_map<std::string, bool> alpha;
};

struct SizePair {
    std::atomic<int32_t> width;
    std::atomic<int32_t> height;
};

// All of them live until the process ends: detached measurement threads may
// still write while it exits.
AutoScales& Scales() {
    static auto* const scales = new AutoScales();
    return *scales;
}

MeasuredSizes& Sizes() {
    static auto* const sizes = new MeasuredSizes();
    return *sizes;
}

SizePair& Box() {
    // Usable from the start: a clip measured before the first SetDisplayBox is fitted to this
    // size.
    static auto* const box = new SizePair{{1920}, {1080}};
    return *box;
}

SizePair& SourcePicture() {
    static auto* const size = new SizePair{{0}, {0}};
    return *size;
}

// The caller holds the map's mutex. On a miss `value` keeps what it held.
template <typename Map, typename Value>
bool FindIn(const Map& map, const std::string& key, Value& value) {
    const auto found = map.find(key);
    if (found == map.end()) return false;
    value = found->second;
    return true;
}

}  // namespace

PathIntMap& ClipProxyTierMap() {
    static auto* const tiers = new PathIntMap();
    return *tiers;
}

void WithAutoScaleTables(const std::function<void(AutoScaleTables&)>& body) {
    std::lock_guard<std::mutex> lock(Scales().mutex);
    // The mutex is not recursive: a body that calls FindAutoProxyScale or RecordClipMeasurement
    // would lock it twice on one thread.
    body(Scales().tables);
}

bool FindAutoProxyScale(const std::string& key, float& scale) {
    std::lock_guard<std::mutex> lock(Scales().mutex);
    return FindIn(Scales().tables.auto_proxy_scales, key, scale);
}

bool FindMeasuredClipSize(const std::string& key, MeasuredClipSize& size) {
    std::lock_guard<std::mutex> lock(Sizes().mutex);
    return FindIn(Sizes().sizes, key, size);
}

bool FindMeasuredClipAlpha(const std::string& key, bool& has_alpha) {
    std::lock_guard<std::mutex> lock(Sizes().mutex);
    return FindIn(Sizes().alpha, key, has_alpha);
}

void StoreMeasuredClipSize(const std::string& key, MeasuredClipSize size) {
    std::lock_guard<std::mutex> lock(Sizes().mutex);
    // The fit scales are left alone, so a clip can have a size here and no fit scale.
    Sizes().sizes[key] = size;
    MeasurementsChangedFlag().store(1);
}

void RecordClipMeasurement(const std::string& key, float fit_scale, MeasuredClipSize size,
                           const bool* movie_has_alpha) {
    {
        // Each block frees its mutex before the next one is taken, so the two can never deadlock
        // against each other.
        std::lock_guard<std::mutex> lock(Scales().mutex);
        Scales().tables.measured_fit_scales[key] = fit_scale;
    }
    {
        std::lock_guard<std::mutex> lock(Sizes().mutex);
        Sizes().sizes[key] = size;
        // Null leaves an earlier alpha entry of this key in place.
        if (movie_has_alpha) Sizes().alpha[key] = *movie_has_alpha;
    }
    MeasurementsChangedFlag().store(1);
}

std::atomic<int32_t>& LiveClipMeasureCount() {
    static auto* const count = new std::atomic<int32_t>(0);
    return *count;
}

std::atomic<uint8_t>& MeasurementsChangedFlag() {
    static auto* const flag = new std::atomic<uint8_t>(0);
    return *flag;
}

void SetDisplayBox(int32_t width, int32_t height) {
    Box().width.store(width);
    Box().height.store(height);
}

MeasuredClipSize DisplayBox() { return {Box().width.load(), Box().height.load()}; }

void SetPublishedSourcePictureSize(MeasuredClipSize size) {
    SourcePicture().width.store(size.width);
    SourcePicture().height.store(size.height);
}

MeasuredClipSize PublishedSourcePictureSize() { return {SourcePicture().width.load(), SourcePicture().height.load()}; }
