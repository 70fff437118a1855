#pragma once
// The paint bar's geometry in the "paint_bar" status member: whether it was
// drawn lately, its rectangle, each control with its group, the colour dots,
// the history buttons' states and the open popovers, so scripts can click it.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

// Adds the geometry members to the report `bar` at interface frame `now`.
void AddPaintBarGeometry(nlohmann::json& bar, int64_t now);
