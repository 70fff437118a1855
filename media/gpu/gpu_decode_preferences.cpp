/*
 * Turns stored settings into three process-wide switches and back again. ApplyGpuDecodePreferences
 * reads each value with its "_chosen" companion through ReadChosenSetting,
 * GpuDecodePreferencesToJson writes both, and InstallGpuDecodePreferences registers the two as the
 * group's reader and writer.
 */
#include "media/gpu/gpu_decode_preferences.h"

#include <string>

#include <nlohmann/json.hpp>

#include "settings/preference_groups.h"

namespace {

// The boolean member, or nothing when absent or of another kind.
const bool* BoolMember(const nlohmann::json& settings, const std::string& key) {
    if (!settings.is_object()) return nullptr;
    const auto found = settings.find(key);
    if (found == settings.end() || !found->is_boolean()) return nullptr;
    // Points into `settings`, so it lasts only while that object is unchanged; the null results
    // above keep "absent" apart from a stored false.
    return found->get_ptr<const bool*>();
}

}  // namespace

GpuDecodeSwitches& GpuDecode() {
    static GpuDecodeSwitches switches;
    return switches;
}

GpuDecodeChoice ReadChosenSetting(const nlohmann::json& settings, const char* key, bool fallback) {
    const bool* stored = BoolMember(settings, key);
    const bool* twin = BoolMember(settings, std::string(key) + "_chosen");
    GpuDecodeChoice choice;
    if (stored == nullptr) {
        choice.enabled = fallback;
        return choice;
    }
    // With a fallback of true, a stored false without a companion gives enabled true and chosen
    // false; only a companion of true lets it turn the switch off.
    choice.chosen = *stored ? (twin == nullptr || *twin) : (twin != nullptr && *twin);
    choice.enabled = choice.chosen ? *stored : fallback;
    return choice;
}

void ApplyGpuDecodePreferences(const nlohmann::json& settings) {
    GpuDecodeSwitches& switches = GpuDecode();
    const GpuDecodeChoice kvor = ReadChosenSetting(settings, kKvorGpuDecodeKey);
    const GpuDecodeChoice yuv = ReadChosenSetting(settings, kGpuYuvUploadKey);
    const GpuDecodeChoice video = ReadChosenSetting(settings, kGpuVideoDecodeKey);
    switches.kvor_gpu_decode.store(kvor.enabled);
    switches.kvor_gpu_decode_chosen = kvor.chosen;
    switches.gpu_yuv_upload.store(yuv.enabled);
    switches.gpu_yuv_upload_chosen = yuv.chosen;
    SetGpuVideoDecodeEnabled(video.enabled);
    // Set after the call above, so the flag read from the settings stands whatever the setter does
    // to it.
    switches.gpu_video_decode_chosen = video.chosen;
}

void GpuDecodePreferencesToJson(nlohmann::json& settings) {
    const GpuDecodeSwitches& switches = GpuDecode();
    settings[kKvorGpuDecodeKey] = switches.kvor_gpu_decode.load();
    // The companion is written even when false: a stored true alone would be read back as the
    // user's choice.
    settings[std::string(kKvorGpuDecodeKey) + "_chosen"] = switches.kvor_gpu_decode_chosen;
    settings[kGpuYuvUploadKey] = switches.gpu_yuv_upload.load();
    settings[std::string(kGpuYuvUploadKey) + "_chosen"] = switches.gpu_yuv_upload_chosen;
    settings[kGpuVideoDecodeKey] = switches.gpu_video_decode.load();
    settings[std::string(kGpuVideoDecodeKey) + "_chosen"] = switches.gpu_video_decode_chosen;
}

void InstallGpuDecodePreferences() {
    InstallPreferenceGroup(PreferenceGroup::GpuDecode, ApplyGpuDecodePreferences, GpuDecodePreferencesToJson);
}
