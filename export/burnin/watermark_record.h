#pragma once
// The export watermark's places by name and its JSON form in job and recipe
// files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "export/export_job.h"

// 0..8 by rows (top, middle, bottom) and columns (left, centre, right), 9 tiled.
std::optional<int32_t> WatermarkPositionFromName(std::string_view name);
// The canonical name; bottom_right outside 0..9.
std::string WatermarkPositionName(int32_t position);
// "Top Left" .. "Tiled".
std::string WatermarkPositionLabel(int32_t position);

// Reads a boolean or an object into the watermark; the messages of what was
// refused, in byte order of the keys.
std::vector<std::string> ExportWatermarkFromJson(const nlohmann::json& value, ExportWatermark& mark);
nlohmann::json ExportWatermarkToJson(const ExportWatermark& mark);
// True when the text names {recipient}, in any case.
bool WatermarkUsesRecipient(std::string_view text);
