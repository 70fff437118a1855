#pragma once
// The OpenColorIO context variables of a playlist row: "SHOT" and "TASK" from
// its tracking data and any others its "ocio_context" object carries. A
// value can only name one part of a path and never a variable of its own, so
// a configuration's LUT path cannot be steered outside its folders. Pure; any thread.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "colour/ocio_display_stages.h"

struct PlaylistItem;

inline constexpr std::size_t kMostOcioContextVars = 16;

// The variables, sorted by name. `error`, when given, receives the first problem.
OcioContextVars MakeOcioContextVars(const std::string& shot_name, const std::string& shot_id, const std::string& task,
                                    const nlohmann::json& context, std::string* error);

// The same from a row's tracking data.
OcioContextVars OcioContextVarsOfItem(const PlaylistItem& row, std::string* error);
