#pragma once
// Line marks: steps are matched by position, so each line is checked for a
// step whose row names another shot code, or has no media. Main thread for
// the cached marks of the program's stack.
#include <cstdint>
#include <string>
#include <vector>

#include "versions/steps_stack.h"

struct StepLineFlag {
    int32_t line = 0;
    bool differ = false;
    bool missing = false;
    std::vector<std::string> codes;  // one per step, in stack order; empty for none
};

struct StepLineMarks {
    int32_t lines = 0;
    int32_t differing = 0;
    int32_t missing = 0;
    std::vector<StepLineFlag> flagged;  // in line order
    uint64_t content_generation = 0;
};

// "sh" and the digits after the first "sh"/"SH" not preceded by a letter; empty for none.
std::string ShotCodeIn(const std::string& text);
StepLineMarks BuildStepLineMarks(const StepsStack& stack);
// The marks of the program's stack, rebuilt only when its rows changed.
const StepLineMarks& CurrentStepLineMarks();
// "Line 3: sh010 / sh020 differ; missing in Comp, Light"; empty without a flag.
std::string LineMarkText(const StepLineMarks& marks, const StepsStack& stack, int32_t line);
