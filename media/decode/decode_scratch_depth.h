#pragma once
// The working bit depth at which pictures are decoded, and the preferences the
// decode threads read for it. The main thread owns the live preferences; it
// publishes the ones decoding needs here, as atomics, whenever they change.
#include <atomic>
#include <cstdint>
#include <string>

struct PreferenceValues;

struct DecodePictureSettings {
    std::atomic<int32_t> cache_bit_depth{8};  // "cache_bit_depth": 8, 16 or 32
    std::atomic<bool> cache_float{false};     // the 32-bit flag raised by a 32-bit cache
    std::atomic<bool> cache_8bit_save_ram{false};
    std::atomic<bool> load_alpha{false};
    // The graphics card takes BC6H textures: `.kvbx` pictures may then come
    // back as their BC6H companion's blocks, when the switch asks for them.
    std::atomic<bool> card_takes_bc6h{false};
    // The input colour spaces of linear and display pictures without a hint.
    std::atomic<int32_t> default_space_scene_linear{5};
    std::atomic<int32_t> default_space_display{1};
};

// The process's settings.
DecodePictureSettings& DecodeSettings();

// Copies the decoding preferences into the process's settings (main thread,
// after the settings file is read and after every change).
void PublishDecodeSettings(const PreferenceValues& preferences);

// True when the extension (after the last '.', lower-cased) names a picture
// that holds more than 8 bits per sample (kHighDepth).
bool IsHighDepthPicturePath(const std::string& path);

// 32 when the 32-bit flag is set or the cache depth is 32 or more; 16 for a
// 16-bit cache; 16 for precise pictures unless 8-bit saving is on; else 8.
int32_t DecodeBitDepth(const std::string& path);
int32_t DecodeBitDepthWith(const DecodePictureSettings& settings, const std::string& path);

// A source of more than 8 bits whose frames are held at the depth the cache
// setting chooses (not raised by the precise-picture rule): only then does
// the cache's precision change what is seen.
bool FramesFollowCachePrecision(const DecodePictureSettings& settings, bool precise_source, const std::string& path);

// The OpenGL sample type of a working bit depth: 32 float, 16 half float,
// anything else unsigned byte.
int32_t GlTypeOfBitDepth(int32_t bits);
