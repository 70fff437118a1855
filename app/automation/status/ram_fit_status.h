#pragma once
// "status" › "ram_fit": the published Smart RAM-Fit verdict, its items and
// suggestion, the top-level "playlist": the fit's per-row plan, and
// "decode_tier": the slow-decode evaluation's last word.
#include <string>

#include <nlohmann/json_fwd.hpp>

// "ram_fit" without its "rows", which RamFitRowsText gives as text.
nlohmann::json RamFitStatusJson();
// The per-row lists as JSON text, each row's entry kept until its figures move:
// "ram_fit" › "rows" and the top-level "playlist".
const std::string& RamFitRowsText();
const std::string& RamFitPlanText();
nlohmann::json SlowDecodeStatusJson();
