/*
 * Copies rows into a step of the stack and can put the old ones back. A send checks its input
 * before it changes anything, then records each line's former row and new path as it writes. A
 * send to a new step runs the same code on a scratch stack and adds the finished step afterwards.
 * Undo goes ahead only while the step still has the recorded name and sent paths, and works once
 * for each record.
 */
#include "versions/steps_send.h"

#include <algorithm>

namespace {

std::string CountText(int32_t n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

}  // namespace

SendResult SendLinesToStep(StepsStack& stack, int32_t step, const std::vector<SentLine>& lines, SendUndo* undo) {
    SendResult result;
    result.step = step;
    if (step < 0 || step >= static_cast<int32_t>(stack.steps.size())) {
        result.reason = "no step " + std::to_string(step);
        return result;
    }
    StepsStack::Step& target = stack.steps[static_cast<std::size_t>(step)];
    if (step == stack.clock) {
        result.reason = "\"" + target.name + "\" is the playlist on screen";
        return result;
    }
    std::vector<const SentLine*> with_media;
    for (const SentLine& sent : lines) {
        // A sent row without media is skipped, so it cannot blank a row the target already has.
        if (sent.row.path.empty()) continue;
        // Lines count from 0 and the message from 1. The limit also bounds how far the resize
        // below can grow the step.
        if (sent.line > kMaxStepRows - 1) {
            result.reason = "line " + std::to_string(sent.line + 1) + " is out of range";
            return result;
        }
        with_media.push_back(&sent);
    }
    if (with_media.empty()) {
        result.reason = "no row with media to send";
        return result;
    }
    SendUndo record;
    record.step = step;
    record.step_name = target.name;
    record.old_row_count = target.rows.size();
    for (const SentLine* sent : with_media) {
        // The first row sent for a line wins. A second one would record the row just sent as the
        // old row, and undo would bring back the wrong media.
        if (std::find(record.lines.begin(), record.lines.end(), sent->line) != record.lines.end()) continue;
        const std::size_t line = static_cast<std::size_t>(sent->line);
        if (target.rows.size() < line + 1) target.rows.resize(line + 1);
        if (!target.rows[line].path.empty()) ++result.replaced;
        else
            ++result.filled;
        record.lines.push_back(sent->line);
        // Must be copied before the assignment below overwrites the row.
        record.old_rows.push_back(target.rows[line]);
        record.new_paths.push_back(sent->row.path);
        target.rows[line] = sent->row;
    }
    stack.Touch();
    result.ok = true;
    // Written only on success, so a refused send leaves the caller's earlier undo record usable.
    if (undo != nullptr) {
        record.armed = true;
        *undo = std::move(record);
    }
    return result;
}

SendResult SendLinesToNewStep(StepsStack& stack, const std::vector<SentLine>& lines, const std::string& name,
                              SendUndo* undo) {
    SendResult result;
    if (static_cast<int32_t>(stack.steps.size()) >= kMaxSteps) {
        result.reason = "the stack is full: a stack holds 6 steps at most";
        return result;
    }
    // Filling a scratch step first means that a send with no usable rows leaves the real stack
    // without an empty step.
    StepsStack scratch;
    scratch.steps.push_back({name, "sent", {}});
    result = SendLinesToStep(scratch, 0, lines, nullptr);
    if (!result.ok) return result;
    std::string message;
    if (!stack.AddStep(std::move(scratch.steps.front()), message)) {
        result.ok = false;
        result.reason = message;
        return result;
    }
    // The send reported index 0, its place in the scratch stack; this is its place in the real
    // one.
    result.step = static_cast<int32_t>(stack.steps.size()) - 1;
    result.filled += result.replaced;
    result.replaced = 0;
    if (undo != nullptr) {
        *undo = {};
        // No lines are recorded, since undoing this send removes the whole step. IsSendUndoValid
        // then rests on the index and the name, which is read back from the stack it will be
        // compared with.
        undo->armed = true;
        undo->new_step = true;
        undo->step = result.step;
        undo->step_name = stack.steps.back().name;
    }
    return result;
}

// Two filled and one replaced give "3 rows sent to Anim (1 replaced)"; with only replaced rows the
// wording changes to "replaced in".
std::string SendToastText(const SendResult& result, const std::string& step_name, bool new_step) {
    if (!result.ok) return result.reason;
    const std::string count = CountText(result.replaced + result.filled);
    if (new_step) return "New step " + step_name + ": " + count;
    if (result.filled > 0 && result.replaced > 0)
        return count + " sent to " + step_name + " (" + std::to_string(result.replaced) + " replaced)";
    if (result.filled > 0) return count + " sent to " + step_name;
    return count + " replaced in " + step_name;
}

// The end of the window is exclusive, and a clock reading earlier than the send counts as outside
// it.
bool IsWithinUndoWindow(bool armed, double now, double sent) {
    return armed && now >= sent && now < sent + kSendUndoSeconds;
}

bool IsSendUndoValid(const StepsStack& stack, const SendUndo& undo) {
    if (!undo.armed || undo.step < 0 || undo.step >= static_cast<int32_t>(stack.steps.size())) return false;
    const StepsStack::Step& step = stack.steps[static_cast<std::size_t>(undo.step)];
    if (step.name != undo.step_name) return false;
    // One changed path rejects the whole undo, so media put on a sent line later is not
    // overwritten.
    for (std::size_t i = 0; i < undo.lines.size(); ++i) {
        const std::size_t line = static_cast<std::size_t>(undo.lines[i]);
        if (line >= step.rows.size() || step.rows[line].path != undo.new_paths[i]) return false;
    }
    return true;
}

bool ApplyStepsUndo(StepsStack& stack, SendUndo& undo) {
    if (!IsSendUndoValid(stack, undo)) return false;
    if (undo.new_step) {
        stack.RemoveStepAt(undo.step);
    } else {
        StepsStack::Step& step = stack.steps[static_cast<std::size_t>(undo.step)];
        // Rows go back before the step shrinks, because sent lines past the old end exist only
        // until the resize. The validity check has already shown that these indexes are in range.
        for (std::size_t i = 0; i < undo.lines.size(); ++i)
            step.rows[static_cast<std::size_t>(undo.lines[i])] = undo.old_rows[i];
        if (step.rows.size() > undo.old_row_count) step.rows.resize(static_cast<std::size_t>(undo.old_row_count));
        stack.Touch();
    }
    // Disarming makes a second call with the same record fail the validity check.
    undo.armed = false;
    return true;
}
