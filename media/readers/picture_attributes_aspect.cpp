/*
 * Settles the pixel aspect from three sources in turn: the chosen mode, the ratio in the current
 * frame's metadata, then a guess from the picture's size. The mode, custom ratio and last shown
 * size are process-wide atomics, while the metadata map sits behind a mutex. ShownPixelAspect runs
 * the same decision on the size noted last.
 */
#include "media/readers/picture_attributes_aspect.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <mutex>

#include "model/grade_param_table.h"

namespace {

std::atomic<int32_t> g_pixel_aspect_mode{0};
std::atomic<float> g_custom_pixel_aspect{1.0f};
std::atomic<float> g_shown_width{0.0f};
std::atomic<float> g_shown_height{0.0f};

struct FrameMetadataStore {
    std::mutex mutex;
    std::map<std::string, std::string> values;
};

// Built on the first call, which C++ makes thread-safe, so no caller can meet a store that is not
// yet constructed.
FrameMetadataStore& CurrentFrameMetadata() {
    static FrameMetadataStore store;
    return store;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

void SetPixelAspectMode(int32_t mode) { g_pixel_aspect_mode.store(mode); }
int32_t PixelAspectMode() { return g_pixel_aspect_mode.load(); }
void SetCustomPixelAspect(float aspect) { g_custom_pixel_aspect.store(aspect); }
float CustomPixelAspect() { return g_custom_pixel_aspect.load(); }

void ReplaceCurrentFrameMetadata(std::map<std::string, std::string> metadata) {
    FrameMetadataStore& store = CurrentFrameMetadata();
    std::lock_guard<std::mutex> guard(store.mutex);
    store.values = std::move(metadata);
}

std::optional<std::string> CurrentFrameMetadataValue(const std::string& key) {
    FrameMetadataStore& store = CurrentFrameMetadata();
    std::lock_guard<std::mutex> guard(store.mutex);
    const auto found = store.values.find(key);
    if (found == store.values.end()) return std::nullopt;
    // The copy is made while the lock is held; a reference into the map would dangle once another
    // thread replaces it.
    return found->second;
}

std::optional<float> LeadingFloatOf(const std::string& text) {
    // from_chars rather than strtof: the reading must not depend on the locale.
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first != last && IsSpace(*first)) ++first;
    // from_chars takes a minus sign but not a plus, so "+1.5" needs its sign skipped here.
    if (first != last && *first == '+') ++first;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(first, last, value);
    // "1.5 wide" gives 1.5. "wide" leaves `end` at the start, "1e99" is out of range for float,
    // and "inf" parses but is not finite, so these three give nothing.
    if (error != std::errc() || end == first || !std::isfinite(value)) return std::nullopt;
    return value;
}

float EffectivePixelAspect(float width, float height) {
    if (PixelAspectMode() != 0) return PixelAspectOfIndex(PixelAspectMode(), CustomPixelAspect());
    if (const std::optional<std::string> text = CurrentFrameMetadataValue("PixelAspectRatio")) {
        const std::optional<float> aspect = LeadingFloatOf(*text);
        // A ratio that is unreadable, zero or negative falls through to the guess, just as a
        // missing one does.
        if (aspect && *aspect > 0.0f) return *aspect;
    }
    // The guess compares whole pixels exactly, so the sizes are rounded, not truncated: 1439.6
    // counts as 1440.
    return PixelAspectGuessOfSize(std::lround(width), std::lround(height));
}

float PixelAspectGuessOfSize(long width, long height) {
    if (width == 1440 && height == 1080) return 1.33f;
    if (width == 2880 && height == 2160) return 2.0f;
    return 1.0f;
}

void NoteShownPictureSize(float width, float height) {
    g_shown_width.store(width);
    g_shown_height.store(height);
}

void ShownPictureSize(float& width, float& height) {
    width = g_shown_width.load();
    height = g_shown_height.load();
}

float ShownPixelAspect() { return EffectivePixelAspect(g_shown_width.load(), g_shown_height.load()); }
