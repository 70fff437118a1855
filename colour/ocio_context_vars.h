#pragma once
// The OpenColorIO context variables of a playlist row: "SHOT" and "TASK" from
// its tracking data and any others its "ocio_context" object carries. A
// value can only name one part of a path and never a variable of its own, so
// a configuration's LUT path cannot be steered outside its folders. Pure; any thread.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "colour/ocio_display_stages.h"

struct PlaylistItem;

inline constexpr std::size_t kMostOcioContextVars = 16;

// Why a value cannot be a context variable's ("is empty", "has a path
// separator", ...); empty when it can.
std::string OcioContextValueProblem(std::string_view value);

// Adds the pair, or replaces the value of the pair of that name (even in a
// full list); a value with a problem is left out. `error`, when given and
// still empty, takes the problem of a variable that is `explicit_variable`
// (written in the row's object) or not empty, or the text of a full list.
void AddOcioContextVariable(const std::string& name, const std::string& value, bool explicit_variable,
                            std::string* error, OcioContextVars& vars);

// The variables, sorted by name. `error`, when given, receives the first problem.
OcioContextVars MakeOcioContextVars(const std::string& shot_name, const std::string& shot_id, const std::string& task,
                                    const nlohmann::json& context, std::string* error);

// The same from a row's tracking data.
OcioContextVars OcioContextVarsOfItem(const PlaylistItem& row, std::string* error);
