#pragma once
// The three GPU decode switches as preferences: GPU decode of the program's own
// pictures, GPU YUV upload of movies and GPU video decode. Each counts only when
// the user chose it, so that a default turned on by an earlier version does not
// stay on by accident.
#include <atomic>

#include <nlohmann/json_fwd.hpp>

#include "media/gpu/gpu_video_decode.h"

struct GpuDecodeSwitches {
    // Read by decode threads.
    std::atomic<bool> kvor_gpu_decode{false};
    std::atomic<bool> gpu_yuv_upload{false};
    std::atomic<bool> gpu_video_decode{false};
    // Whether the user chose each value (main thread).
    bool kvor_gpu_decode_chosen = false;
    bool gpu_yuv_upload_chosen = false;
    bool gpu_video_decode_chosen = false;
};

// The process-wide switches.
GpuDecodeSwitches& GpuDecode();

// One switch as the settings give it.
struct GpuDecodeChoice {
    bool enabled = false;
    bool chosen = false;
};

// The one rule of the beta switches: a stored value counts only as the
// user's choice. `key` true counts (chosen) unless `key` + "_chosen" holds
// false; `key` false counts only when the companion holds true; otherwise
// (absent, or not a boolean) the fallback applies, not chosen.
GpuDecodeChoice ReadChosenSetting(const nlohmann::json& settings, const char* key, bool fallback = false);

// Sets the three switches and their chosen flags from the settings object (an
// empty object on a first run: all off, none chosen).
void ApplyGpuDecodePreferences(const nlohmann::json& settings);

// Writes the three values and their three "_chosen" companions.
void GpuDecodePreferencesToJson(nlohmann::json& settings);

// Hands the two functions above to the settings file's reader and writer;
// called once at start, before the settings are loaded.
void InstallGpuDecodePreferences();
