#pragma once
// Keys of the settings file whose reader and writer belong to a higher layer
// (the GPU decode switches live with the decoders, for instance). The owner
// installs its pair once at start, before the settings are loaded; a group
// with nothing installed is neither read nor written.
#include <functional>

#include <nlohmann/json_fwd.hpp>

// The GPU decode switches' members of the settings file, as their entries in
// the catalogue and the group's reader and writer name them.
inline constexpr const char* kKvorGpuDecodeKey = "kvor_gpu_decode";
inline constexpr const char* kGpuYuvUploadKey = "gpu_yuv_upload";
inline constexpr const char* kGpuVideoDecodeKey = "gpu_video_decode";

enum class PreferenceGroup {
    // kvor_gpu_decode, gpu_yuv_upload, gpu_video_decode and their "_chosen" companions.
    GpuDecode,
};

using PreferenceGroupReader = std::function<void(const nlohmann::json& settings)>;
using PreferenceGroupWriter = std::function<void(nlohmann::json& settings)>;

void InstallPreferenceGroup(PreferenceGroup group, PreferenceGroupReader reader, PreferenceGroupWriter writer);

// Hands the whole settings object to the group's reader. A reader may throw;
// the load then treats the file as unreadable.
void ReadPreferenceGroup(PreferenceGroup group, const nlohmann::json& settings);
void WritePreferenceGroup(PreferenceGroup group, nlohmann::json& settings);
