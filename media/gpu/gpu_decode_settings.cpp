/*
 * Turns the text of one environment variable into a decode interface and an optional adapter
 * number, matching the whole text exactly.
 */
#include "media/gpu/gpu_decode_settings.h"

#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_stream_verdict.h"

namespace {

constexpr int32_t kLargestAdapter = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ParseGpuDecodeApi(const char* text, uint8_t& kind, int32_t& adapter) {
    // Set first, so a refused text also leaves -1, while `kind` is written only on success.
    adapter = -1;
    if (!text) return false;
    const std::string value(text);
    if (value == "nvdec") {
        kind = gpu_decode::kEngineNvdec;
        return true;
    }
    if (value == "vaapi") {
        kind = gpu_decode::kEngineVaapi;
        return true;
    }
    if (value == "d3d11va") {
        kind = gpu_decode::kEngineD3d11va;
        return true;
    }
    const std::string prefix = "d3d11va:";
    if (value.rfind(prefix, 0) != 0) return false;
    const std::string digits = value.substr(prefix.size());
    // Two digits at most keep atoi within range. "d3d11va:07" gives adapter 7, "d3d11va:015" is
    // refused here for its length and "d3d11va:16" below for its value.
    if (digits.empty() || digits.size() > 2) return false;
    for (char c : digits) {
        if (!IsDigit(c)) return false;
    }
    const int32_t number = std::atoi(digits.c_str());
    if (number > kLargestAdapter) return false;
    kind = gpu_decode::kEngineD3d11va;
    adapter = number;
    return true;
}

std::optional<GpuDecodeApiSetting> ReadGpuDecodeApiSetting() {
    GpuDecodeApiSetting setting;
    if (!ParseGpuDecodeApi(std::getenv(kGpuDecodeApiVariable), setting.kind, setting.adapter)) return std::nullopt;
    return setting;
}
