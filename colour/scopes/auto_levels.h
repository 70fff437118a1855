#pragma once
// Auto levels: the input black and white of the levels stage set from the
// luma histogram the scopes measured on the picture on screen, so that the
// darkest and brightest 0.1 % of the pixels reach the ends of the range. The
// colour panel's "Auto Levels" button and its automation command call it;
// both show the message.
#include <string>

#include "colour/scopes/scope_compute.h"
#include "model/grading_params.h"

enum class AutoLevelsTarget { kA, kB, kBoth };

// Changes the target's grade(s) from held results (null: none held); false,
// nothing changed, with the reason in `message` otherwise.
bool ApplyAutoLevels(const ScopeResults* results, AutoLevelsTarget target, GradingParams& grade_a,
                     GradingParams& grade_b, std::string& message);
