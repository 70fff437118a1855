/*
 * Chooses the bit depth in which a picture is decoded, from settings published as atomics so that
 * decoding code can read them without a lock. PublishDecodeSettings copies the preferences over,
 * and the depth functions load them afresh on each call.
 */
#include "media/decode/decode_scratch_depth.h"

#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "model/frame_data.h"
#include "settings/preference_store.h"

DecodePictureSettings& DecodeSettings() {
    static auto* const settings = new DecodePictureSettings();
    return *settings;
}

void PublishDecodeSettings(const PreferenceValues& preferences) {
    DecodePictureSettings& settings = DecodeSettings();
    settings.cache_bit_depth.store(preferences.cache_bit_depth);
    settings.cache_float.store(preferences.cache_float);
    settings.cache_8bit_save_ram.store(preferences.cache_8bit_save_ram);
    settings.load_alpha.store(preferences.load_alpha);
    settings.default_space_scene_linear.store(preferences.default_space_scene_linear);
    settings.default_space_display.store(preferences.default_space_display);
}

bool IsHighDepthPicturePath(const std::string& path) { return ExtensionHasRole(LowerExtensionOf(path), kHighDepth); }

int32_t DecodeBitDepth(const std::string& path) { return DecodeBitDepthWith(DecodeSettings(), path); }

// The order of the tests decides: float or 32 bits wins over everything, then a 16-bit cache. With
// an 8-bit cache, a high-depth file still gets 16 unless saving RAM is on, which gives 8.
int32_t DecodeBitDepthWith(const DecodePictureSettings& settings, const std::string& path) {
    const int32_t cache_bits = settings.cache_bit_depth.load();
    if (settings.cache_float.load() || cache_bits >= 32) return 32;
    if (cache_bits == 16) return 16;
    if (IsHighDepthPicturePath(path) && !settings.cache_8bit_save_ram.load()) return 16;
    return 8;
}

// Any depth other than 32 or 16 falls back to unsigned bytes.
int32_t GlTypeOfBitDepth(int32_t bits) {
    if (bits == 32) return kGlFloat;
    if (bits == 16) return kGlHalfFloat;
    return kGlUnsignedByte;
}

bool FramesFollowCachePrecision(const DecodePictureSettings& settings, bool precise_source, const std::string& path) {
    const int32_t cache_bits = settings.cache_bit_depth.load();
    // The same ladder without the file type. A high-depth file raised to 16 over an 8-bit cache
    // differs from the chosen 8, so the result is false.
    const int32_t chosen = settings.cache_float.load() || cache_bits >= 32 ? 32 : cache_bits == 16 ? 16 : 8;
    return precise_source && DecodeBitDepthWith(settings, path) == chosen;
}
