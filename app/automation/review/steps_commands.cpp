/*
 * Turns the requests "steps" and "steps-of" into calls on the steps stack and view that the
 * program shares through TheStepsStack and TheStepsView. A "steps" request is first read whole
 * into a StepsRequest, and only then does RunStepsRequest change anything, so a request refused
 * while it is read leaves stack and view as they were. The readers report through a returned text,
 * where empty means fine and anything else goes out as the refusal. An action that succeeds
 * answers with the state report taken at that moment. A build or add that names a playlist file
 * only starts the load and answers before its steps are in the stack.
 */
#include "app/automation/review/steps_commands.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "foundation/command_answer.h"
#include "app/commands/command_readers.h"
#include "app/shared_state/main_loop_state.h"
#include "app/steps/steps_report.h"
#include "app/steps/steps_send.h"
#include "app/steps/steps_view.h"
#include "automation/ipc_arguments.h"
#include "playback/playlist_rows/playlist_access.h"
#include "versions/naming_rules.h"
#include "versions/steps_load.h"
#include "app/commands/command_dispatch.h"

namespace {

using nlohmann::json;

// The actions by id, in the order their names are listed.
enum class StepsAction : int32_t {
    // The values count up from 0 and double as positions in kActions, so an action is added to
    // both at the same place.
    kStatus,
    kBuild,
    kAdd,
    kFindByName,
    kSetCurrent,
    kLook,
    kRename,
    kRemove,
    kMove,
    kClear,
    kDisplay,
    kSend,
    kUndo
};

// ParseStepsRequest casts a position here straight to StepsAction: "look" is at 5 and kLook is 5.
// A name put in on one side only would shift every later action to a wrong one.
constexpr const char* kActions[] = {"status", "build", "add",   "find-by-name", "set-current", "look", "rename",
                                    "remove", "move",  "clear", "display",      "send",        "undo"};

// A "steps" request after its checks.
struct StepsRequest {
    StepsAction action = StepsAction::kStatus;
    // One entry per step for "build", exactly one for "add", and empty for the other actions.
    std::vector<StepSpec> specs;
    // Stays -1 when a build names no step to show first.
    int32_t current = -1;
    // Stays -1 for a "send" with value "new"; SendToStep gets that -1 in place of a step's index.
    int32_t step = -1;
    int32_t by = 0;
    // Filled by "rename" and by a "send" to a new step; a step of "build" or "add" carries its
    // name in its StepSpec.
    std::string name;
    // Position of the chosen word in the list given to ValueChoice: 0 stack, 1 wipe, 2 difference.
    // `display` works alike, with 0 stack and 1 layout.
    int32_t look = 0;
    int32_t display = 0;
    std::vector<int32_t> lines;
    bool new_step = false;
};

// Every check gives its refusal; empty when the value is fine.
std::string GetStringArg(const json& body, const char* key, std::size_t limit, std::string& out, bool& given) {
    // Reset first, because callers use one flag for several members and a true from the last one
    // must not carry over.
    given = false;
    // An absent member is no refusal: `out` keeps its value and `given` stays false, so a caller
    // that needs the member has to test for it.
    if (!body.contains(key)) return {};
    if (!body[key].is_string()) return std::string(key) + " must be a string";
    out = body[key].get<std::string>();
    // The limit counts bytes, so a name in UTF-8 may reach it with fewer characters. `out` already
    // holds the long text here and is of no use after a refusal.
    if (out.size() > limit) return std::string(key) + " is longer than " + std::to_string(limit) + " bytes";
    given = true;
    return {};
}

// A member of the request as the entry checked it: its kind is right, its
// length and range are the action's to check.
std::string GetStringArg(const CommandArgs& args, const char* key, std::size_t limit, std::string& out, bool& given) {
    // Same contract as the JSON overload, without the test of the kind.
    given = false;
    std::optional<std::string> text = args.Text(key);
    if (!text) return {};
    out = std::move(*text);
    if (out.size() > limit) return std::string(key) + " is longer than " + std::to_string(limit) + " bytes";
    given = true;
    return {};
}

// Reads one integer member within lo..hi by way of ReadIntArg, which takes a JSON object and a
// key. The checked member is therefore wrapped again as {key: value}, and an absent one becomes an
// empty object, so that the null pointer is not followed.
std::string GetIntArg(const CommandArgs& args, const char* key, int64_t lo, int64_t hi, int32_t& out) {
    const json* given = args.Value(key);
    int64_t number = 0;
    std::string error;
    if (!ReadIntArg(given != nullptr ? json{{key, *given}} : json::object(), key, lo, hi, true, number, error))
        return error;
    // The bounds the callers pass all lie well inside int32_t, so a number that passed the check
    // loses nothing here.
    out = static_cast<int32_t>(number);
    return {};
}

// Reads one step and counts the kinds of source it names; exactly one is allowed. {"name": "A"}
// counts 0 and {"current": true, "rows": ["a.mov"]} counts 2, and both are refused. `spec` may be
// partly filled after a refusal, so callers drop it.
std::string ParseStepSpec(const json& value, StepSpec& spec) {
    if (!value.is_object()) return "a step must be an object";
    bool given = false;
    if (std::string refusal = GetStringArg(value, "name", kStepNameBytes, spec.name, given); !refusal.empty())
        return refusal;
    int kinds = 0;
    if (value.contains("current")) {
        // False is refused too rather than taken as absent, so the mere presence of "current" can
        // count as a kind.
        if (!(value["current"].is_boolean() && value["current"].get<bool>())) return "current must be true";
        spec.current = true;
        ++kinds;
    }
    if (std::string refusal = GetStringArg(value, "playlist", 4096, spec.playlist, given); !refusal.empty())
        return refusal;
    // `given` tells an absent playlist from an empty one: the first is no kind at all, the second
    // is refused.
    if (given) {
        if (spec.playlist.empty()) return "playlist is empty";
        ++kinds;
    }
    if (value.contains("rows")) {
        const json& rows = value["rows"];
        // An empty list is refused, so a "rows" step has at least one path. The text spells the
        // limit out in figures and has to follow kMaxStepRows.
        if (!rows.is_array() || rows.empty() || rows.size() > static_cast<std::size_t>(kMaxStepRows))
            return "rows must be an array of 1 to 5000 media paths";
        for (const json& row : rows) {
            // The kind is tested first because get<std::string>() throws on a value that is not a
            // string.
            if (!row.is_string() || row.get<std::string>().empty() || row.get<std::string>().size() > 4096)
                return "each row must be a media path of 1 to 4096 bytes";
            spec.rows.push_back(row.get<std::string>());
        }
        ++kinds;
    }
    if (kinds != 1) return "a step is one of {\"current\": true}, {\"playlist\": \"<file>\"} or {\"rows\": [...]}";
    return {};
}

// Makes the step at once for the two kinds that need no playlist file; RunAdd sends a file to
// StartStepLoad before it gets here. `number` and `refusal` matter to a list of paths only.
StepsStack::Step StepFromSpec(const StepSpec& spec, PlaylistManager* playlist, int number, std::string& refusal) {
    if (spec.current) {
        StepsStack::Step step = StepFromPlaylistOnScreen(playlist);
        // Without a name in the request the step keeps the one StepFromPlaylistOnScreen gave it.
        if (!spec.name.empty()) step.name = spec.name;
        return step;
    }
    return StepFromPaths(spec.rows, spec.name, TheStepRules().synonyms, number, refusal);
}

// The report is built during this call, so a change has to be made before it to show in the
// answer.
std::string Ok(const MainLoopState& state) { return CommandOk("steps", StepsStateJson(state)); }

// Refusals made while reading and while running both go through here and so have one form.
std::string StepsErrorAnswer(const std::string& reason) { return CommandRefusal("steps", reason); }

// Reads the steps in order and stops at the first bad one. The rules that span several steps come
// after the loop, when all of them are known.
std::string ReadBuildArgs(const CommandArgs& args, StepsRequest& request) {
    const json* steps = args.Value("steps");
    if (steps == nullptr || steps->empty() || steps->size() > 6) return "steps must be an array of 1 to 6 steps";
    int currents = 0;
    for (const json& entry : *steps) {
        StepSpec spec;
        if (std::string refusal = ParseStepSpec(entry, spec); !refusal.empty()) return refusal;
        currents += spec.current ? 1 : 0;
        request.specs.push_back(std::move(spec));
    }
    // RunBuild takes the playlist on screen once, as a single step, and hands that one to the
    // builder.
    if (currents > 1) return "the playlist on screen can be one step only";
    // The upper bound comes from the steps just read: three steps allow 0 to 2. The list is not
    // empty here, so the bound is never below 0.
    if (args.Has("current"))
        return GetIntArg(args, "current", 0, static_cast<int64_t>(request.specs.size()) - 1, request.current);
    return {};
}

// Reads the playlist lines, then where they go: an existing step by its index, or a new step when
// "value" is "new". Lines keep their order, and repeated ones are passed on as they are.
std::string ReadSendArgs(const CommandArgs& args, StepsRequest& request) {
    const json* lines = args.Value("lines");
    if (lines == nullptr || lines->empty() || lines->size() > static_cast<std::size_t>(kMaxStepRows))
        return "lines must be an array of 1 to 5000 line numbers";
    for (const json& line : *lines) {
        // is_number_integer turns away 2.0 as well as text. An unsigned number too large for
        // int64_t comes out negative from get, so 18446744073709551615 reads as -1 and fails the
        // lower bound.
        if (!line.is_number_integer() || line.get<int64_t>() < 0 || line.get<int64_t>() > 4999)
            return "each line must be an integer in 0..4999";
        request.lines.push_back(line.get<int32_t>());
    }
    std::string value;
    bool given = false;
    if (std::string refusal = GetStringArg(args, "value", 32, value, given); !refusal.empty()) return refusal;
    // Presence decides, not content: an empty "value" counts as given and is then refused because
    // it is not "new".
    request.new_step = args.Has("value");
    if (request.new_step && value != "new") return "value must be \"new\" (a new step) or absent (step)";
    // A "name" is not read on this path, so an existing step is sent to with an empty one. The
    // index is checked against kMaxSteps only, not against the stack.
    if (!request.new_step) return GetIntArg(args, "step", 0, kMaxSteps - 1, request.step);
    // `step` is still -1 past this point, which marks the new step for SendToStep.
    if (args.Has("step")) return "give step or value \"new\", not both";
    return GetStringArg(args, "name", kStepNameBytes, request.name, given);
}

// "value" as one of `names`, its index in `index`; -1 when it is none of them.
int32_t ValueChoice(const CommandArgs& args, std::initializer_list<const char*> names) {
    // The position found is what the view stores, so the order of `names` at the call is part of
    // the meaning: "wipe" in {"stack", "wipe", "difference"} gives 1. An absent or overlong value
    // gives -1, like an unknown word.
    const std::optional<std::string> value = args.Text("value");
    if (!value || value->size() > 32) return -1;
    int32_t index = 0;
    for (const char* name : names) {
        if (*value == name) return index;
        ++index;
    }
    return -1;
}

// The action's own arguments, checked in order; the first failure's message.
std::string ReadActionArgs(const CommandArgs& args, StepsRequest& request) {
    // Tests the index against the limit and then against the stack as it is now: with two steps, 4
    // passes the first test and gets "no step 4". RunStepsRequest makes the calls for set-current
    // and remove without a refusal of its own, so the step has to exist before they are reached.
    const auto existing_step = [&]() -> std::string {
        if (std::string refusal = GetIntArg(args, "step", 0, kMaxSteps - 1, request.step); !refusal.empty())
            return refusal;
        if (request.step >= static_cast<int32_t>(TheStepsStack().steps.size()))
            return "no step " + std::to_string(request.step);
        return {};
    };
    bool given = false;
    switch (request.action) {
        case StepsAction::kBuild: return ReadBuildArgs(args, request);
        case StepsAction::kAdd: {
            const json* step = args.Value("step");
            // "step" is an object for this action and an index for the others, so ParseStepSpec
            // reads it here instead of GetIntArg.
            if (step == nullptr) return "give \"step\"";
            StepSpec spec;
            if (std::string refusal = ParseStepSpec(*step, spec); !refusal.empty()) return refusal;
            request.specs.push_back(std::move(spec));
            return {};
        }
        case StepsAction::kSetCurrent:
        case StepsAction::kRemove: return existing_step();
        case StepsAction::kLook:
            request.look = ValueChoice(args, {"stack", "wipe", "difference"});
            // An empty text means success, so the two branches are a refusal and a pass.
            return request.look < 0 ? "value must be \"stack\", \"wipe\" or \"difference\"" : "";
        case StepsAction::kDisplay:
            request.display = ValueChoice(args, {"stack", "layout"});
            return request.display < 0 ? "value must be \"stack\" or \"layout\"" : "";
        case StepsAction::kRename:
            // Only the range is checked; RenameStep itself gives the message when it cannot
            // rename.
            if (std::string refusal = GetIntArg(args, "step", 0, kMaxSteps - 1, request.step); !refusal.empty())
                return refusal;
            if (std::string refusal = GetStringArg(args, "name", kStepNameBytes, request.name, given); !refusal.empty())
                return refusal;
            // Tests what remains after cleaning, so an absent name and one that cleans to nothing
            // are refused alike. request.name itself stays as it was sent.
            if (SanitizeStepName(request.name, kStepNameBytes).empty()) return "give a \"name\" that is not empty";
            return {};
        case StepsAction::kMove:
            if (std::string refusal = GetIntArg(args, "step", 0, kMaxSteps - 1, request.step); !refusal.empty())
                return refusal;
            if (std::string refusal = GetIntArg(args, "by", -1, 1, request.by); !refusal.empty()) return refusal;
            // The range -1 to 1 lets 0 through, which would be no move, so it is refused
            // separately.
            return request.by == 0 ? "by must be -1 or 1" : "";
        case StepsAction::kSend: return ReadSendArgs(args, request);
        // Status, find-by-name, clear and undo read no arguments.
        default: return {};
    }
}

// The list repeats the names of kActions by hand and has to be kept level with it. StepsCommands
// also uses this text, with an empty action, as the missing answer of "steps".
std::string UnknownStepsAction(const std::string& action) {
    return "unknown action \"" + action +
           "\" (status, build, add, find-by-name, set-current, look, rename, remove, move, clear, display, send, undo)";
}

// Checks a "steps" request whose members' kinds the entry checked; the
// refusal, or empty when `request` holds it.
std::string ParseStepsRequest(const CommandArgs& args, StepsRequest& request) {
    std::string action;
    bool given = false;
    // The limit of 32 bytes comes before the lookup, so the action that UnknownStepsAction repeats
    // in its answer is short.
    if (std::string refusal = GetStringArg(args, "action", 32, action, given); !refusal.empty()) return refusal;
    // `action` is a std::string, so each comparison is of the text and not of two pointers.
    const auto* found = std::find(std::begin(kActions), std::end(kActions), action);
    if (found == std::end(kActions)) return UnknownStepsAction(action);
    request.action = static_cast<StepsAction>(found - std::begin(kActions));
    return ReadActionArgs(args, request);
}

// Replaces the whole stack. If any step comes from a playlist file, the whole build goes to
// StartStackLoad; otherwise the stack is built and put in place before the answer.
std::string RunBuild(StepsRequest& request, MainLoopState& state, PlaylistManager* playlist) {
    bool any_file = false, any_current = false;
    for (const StepSpec& spec : request.specs) {
        any_file = any_file || !spec.playlist.empty();
        any_current = any_current || spec.current;
    }
    // Taken here once for either path, so the loader gets a finished step and no playlist to read
    // from.
    const StepsStack::Step screen = any_current ? StepFromPlaylistOnScreen(playlist) : StepsStack::Step{};
    if (any_file) {
        // Each build with a file moves the count on and gives its load the new number: a count of
        // 4 becomes 5, and the load carries 5.
        const uint64_t token = ++stack_replace_count;
        // The specs are moved out, so request.specs must not be read after this line; both flags
        // were worked out before it.
        StartStackLoad(std::move(request.specs), screen, request.current, token, TheStepRules().synonyms);
        return Ok(state);
    }
    StepsLoadResult built = BuildStackFromSpecs(request.specs, screen, request.current, TheStepRules().synonyms);
    // Returning here leaves the present stack in place, because ReplaceStack has not run.
    if (!built.message.empty()) return StepsErrorAnswer(built.message);
    // Refused rows do not fail the build: the reason goes to StepsRefusal and the answer is still
    // ok.
    if (!built.row_refusal.empty()) StepsRefusal() = built.row_refusal;
    ReplaceStack(std::move(built.stack));
    return Ok(state);
}

std::string RunAdd(const StepSpec& spec, MainLoopState& state, PlaylistManager* playlist) {
    StepsStack& stack = TheStepsStack();
    // Asked first, so a stack without room starts no file read and makes no step.
    if (std::string room; !CanAddStep(room)) return StepsErrorAnswer(room);
    if (!spec.playlist.empty()) {
        // The count is passed as it stands, not moved on, because adding a step replaces no stack.
        StartStepLoad(spec.playlist, spec.name, stack_replace_count, TheStepRules().synonyms);
        return Ok(state);
    }
    std::string row_refusal, message;
    // The number counts from 1: with two steps in the stack the new one is number 3.
    StepsStack::Step step = StepFromSpec(spec, playlist, static_cast<int>(stack.steps.size()) + 1, row_refusal);
    if (!stack.AddStep(std::move(step), message)) return StepsErrorAnswer(message);
    // Set only after the step was taken, so a failed add leaves the earlier refusal text alone.
    if (!row_refusal.empty()) StepsRefusal() = row_refusal;
    return Ok(state);
}

// Carries out a request that ParseStepsRequest has accepted. Cases that end in break answer with
// the state after the change; the others return their own answer.
std::string RunStepsRequest(StepsRequest& request, MainLoopState& state, PlaylistManager* playlist) {
    StepsStack& stack = TheStepsStack();
    StepsViewState& view = TheStepsView();
    std::string message;
    switch (request.action) {
        case StepsAction::kStatus: break;
        case StepsAction::kBuild: return RunBuild(request, state, playlist);
        // front() is valid because reading an "add" puts exactly one spec in the list or refuses.
        case StepsAction::kAdd: return RunAdd(request.specs.front(), state, playlist);
        case StepsAction::kFindByName:
            if (!FindStepsByName(playlist, message)) {
                // The reason is kept in StepsRefusal as well as sent in the answer, unlike the
                // failures of rename, move and send below.
                StepsRefusal() = message;
                return StepsErrorAnswer(message);
            }
            break;
        case StepsAction::kSetCurrent: stack.SetCurrentStep(request.step); break;
        case StepsAction::kRemove: stack.RemoveStepAt(request.step); break;
        case StepsAction::kLook: view.look = request.look; break;
        case StepsAction::kRename:
            if (!stack.RenameStep(request.step, request.name, message)) return StepsErrorAnswer(message);
            break;
        case StepsAction::kMove:
            // Only the ranges of `step` and `by` were checked before, so it is MoveStep that tells
            // whether the stack allows the move.
            if (!stack.MoveStep(request.step, request.by))
                return StepsErrorAnswer("step " + std::to_string(request.step) + " cannot move there");
            break;
        // Clearing is a replacement by an empty stack and takes the same way as a finished build.
        case StepsAction::kClear: ReplaceStack(StepsStack{}); break;
        case StepsAction::kDisplay: view.display = request.display; break;
        case StepsAction::kSend: {
            // For an existing step the index is 0 or more and the name empty; for a new one the
            // index is -1 and the name may be given.
            const SendResult result = SendToStep(request.lines, request.step, request.name, playlist);
            if (!result.ok) return StepsErrorAnswer(result.reason);
            break;
        }
        case StepsAction::kUndo:
            // The send's undo itself, never the key of the drawings' undo.
            UndoLastSend();
            break;
    }
    return Ok(state);
}

// The request lives on this call's stack and is passed on as non-const, since RunBuild may move
// its specs away.
std::string IpcSteps(IpcRequest& ipc, const CommandContext& context) {
    StepsRequest request;
    if (std::string refusal = ParseStepsRequest(ipc.Args(), request); !refusal.empty())
        return StepsErrorAnswer(refusal);
    return RunStepsRequest(request, context.state, context.services.playlist);
}

}  // namespace

namespace {

// Answers for one row. StepsOfRowAnswer supplies the number of rows and the callback turns the
// request's "row" into an index, because the valid range is known only there.
std::string IpcStepsOf(IpcRequest& request, const CommandContext& context) {
    const json* given = request.Args().Value("row");
    const json asked = given != nullptr ? json{{"row", *given}} : json::object();
    // The callback holds `asked` by reference and so may be used only while this function runs.
    return StepsOfRowAnswer(context.services.playlist, [&asked](int32_t count, int32_t& row) {
        std::string reason;
        // The row on screen is the default when none was asked for. An empty `reason` means `row`
        // is good.
        ReadRowArg(asked, count, CurrentRowOnScreen(), row, reason);
        return reason;
    });
}

}  // namespace

namespace {

// Works on the raw request, before its members have been checked, so a missing action or one that
// is not a text gives an empty string instead of an exception.
std::string StepsActionOf(const json& request) {
    const auto action = request.find("action");
    return action != request.end() && action->is_string() ? action->get<std::string>() : std::string();
}

// A "step" of the wrong kind in the words of the action that reads it.
std::string StepsStepRefusal(const json& request) {
    const std::string action = StepsActionOf(request);
    // ParseStepSpec uses the same words, so a script reads one message whether the entry or the
    // action refuses: a text fails at the entry, the integer 3 passes it and fails there.
    if (action == "add") return "a step must be an object";
    for (const char* reader : {"set-current", "remove", "rename", "move", "send"})
        if (action == reader) return "step must be an integer";
    return {};
}

// A "value" that is not a text, in the words of the action that reads it.
std::string StepsValueRefusal(const json& request) {
    // The texts for "look" and "display" repeat those of ReadActionArgs, so a number and an
    // unknown word get the same answer. A changed choice has to be changed in both places.
    const std::string action = StepsActionOf(request);
    if (action == "look") return "value must be \"stack\", \"wipe\" or \"difference\"";
    if (action == "display") return "value must be \"stack\" or \"layout\"";
    if (action == "send") return "value must be a string";
    return {};
}

}  // namespace

// The table checks the kinds of members, and the handlers check lengths, ranges and which members
// go together. "step" accepts an object or an integer because "add" and the other actions share
// the name, so a wrong one of the two is left to ReadActionArgs. The limits in the Doc texts are
// written by hand and have to follow the checks.
std::vector<CommandEntry> StepsCommands() {
    return {
        WithMissingAnswer(
            {"steps",
             IpcSteps,
             {TextMember("action")
                  .Required()
                  .RefusedAs("action must be a string")
                  .Doc("\"status\", \"build\", \"add\", \"find-by-name\", \"set-current\", \"look\", \"rename\", "
                       "\"remove\", "
                       "\"move\", \"clear\", \"display\", \"send\" or \"undo\", required",
                       "what to do"),
              ArrayMember("steps")
                  .RefusedAs("steps must be an array of 1 to 6 steps")
                  .Doc("for \"build\": array of 1 to 6 steps",
                       "each {\"current\": true}, {\"playlist\": file} or {\"rows\": "
                       "[paths]}, with an optional \"name\""),
              OneOfMember("step", {ObjectMember("step"), IntegerMember("step")})
                  .RefusedBy(StepsStepRefusal)
                  .Doc("for \"add\": one step, an object; for the others: integer 0 to 5", "the step"),
              IntegerMember("current").Doc("for \"build\": integer", "the step shown first"),
              TextMember("value")
                  .RefusedBy(StepsValueRefusal)
                  .Doc("text; for \"look\": \"stack\", \"wipe\" or \"difference\"; for \"display\": \"stack\" or "
                       "\"layout\"; "
                       "for \"send\": \"new\"",
                       "the choice"),
              TextMember("name")
                  .RefusedAs("name must be a string")
                  .Doc("for \"rename\" and \"send\": text", "the step's name"),
              IntegerMember("by").Doc("for \"move\": integer, -1 or 1", "the way it moves"),
              ArrayMember("lines")
                  .RefusedAs("lines must be an array of 1 to 5000 line numbers")
                  .Doc("for \"send\": array of 1 to 5000 integers, 0 to 4999", "the playlist lines to send")},
             {"active",     "b",           "b_next",  "bar",  "clock",     "current", "display", "gate",
              "generation", "grade_table", "leaving", "line", "line_mark", "loading", "look",    "marks",
              "max_steps",  "panes",       "refusal", "send", "sound",     "steps"},

             {"Works the steps view: a stack of up to six steps (the playlist on screen, a playlist file, or a list of "
              "media), the step shown, its look, and sending lines of the playlist to a step. Answers the view's "
              "state; a playlist file is read in the background.",
              R"j({"cmd":"steps","action":"build","steps":[{"current":true}]})j",
              R"j({"active":false,"cmd":"steps","current":0,"display":"stack","look":"stack","max_steps":6,"panes":[...],"status":"ok",...})j"}},
            UnknownStepsAction("")),
        {"steps-of",
         IpcStepsOf,
         {IntegerMember("row").Doc("integer, 0 to the last row; default the row on screen", "the row")},
         {"builds", "current_step", "found", "hidden", "row", "sequence", "shot", "steps"},
         {"The steps the Version Board knows for a row's shot: each step's versions, where their media are and "
          "which row of the playlist holds them.",
          R"j({"cmd":"steps-of","row":0})j",
          R"j({"builds":1,"cmd":"steps-of","current_step":0,"found":1,"hidden":0,"row":0,"sequence":"SQ010","shot":"sh010","status":"ok","steps":[{"default_version":0,"name":"Comp","versions":[{"available":true,"board_active":true,"department":"comp","name":"v01","number":1,"path":"/shots/sh010_v001.mov","playlist_row":0}]}]})j"},
         kAloneOnlyReads},
    };
}
