#pragma once
// Sending rows of the playlist on screen into a step: the row at line N
// becomes line N of the step, replacing what it held or filling it; or the
// rows form a new step. The last send can be undone while it still matches
// the stack. Pure operations on a stack; main thread for the program's.
#include <cstdint>
#include <string>
#include <vector>

#include "versions/steps_stack.h"

inline constexpr double kSendUndoSeconds = 6.0;

struct SentLine {
    int32_t line = 0;
    StepsStack::Row row;
};

struct SendResult {
    bool ok = false;
    int32_t step = -1;
    int32_t replaced = 0;
    int32_t filled = 0;
    std::string reason;
};

struct SendUndo {
    bool armed = false;
    bool new_step = false;
    int32_t step = -1;
    std::string step_name;
    uint64_t old_row_count = 0;
    std::vector<int32_t> lines;
    std::vector<StepsStack::Row> old_rows;
    std::vector<std::string> new_paths;
};

SendResult SendLinesToStep(StepsStack& stack, int32_t step, const std::vector<SentLine>& lines, SendUndo* undo);
SendResult SendLinesToNewStep(StepsStack& stack, const std::vector<SentLine>& lines, const std::string& name,
                              SendUndo* undo);
std::string SendToastText(const SendResult& result, const std::string& step_name, bool new_step);

bool IsWithinUndoWindow(bool armed, double now, double sent);
bool IsSendUndoValid(const StepsStack& stack, const SendUndo& undo);
// Puts back what the send replaced; false (nothing changed) when it no
// longer matches the stack.
bool ApplyStepsUndo(StepsStack& stack, SendUndo& undo);
