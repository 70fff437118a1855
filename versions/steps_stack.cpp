/*
 * Keeps a list of steps with two indexes into it, the step on screen and the clock step, and two
 * counters that tell readers what moved. Changes to the steps end in Touch, which bumps both
 * counters, while choosing another step bumps only generation. A name passes through
 * SanitizeStepName and then UniqueStepName before AddStep or RenameStep stores it, so it never
 * shares a key with another step. BuildStepsBarModel turns a stack into plain texts and flags, and
 * StepsBarModelCache repeats that work only when a counter or number it remembers differs.
 */
#include "versions/steps_stack.h"

#include <algorithm>
#include <utility>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"

namespace {

void TrimSpaces(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::size_t begin = 0;
    while (begin < text.size() && text[begin] == ' ') ++begin;
    text.erase(0, begin);
}

}  // namespace

std::string StepNameKey(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::string out = text.substr(begin, end - begin);
    // Only A to Z are lowered, by value and not by locale, so the bytes of a UTF-8 character stay
    // as they are: " Anim" gives "anim", while an accented capital keeps its case.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string SanitizeStepName(const std::string& text, int32_t budget) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        out.push_back(c);
    }
    TrimSpaces(out);
    const std::size_t limit = static_cast<std::size_t>(std::max(budget, 0));
    if (out.size() > limit) {
        // The text is longer than the limit, so out[cut] exists. Stepping back over continuation
        // bytes puts the cut before a whole character: with a budget of 3, "abé" (4 bytes) has its
        // cut moved from 3 to 2 and becomes "ab". The cut may leave a blank at the end, hence the
        // second trim.
        std::size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void StepsStack::Touch() {
    ++generation;
    ++content_generation;
}

bool StepsStack::IsStepNameTaken(const std::string& name, int32_t skip) const {
    const std::string wanted = StepNameKey(name);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A rename passes its own index, so a step does not clash with itself; -1 matches no index
        // and compares them all.
        if (static_cast<int32_t>(i) == skip) continue;
        if (StepNameKey(steps[i].name) == wanted) return true;
    }
    return false;
}

std::string StepsStack::UniqueStepName(const std::string& name, int32_t skip) const {
    if (!IsStepNameTaken(name, skip)) return name;
    // The suffix counts towards the byte limit: with " 2" the name is cut to 62 bytes, so the
    // result stays within 64. A second "anim" becomes "anim 2", a third "anim 3".
    for (int n = 2;; ++n) {
        const std::string suffix = " " + std::to_string(n);
        const std::string candidate =
            SanitizeStepName(name, kStepNameBytes - static_cast<int32_t>(suffix.size())) + suffix;
        if (!IsStepNameTaken(candidate, skip)) return candidate;
    }
}

bool StepsStack::AddStep(Step step, std::string& message) {
    if (static_cast<int32_t>(steps.size()) >= kMaxSteps) {
        message = "a stack holds 6 steps at most";
        return false;
    }
    if (step.rows.empty()) {
        message = "the playlist of step \"" + step.name + "\" has no row";
        return false;
    }
    if (step.rows.size() > static_cast<std::size_t>(kMaxStepRows)) {
        message = "a step holds 5000 rows at most (" + std::to_string(step.rows.size()) + " given)";
        return false;
    }
    if (step.source == "current" && clock >= 0) {
        message = "the playlist on screen is already step \"" + steps[static_cast<std::size_t>(clock)].name + "\"";
        return false;
    }
    std::string name = SanitizeStepName(step.name, kStepNameBytes);
    if (name.empty()) name = "Step " + std::to_string(steps.size() + 1);
    step.name = UniqueStepName(name, -1);
    // Read before the move below, which may empty step.source; clock is set after the push, when
    // the new step's index is the size minus 1.
    const bool is_clock = step.source == "current";
    steps.push_back(std::move(step));
    if (is_clock) clock = static_cast<int32_t>(steps.size()) - 1;
    Touch();
    return true;
}

bool StepsStack::RemoveStepAt(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(steps.size())) return false;
    steps.erase(steps.begin() + index);
    // Removing the clock step leaves no clock; removing an earlier step slides both indexes down.
    // When the step on screen itself goes, current stays and so means the step that followed, or
    // the new last one: with 3 steps and current 2, removing 2 clamps it to 1. An emptied stack
    // ends at 0.
    if (clock == index) clock = -1;
    else if (clock > index)
        --clock;
    if (current > index) --current;
    current = std::clamp(current, 0, std::max(0, static_cast<int32_t>(steps.size()) - 1));
    Touch();
    return true;
}

bool StepsStack::RenameStep(int32_t index, const std::string& text, std::string& message) {
    if (index < 0 || index >= static_cast<int32_t>(steps.size())) {
        message = "no step " + std::to_string(index);
        return false;
    }
    const std::string name = SanitizeStepName(text, kStepNameBytes);
    if (name.empty()) {
        message = "a step's name cannot be empty";
        return false;
    }
    steps[static_cast<std::size_t>(index)].name = UniqueStepName(name, index);
    Touch();
    return true;
}

bool StepsStack::MoveStep(int32_t index, int32_t by) {
    const int32_t count = static_cast<int32_t>(steps.size());
    if ((by != -1 && by != 1) || index < 0 || index >= count || index + by < 0 || index + by >= count) return false;
    const int32_t other = index + by;
    std::swap(steps[static_cast<std::size_t>(index)], steps[static_cast<std::size_t>(other)]);
    // Both indexes follow their steps through the swap: moving step 1 by 1 turns a current of 1
    // into 2 and a clock of 2 into 1.
    const auto follow = [&](int32_t& field) {
        if (field == index) field = other;
        else if (field == other)
            field = index;
    };
    follow(current);
    follow(clock);
    Touch();
    return true;
}

void StepsStack::SetCurrentStep(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(steps.size()) || index == current) return;
    current = index;
    // content_generation stays as it is, since no step or row changed.
    ++generation;
    WriteInfoLog("[Steps] on screen: " + steps[static_cast<std::size_t>(index)].name);
}

StepsStack& TheStepsStack() {
    static StepsStack stack;
    DOVRANE_MAIN_THREAD_STATIC(stack);
    return stack;
}

std::string& StepsRefusal() {
    static std::string refusal;
    DOVRANE_MAIN_THREAD_STATIC(refusal);
    return refusal;
}

void ReplaceStack(StepsStack stack) {
    StepsStack& now = TheStepsStack();
    // One past the larger of the two counters, so a cache filled from either stack sees a
    // difference: 7 and 12 give 13. Both are computed before the move and written after it,
    // because the move overwrites them.
    const uint64_t generation = std::max(now.generation, stack.generation) + 1;
    const uint64_t content = std::max(now.content_generation, stack.content_generation) + 1;
    now = std::move(stack);
    now.generation = generation;
    now.content_generation = content;
    ++stack_replace_count;
}

StepsBarModel BuildStepsBarModel(const StepsStack& stack, const std::string& line_mark, int32_t line,
                                 int32_t playlist_rows) {
    StepsBarModel model;
    for (std::size_t i = 0; i < stack.steps.size(); ++i) {
        const StepsStack::Step& step = stack.steps[i];
        StepsBarEntry entry;
        entry.name = step.name;
        entry.is_current = static_cast<int32_t>(i) == stack.current;
        entry.is_clock = static_cast<int32_t>(i) == stack.clock;
        entry.label =
            step.name + ": " + std::to_string(step.rows.size()) + (step.rows.size() == 1 ? " shot" : " shots");
        if (entry.is_clock) entry.label += " \xC2\xB7 the playlist on screen";
        model.entries.push_back(std::move(entry));
    }
    const bool full = static_cast<int32_t>(stack.steps.size()) >= kMaxSteps;
    model.can_add_current = !full && stack.clock < 0 && playlist_rows > 0;
    if (full) model.add_current_reason = "a stack holds 6 steps at most";
    else if (stack.clock >= 0)
        model.add_current_reason = "the playlist on screen is a step already";
    else if (playlist_rows <= 0)
        model.add_current_reason = "the playlist is empty";
    model.can_add_file = !full;
    if (full) model.add_file_reason = "a stack holds 6 steps at most";
    model.has_rows = playlist_rows > 0;
    if (!model.has_rows) model.empty_reason = "the playlist is empty";
    model.line = line;
    if (line >= 0) model.line_mark = line_mark;
    return model;
}

const StepsBarModel& StepsBarModelCache::Update(const StepsStack& stack, uint64_t marks_generation_now,
                                                const std::string& line_mark, int32_t line_now,
                                                int32_t playlist_rows_now) {
    // The text of line_mark is not compared: marks_generation_now has to move whenever that text
    // does, or the old mark stays in the model.
    if (built && generation == stack.generation && marks_generation == marks_generation_now && line == line_now &&
        playlist_rows == playlist_rows_now)
        return model;
    model = BuildStepsBarModel(stack, line_mark, line_now, playlist_rows_now);
    built = true;
    generation = stack.generation;
    marks_generation = marks_generation_now;
    line = line_now;
    playlist_rows = playlist_rows_now;
    ++rebuilds;
    return model;
}

int32_t StepTrackOf(const StepsStack& stack, int32_t index) {
    const auto count = static_cast<int32_t>(stack.steps.size());
    if (index < 0 || index >= count || stack.clock < 0 || stack.clock >= count) return -1;
    return index == stack.clock ? 0 : 1;
}
