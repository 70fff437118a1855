#pragma once
// "status" › "ram_fit": the published Smart RAM-Fit verdict, its items and
// suggestion, the top-level "playlist": the fit's per-row plan, and
// "decode_tier": the slow-decode evaluation's last word.
#include <nlohmann/json.hpp>

nlohmann::json RamFitStatusJson();
nlohmann::json RamFitPlanJson();
nlohmann::json SlowDecodeStatusJson();
