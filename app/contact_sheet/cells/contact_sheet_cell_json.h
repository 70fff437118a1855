#pragma once
// One cell as the contact sheet's report lists it: its counts of pictures
// decoded, taken from the RAM cache and drawn, its ring's frames, its tier
// and what its card showed last.
#include <nlohmann/json_fwd.hpp>

struct ContactSheetCell;

nlohmann::json ContactSheetCellJson(const ContactSheetCell& cell, double now);
