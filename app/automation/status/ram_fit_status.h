#pragma once
// "status" › "ram_fit": the published Smart RAM-Fit verdict, its items and
// suggestion, and "decode_tier": the slow-decode evaluation's last word.
#include <nlohmann/json.hpp>

nlohmann::json RamFitStatusJson();
nlohmann::json SlowDecodeStatusJson();
