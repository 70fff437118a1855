#pragma once
// A grade written as one line of "key=value" items separated by commas, as
// the command line's "--cc" and a job's "cc" text give it.
#include <cstdint>
#include <string>
#include <vector>

#include "model/grading_params.h"

// Applies the items onto the grade and returns, in input order, what was not
// applied: unknown keys, "stages_off" or a curve key whose value did not read,
// a plain key whose number is not finite, and items without "=".
std::vector<std::string> ParseGradeText(const std::string& text, GradingParams& grade);

// "exposure+curves", "levels|gamma", a number, "none" or nothing.
bool ParseStagesOff(const std::string& value, int32_t& mask);
