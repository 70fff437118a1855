#pragma once
// The JSON object of CDL values: {"slope": [r, g, b], "offset": [...], "power": [...], "saturation": s}.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/cdl_values.h"

nlohmann::json CdlValuesToJson(const CdlValues& values);

// Reads the values of a JSON object into `values` and returns an error text,
// empty on success. Missing keys take the identity; accepted ranges: slope 0 to
// 100, offset -100 to 100, power above 0 up to 100, saturation 0 to 100, all
// finite. On failure `values` is left untouched.
// The first value outside those ranges ("the red slope 120 is not between 0
// and 100"), empty when all are accepted.
std::string ValidateCdlValues(const CdlValues& values);

std::string CdlValuesFromJson(const nlohmann::json& object, CdlValues& values);
