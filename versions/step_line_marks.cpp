/*
 * Compares the steps of the stack line by line and flags lines where shot codes disagree or a step
 * has no media. BuildStepLineMarks reads a code per step with ShotCodeIn and compares them through
 * CodeKey. CurrentStepLineMarks keeps the result until the stack's content generation changes, and
 * LineMarkText words one flagged line, relying on the flags being in line order.
 */
#include "versions/step_line_marks.h"

#include <algorithm>

#include "foundation/paths.h"
#include "platform/main_thread.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Makes codes comparable whatever their zero padding: "sh010" and "sh10" both give "sh10". The
// last digit is kept, so "sh000" gives "sh0". Expects the "sh" plus digits form that ShotCodeIn
// returns.
std::string CodeKey(const std::string& code) {
    if (code.empty()) return {};
    std::size_t first = 2;
    while (first + 1 < code.size() && code[first] == '0') ++first;
    return "sh" + code.substr(first);
}

}  // namespace

// "SH010_comp" gives "sh010", zeros kept. A letter before the "sh" rules it out, so "fish01" gives
// nothing, while "_sh01" counts. An "sh" without digits is passed over and the search goes on.
std::string ShotCodeIn(const std::string& text) {
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if ((text[i] != 's' && text[i] != 'S') || (text[i + 1] != 'h' && text[i + 1] != 'H')) continue;
        if (i > 0 && IsLetter(text[i - 1])) continue;
        std::size_t end = i + 2;
        while (end < text.size() && IsDigit(text[end])) ++end;
        if (end > i + 2) return "sh" + text.substr(i + 2, end - i - 2);
    }
    return {};
}

StepLineMarks BuildStepLineMarks(const StepsStack& stack) {
    StepLineMarks marks;
    // The longest step sets the line count; shorter steps count as missing on the lines they do
    // not reach.
    for (const StepsStack::Step& step : stack.steps)
        marks.lines = std::max(marks.lines, static_cast<int32_t>(step.rows.size()));
    for (int32_t line = 0; line < marks.lines; ++line) {
        StepLineFlag flag;
        flag.line = line;
        std::string first_key;
        for (const StepsStack::Step& step : stack.steps) {
            std::string code;
            if (line < static_cast<int32_t>(step.rows.size()) &&
                !step.rows[static_cast<std::size_t>(line)].path.empty()) {
                const StepsStack::Row& row = step.rows[static_cast<std::size_t>(line)];
                code = ShotCodeIn(row.name);
                if (code.empty()) code = ShotCodeIn(FileNameAfterSeparator(row.path, false));
            } else {
                flag.missing = true;
            }
            const std::string key = CodeKey(code);
            // The first code found on the line is the reference. A step without a code never makes
            // the line differ: "", "sh010", "sh10" agree, and adding "sh020" flags it.
            if (!key.empty() && !first_key.empty() && key != first_key) flag.differ = true;
            if (first_key.empty()) first_key = key;
            // One entry per step, empty ones included, keeps `codes` parallel to the stack's
            // steps.
            flag.codes.push_back(std::move(code));
        }
        marks.differing += flag.differ ? 1 : 0;
        marks.missing += flag.missing ? 1 : 0;
        // Lines are visited in ascending order, so `flagged` comes out sorted, as the binary
        // search in LineMarkText needs.
        if (flag.differ || flag.missing) marks.flagged.push_back(std::move(flag));
    }
    marks.content_generation = stack.content_generation;
    return marks;
}

const StepLineMarks& CurrentStepLineMarks() {
    static StepLineMarks cached;
    DOVRANE_MAIN_THREAD_STATIC(cached);
    static bool built = false;
    DOVRANE_MAIN_THREAD_STATIC(built);
    const StepsStack& stack = TheStepsStack();
    // `built` forces the first build, since the default marks could carry the same generation as
    // the stack.
    if (!built || cached.content_generation != stack.content_generation) {
        cached = BuildStepLineMarks(stack);
        built = true;
    }
    return cached;
}

std::string LineMarkText(const StepLineMarks& marks, const StepsStack& stack, int32_t line) {
    const auto it = std::lower_bound(marks.flagged.begin(), marks.flagged.end(), line,
                                     [](const StepLineFlag& flag, int32_t wanted) { return flag.line < wanted; });
    if (it == marks.flagged.end() || it->line != line) return {};
    std::string text = "Line " + std::to_string(line + 1) + ":";
    if (it->differ) {
        std::vector<std::string> seen;
        for (const std::string& code : it->codes) {
            // Repeats are dropped by spelling, not by key, so "sh010" and "sh10" are both listed
            // if another code makes the line differ.
            if (code.empty() || std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
            text += (seen.empty() ? " " : " / ") + code;
            seen.push_back(code);
        }
        text += " differ";
    }
    if (it->missing) {
        text += it->differ ? "; missing in" : " missing in";
        bool first = true;
        // The names are looked up in `stack` afresh, so it must have the contents that the marks
        // were built from.
        for (const StepsStack::Step& step : stack.steps) {
            const bool lacks = line >= static_cast<int32_t>(step.rows.size()) ||
                               step.rows[static_cast<std::size_t>(line)].path.empty();
            if (!lacks) continue;
            text += (first ? " " : ", ") + step.name;
            first = false;
        }
    }
    return text;
}
