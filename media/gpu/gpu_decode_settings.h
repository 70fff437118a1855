#pragma once
// Reading the GPU decode settings: the decode interface named by the
// environment. The switches themselves are read by ReadChosenSetting.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The variable that names the hardware decode interface.
inline constexpr const char* kGpuDecodeApiVariable = "QJ_GPU_DECODE_API";

// "nvdec" -> kind 1, "vaapi" -> kind 3, "d3d11va" -> kind 2, "d3d11va:N" with
// one or two digits up to 15 -> kind 2 and adapter N. Exact and case-sensitive;
// anything else (or no text) is refused. `adapter` is -1 unless a number was given.
bool ParseGpuDecodeApi(const char* text, uint8_t& kind, int32_t& adapter);

struct GpuDecodeApiSetting {
    uint8_t kind = 0;
    int32_t adapter = -1;
};
// The interface the environment asks for, or nothing when unset or refused.
std::optional<GpuDecodeApiSetting> ReadGpuDecodeApiSetting();
