/*
 * Serves the "steps" and "steps-of" commands, which read and change the stack of steps. IpcSteps
 * checks the request and its action name, RunAction carries the action out, and the longer actions
 * go on to RunBuild, RunAdd and RunSend. The argument helpers return a refusal text, empty when
 * the value is fine, which the caller wraps into the answer. The stack, the view state and the
 * last refusal are shared objects reached through functions. A successful action answers with the
 * state of the steps through Ok.
 */
#include "app/automation/steps_commands.h"

#include <nlohmann/json.hpp>

#include "app/automation/command_readers.h"
#include "app/loop/main_loop_state.h"
#include "app/loop/steps_report.h"
#include "app/loop/steps_send.h"
#include "app/loop/steps_view.h"
#include "versions/naming_rules.h"
#include "versions/steps_load.h"

namespace {

using nlohmann::json;

// IpcSteps lets only these names through to RunAction, whose last lines take whatever is left as
// "undo". A name added here therefore needs its own branch there, or it would undo the last send.
// The list in the "unknown action" text is written separately.
constexpr const char* kActions[] = {"status", "build",   "add",  "find-by-name", "set-current", "look",   "rename",
                                    "remove", "move",    "clear", "display",     "send",        "undo"};

// Every check gives its refusal; empty when the value is fine.
std::string StringArg(const json& body, const char* key, std::size_t limit, std::string& out, bool& given) {
    given = false;
    // An absent key is no refusal: `out` keeps its value and `given` stays false, so a caller that
    // needs the string must test for it.
    if (!body.contains(key)) return {};
    if (!body[key].is_string()) return std::string(key) + " must be a string";
    out = body[key].get<std::string>();
    if (out.size() > limit) return std::string(key) + " is longer than " + std::to_string(limit) + " bytes";
    given = true;
    return {};
}

// Unlike StringArg, this refuses an absent key, so callers with an optional number test contains()
// first.
std::string IntArg(const json& body, const char* key, int64_t lo, int64_t hi, int32_t& out) {
    if (!body.contains(key)) return std::string("give \"") + key + "\"";
    const json& value = body[key];
    if (!value.is_number_integer()) return std::string(key) + " must be an integer";
    const int64_t number = value.get<int64_t>();
    // The range is tested in 64 bits before the cast, so that 4294967296 is refused and does not
    // become 0.
    if (number < lo || number > hi)
        return std::string(key) + " " + std::to_string(number) + " is not in " + std::to_string(lo) + ".." +
               std::to_string(hi);
    out = static_cast<int32_t>(number);
    return {};
}

std::string ParseStepSpec(const json& value, StepSpec& spec) {
    if (!value.is_object()) return "a step must be an object";
    bool given = false;
    if (std::string refusal = StringArg(value, "name", kStepNameBytes, spec.name, given); !refusal.empty())
        return refusal;
    // Counts the sources the step names, and exactly one is allowed: a step with only a name ends
    // at 0, one with both "current" and "rows" at 2, and both are refused.
    int kinds = 0;
    if (value.contains("current")) {
        if (!(value["current"].is_boolean() && value["current"].get<bool>())) return "current must be true";
        spec.current = true;
        ++kinds;
    }
    if (std::string refusal = StringArg(value, "playlist", 4096, spec.playlist, given); !refusal.empty())
        return refusal;
    if (given) {
        // An empty file name must not pass, because RunBuild and RunAdd recognise a file step by a
        // playlist text that is not empty.
        if (spec.playlist.empty()) return "playlist is empty";
        ++kinds;
    }
    if (value.contains("rows")) {
        const json& rows = value["rows"];
        if (!rows.is_array() || rows.empty() || rows.size() > static_cast<std::size_t>(kMaxStepRows))
            return "rows must be an array of 1 to 5000 media paths";
        for (const json& row : rows) {
            // The type is tested first because get<std::string>() throws on any other JSON type.
            if (!row.is_string() || row.get<std::string>().empty() || row.get<std::string>().size() > 4096)
                return "each row must be a media path of 1 to 4096 bytes";
            spec.rows.push_back(row.get<std::string>());
        }
        ++kinds;
    }
    if (kinds != 1) return "a step is one of {\"current\": true}, {\"playlist\": \"<file>\"} or {\"rows\": [...]}";
    return {};
}

// Handles the "current" and "rows" kinds; RunAdd sends a playlist file to StartStepLoad before it
// gets here. The step from the screen keeps its own name unless the request gives one.
StepsStack::Step StepFromSpec(const StepSpec& spec, PlaylistManager* playlist, int number, std::string& refusal) {
    if (spec.current) {
        StepsStack::Step step = StepFromPlaylistOnScreen(playlist);
        if (!spec.name.empty()) step.name = spec.name;
        return step;
    }
    return StepFromPaths(spec.rows, spec.name, TheStepRules().synonyms, number, refusal);
}

std::string Ok(const MainLoopState& state) {
    json answer = StepsStateJson(state);
    answer["cmd"] = "steps";
    answer["status"] = "ok";
    // The replace handler puts a substitute character where a text is not valid UTF-8; the default
    // handler would throw.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Refuse(const std::string& reason) { return CommandRefusal("steps", reason); }

std::string RunBuild(const json& body, MainLoopState& state, PlaylistManager* playlist) {
    if (!body.contains("steps") || !body["steps"].is_array() || body["steps"].empty() || body["steps"].size() > 6)
        return Refuse("steps must be an array of 1 to 6 steps");
    // Every entry is parsed before anything is changed, so one bad step refuses the whole build
    // and the present stack stays.
    std::vector<StepSpec> specs;
    int currents = 0;
    bool any_file = false;
    for (const json& entry : body["steps"]) {
        StepSpec spec;
        if (std::string refusal = ParseStepSpec(entry, spec); !refusal.empty()) return Refuse(refusal);
        currents += spec.current ? 1 : 0;
        any_file = any_file || !spec.playlist.empty();
        specs.push_back(std::move(spec));
    }
    if (currents > 1) return Refuse("the playlist on screen can be one step only");
    // Stays -1 when the request names no current step; otherwise it is an index into the new
    // steps, 0..2 for three of them.
    int32_t wanted = -1;
    if (body.contains("current"))
        if (std::string refusal = IntArg(body, "current", 0, static_cast<int64_t>(specs.size()) - 1, wanted);
            !refusal.empty())
            return Refuse(refusal);
    const StepsStack::Step screen = currents > 0 ? StepFromPlaylistOnScreen(playlist) : StepsStack::Step{};
    // One playlist file among the steps sends the whole build to StartStackLoad. The answer then
    // carries no result of that load, only the state at this moment.
    if (any_file) {
        // Raising the count gives this build a number of its own. RunAdd passes the count on
        // without raising it, so an add started before this build carries a different number.
        const uint64_t token = ++StackReplaceCount();
        StartStackLoad(std::move(specs), screen, wanted, token, TheStepRules().synonyms);
        return Ok(state);
    }
    StepsLoadResult built = BuildStackFromSpecs(specs, screen, wanted, TheStepRules().synonyms);
    // A message ends the build before the stack is replaced. A row refusal does not: it is stored
    // for the view and the new stack still goes in.
    if (!built.message.empty()) return Refuse(built.message);
    if (!built.row_refusal.empty()) StepsRefusal() = built.row_refusal;
    ReplaceStack(std::move(built.stack));
    return Ok(state);
}

std::string RunAdd(const json& body, MainLoopState& state, PlaylistManager* playlist) {
    if (!body.contains("step")) return Refuse("give \"step\"");
    StepSpec spec;
    if (std::string refusal = ParseStepSpec(body["step"], spec); !refusal.empty()) return Refuse(refusal);
    StepsStack& stack = TheStepsStack();
    // Room is checked before the two kinds part, so a refused add never starts a file load.
    if (std::string room; !CanAddStep(room)) return Refuse(room);
    if (!spec.playlist.empty()) {
        StartStepLoad(spec.playlist, spec.name, StackReplaceCount(), TheStepRules().synonyms);
        return Ok(state);
    }
    std::string row_refusal, message;
    // The number handed on counts from 1: with two steps on the stack the new one gets 3.
    StepsStack::Step step = StepFromSpec(spec, playlist, static_cast<int>(stack.steps.size()) + 1, row_refusal);
    if (!stack.AddStep(std::move(step), message)) return Refuse(message);
    // Stored only once the step is in, so a failed add leaves the earlier refusal text as it was.
    if (!row_refusal.empty()) StepsRefusal() = row_refusal;
    return Ok(state);
}

// Tests the fixed range and then the steps present now. Rename, move and send test only the fixed
// range here and go by the result of the function they call.
std::string StepIndexArg(const json& body, int32_t& step) {
    if (std::string refusal = IntArg(body, "step", 0, kMaxSteps - 1, step); !refusal.empty()) return refusal;
    if (step >= static_cast<int32_t>(TheStepsStack().steps.size())) return "no step " + std::to_string(step);
    return {};
}

// An absent "value" leaves the text empty without a refusal; callers must check for presence
// themselves where it matters.
std::string ValueArg(const json& body, std::string& value) {
    bool given = false;
    return StringArg(body, "value", 32, value, given);
}

std::string RunSend(const json& body, MainLoopState& state, PlaylistManager* playlist) {
    if (!body.contains("lines") || !body["lines"].is_array() || body["lines"].empty() ||
        body["lines"].size() > static_cast<std::size_t>(kMaxStepRows))
        return Refuse("lines must be an array of 1 to 5000 line numbers");
    std::vector<int32_t> lines;
    for (const json& line : body["lines"]) {
        // The test order matters: the type comes first because get() throws on a non-number, and
        // the range is compared in 64 bits before the line is narrowed.
        if (!line.is_number_integer() || line.get<int64_t>() < 0 || line.get<int64_t>() > 4999)
            return Refuse("each line must be an integer in 0..4999");
        lines.push_back(line.get<int32_t>());
    }
    std::string value;
    if (std::string refusal = ValueArg(body, value); !refusal.empty()) return Refuse(refusal);
    // Presence decides, not content, so an empty "value" is refused below and is not taken as
    // absent.
    const bool new_step = body.contains("value");
    if (new_step && value != "new") return Refuse("value must be \"new\" (a new step) or absent (step)");
    int32_t step = -1;
    std::string name;
    // For a new step the index stays -1 and the optional name is read; for an existing step "step"
    // is required and a name in the request is not looked at.
    if (new_step) {
        if (body.contains("step")) return Refuse("give step or value \"new\", not both");
        bool given = false;
        if (std::string refusal = StringArg(body, "name", kStepNameBytes, name, given); !refusal.empty())
            return Refuse(refusal);
    } else if (std::string refusal = IntArg(body, "step", 0, kMaxSteps - 1, step); !refusal.empty()) {
        return Refuse(refusal);
    }
    const SendResult result = SendToStep(lines, step, name, playlist);
    if (!result.ok) return Refuse(result.reason);
    return Ok(state);
}

std::string RunAction(const std::string& action, const json& body, MainLoopState& state, PlaylistManager* playlist) {
    StepsStack& stack = TheStepsStack();
    StepsViewState& view = TheStepsView();
    int32_t step = -1;
    if (action == "status") return Ok(state);
    if (action == "build") return RunBuild(body, state, playlist);
    if (action == "add") return RunAdd(body, state, playlist);
    if (action == "find-by-name") {
        std::string message;
        if (!FindStepsByName(playlist, message)) {
            // The reason goes to the shared refusal text as well as into the answer.
            StepsRefusal() = message;
            return Refuse(message);
        }
        return Ok(state);
    }
    if (action == "set-current" || action == "remove") {
        if (std::string refusal = StepIndexArg(body, step); !refusal.empty()) return Refuse(refusal);
        if (action == "set-current") stack.SetCurrentStep(step);
        else stack.RemoveStepAt(step);
        return Ok(state);
    }
    if (action == "look") {
        std::string value;
        ValueArg(body, value);
        // Any other text, the empty one of an absent value included, gives -1 and is refused on
        // the next line before the view changes.
        const int32_t look = value == "stack" ? 0 : value == "wipe" ? 1 : value == "difference" ? 2 : -1;
        if (look < 0 || !body.contains("value") || !body["value"].is_string())
            return Refuse("value must be \"stack\", \"wipe\" or \"difference\"");
        view.look = look;
        return Ok(state);
    }
    if (action == "rename") {
        if (std::string refusal = IntArg(body, "step", 0, kMaxSteps - 1, step); !refusal.empty()) return Refuse(refusal);
        std::string name;
        bool given = false;
        if (std::string refusal = StringArg(body, "name", kStepNameBytes, name, given); !refusal.empty())
            return Refuse(refusal);
        // Tests the name as it would be after sanitising, so one that has nothing left is refused,
        // as is an absent one. RenameStep still gets the name as it was sent.
        if (SanitizeStepName(name, kStepNameBytes).empty()) return Refuse("give a \"name\" that is not empty");
        std::string message;
        if (!stack.RenameStep(step, name, message)) return Refuse(message);
        return Ok(state);
    }
    if (action == "move") {
        int32_t by = 0;
        if (std::string refusal = IntArg(body, "step", 0, kMaxSteps - 1, step); !refusal.empty()) return Refuse(refusal);
        if (std::string refusal = IntArg(body, "by", -1, 1, by); !refusal.empty()) return Refuse(refusal);
        // The range -1..1 lets 0 through, so it is refused separately.
        if (by == 0) return Refuse("by must be -1 or 1");
        if (!stack.MoveStep(step, by)) return Refuse("step " + std::to_string(step) + " cannot move there");
        return Ok(state);
    }
    if (action == "clear") {
        // Clearing goes through the same ReplaceStack as a build, with an empty stack.
        ReplaceStack(StepsStack{});
        return Ok(state);
    }
    if (action == "display") {
        std::string value;
        ValueArg(body, value);
        if (!body.contains("value") || !body["value"].is_string() || (value != "stack" && value != "layout"))
            return Refuse("value must be \"stack\" or \"layout\"");
        view.display = value == "layout" ? 1 : 0;
        return Ok(state);
    }
    if (action == "send") return RunSend(body, state, playlist);
    // "undo": the send's undo itself, never the key of the drawings' undo.
    UndoLastSend();
    return Ok(state);
}

std::string IpcSteps(IpcRequest& request, MainLoopState& state, PlayerServices& services, CommandHooks&) {
    const json& body = request.Json();
    if (!body.is_object()) return Refuse("the request must be an object");
    std::string action;
    bool given = false;
    // An absent action is no refusal here; it stays empty, matches no known name and is refused as
    // unknown.
    if (std::string refusal = StringArg(body, "action", 32, action, given); !refusal.empty()) return Refuse(refusal);
    bool known = false;
    for (const char* name : kActions) known = known || action == name;
    if (!known)
        return Refuse("unknown action \"" + action +
                      "\" (status, build, add, find-by-name, set-current, look, rename, remove, move, clear, "
                      "display, send, undo)");
    return RunAction(action, body, state, services.playlist);
}

}  // namespace

void RegisterStepsCommands(CommandTable& table) {
    RegisterCommand(table, "steps", IpcSteps);
    RegisterCommand(table, "steps-of", [](IpcRequest& request, MainLoopState&, PlayerServices& services, CommandHooks&) {
        const json& body = request.Json();
        // Without a "row", or with a body that is no object, -1 is passed on to StepsOfRowAnswer;
        // a given row must lie in 0..kMaxStepRows - 1.
        int32_t row = -1;
        if (body.is_object() && body.contains("row"))
            if (std::string refusal = IntArg(body, "row", 0, kMaxStepRows - 1, row); !refusal.empty())
                return CommandRefusal("steps-of", refusal);
        return StepsOfRowAnswer(services.playlist, row);
    });
}
