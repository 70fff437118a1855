/*
 * Turns a "contact-sheet" request into changes of the sheet and answers with the resulting state.
 * Parsing fills a ContactSheetCommand without touching the sheet, so a refused request changes
 * nothing; applying then acts on the members that were given. The answer is read from the canvas
 * and the preferences after the changes, so a request with no members simply reports. The table at
 * the end declares the members, their refusals and the answer's keys to the command dispatch.
 */
#include "app/automation/review/contact_sheet_command.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/commands/command_readers.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "app/contact_sheet/cells/contact_sheet_trace.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/main_loop_wake.h"
#include "settings/preference_store.h"
#include "ui/command_triggers.h"
#include "ui/keymap.h"
#include "viewer/view_mode_switch.h"

namespace {

using nlohmann::json;

constexpr int32_t kCommandToggleLayout = 90;

// An absent number leaves `out` as it was, and one out of range is held rather than refused: for
// card_w, 1000 becomes 960 and 10 becomes 80.
void ReadClamped(const CommandArgs& args, const char* name, float lo, float hi, std::optional<float>& out) {
    if (const std::optional<double> value = args.Number(name)) out = std::clamp(static_cast<float>(*value), lo, hi);
}

// The refusal texts and the member's description spell out 256, so they must change together with
// this limit.
constexpr std::size_t kMaxTypedBytes = 256;

std::string ReadTypedText(const CommandArgs& args, std::optional<std::string>& out) {
    std::optional<std::string> text = args.Text("type_text");
    // The length is in bytes, not characters: 200 characters of two bytes each make 400 and are
    // refused. `out` is set only once the length has passed.
    if (text && text->size() > kMaxTypedBytes) return "type_text must be a string of at most 256 bytes";
    out = std::move(text);
    return {};
}

// The entry has checked the two numbers; each is held to the window's range.
void ReadWindowSize(const CommandArgs& args, std::optional<std::pair<float, float>>& out) {
    const json* size = args.Value("size");
    if (size == nullptr) return;
    // Indexing relies on the entry's Items(2, 2) check. A size of [100, 20000] becomes 200 by
    // 16384.
    out = std::make_pair(std::clamp((*size)[0].get<float>(), 200.0f, 16384.0f),
                         std::clamp((*size)[1].get<float>(), 150.0f, 16384.0f));
}

// Text typed by a script reaches the focused field as characters on the
// interface's next frame, as if typed on the keyboard.
void TypeScriptedText(const std::string& text) {
    // ImGui's input can be reached only with a current context; without one the text is dropped
    // and the command still succeeds.
    if (ImGui::GetCurrentContext() == nullptr) return;
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    RequestMainLoopWake(2);
}

// Shared by the entry's refusal and ReadTrace, so a script reads the same text whichever of the
// two refuses.
constexpr const char* kTraceShape = "trace must be an object {\"points\": [[u, v], ...], \"max_events\": n} or false";

// Returns an empty text on success. Points before a bad one have already been added when the
// reason comes back, so the caller must drop the whole request. With no "points" the list stays
// empty and the trace can still be armed.
std::string ReadTracePoints(const json& trace, ContactSheetCommand& request) {
    if (!trace.contains("points")) return {};
    const json& points = trace["points"];
    if (!points.is_array()) return "trace.points must be an array of [u, v]";
    if (points.size() > 64) return "trace.points: at most 64 points";
    for (const json& point : points) {
        // The order matters: the array and its size are tested before the elements are indexed,
        // and each is known to be a number before it is converted.
        const bool pair = point.is_array() && point.size() == 2 && point[0].is_number() && point[1].is_number() &&
                          std::isfinite(point[0].get<double>()) && std::isfinite(point[1].get<double>());
        if (!pair) return "trace.points must be an array of [u, v], two numbers each";
        // A point outside the sheet is held to its edge: [1.5, -0.2] becomes [1.0, 0.0].
        request.trace_points.emplace_back(std::clamp(point[0].get<float>(), 0.0f, 1.0f),
                                          std::clamp(point[1].get<float>(), 0.0f, 1.0f));
    }
    return {};
}

// "trace" is an object or a boolean once checked; only false disarms.
std::string ReadTrace(const CommandArgs& args, ContactSheetCommand& request) {
    const json* given = args.Value("trace");
    if (given == nullptr) return {};
    const json& trace = *given;
    if (trace == false) {
        request.trace = 2;
        return {};
    }
    // The entry lets any boolean through, so true arrives here and is refused.
    if (!trace.is_object()) return kTraceShape;
    if (std::string reason = ReadTracePoints(trace, request); !reason.empty()) return reason;
    if (trace.contains("max_events")) {
        std::optional<double> events;
        if (!ReadFiniteNumber(trace, "max_events", events).empty() || !events)
            return "trace.max_events must be a number";
        // Clamped while still a double, because converting a negative or too large value to an
        // unsigned integer is undefined. 1500.7 becomes 1500 and -5 becomes 1000.
        request.trace_events = static_cast<uint64_t>(std::clamp(std::trunc(*events), 1000.0, 2000000.0));
    }
    // Set last, so a trace is marked for arming only when all its members have passed.
    request.trace = 1;
    return {};
}

// Expects a request that ParseContactSheetRequest accepted, and checks no range again. An empty
// optional leaves its setting alone, which is why false and absent must stay distinct for the
// switches.
void ApplyContactSheetCommand(const ContactSheetCommand& request) {
    ContactSheetCanvasState& sheet = TheContactSheetCanvas();
    if (request.layout_clean) {
        sheet.pictures_only = *request.layout_clean;
        RequestMainLoopWake(2);
    }
    if (request.open) {
        OpenContactSheetWindow(*request.open);
        RequestMainLoopWake(2);
    }
    if (request.layout_view) SetContactSheetLayout(*request.layout_view);
    // With no key bound to the layout command the press is skipped, and the request is still
    // answered as a success.
    if (request.press_layout_key && BindingOf(PrimaryKeymap(), kCommandToggleLayout).key != 0) {
        PressCommand(kCommandToggleLayout);
        RequestMainLoopWake(2);
    }
    if (request.type_text) TypeScriptedText(*request.type_text);
    if (request.synced) sheet.multi_play = *request.synced;
    if (request.card_w) Preferences().contact_sheet.card_w = *request.card_w;
    if (request.reflow) Preferences().contact_sheet_reflow_grid = *request.reflow;
    if (request.zoom) {
        // The zoom is left pending on the canvas instead of being set here, and the answer's
        // declared keys do not include it.
        sheet.pending_zoom = *request.zoom;
        RequestMainLoopWake(2);
    }
    if (request.size) SizeContactSheetWindow(request.size->first, request.size->second);
    // False means the same as absent here: counters are only ever set to zero.
    if (request.reset.value_or(false)) ResetContactSheetCellCounters();
    // A trace of 0 matches neither line, so a recording already armed goes on untouched.
    if (request.trace == 1) ArmContactSheetTrace(request.trace_points, request.trace_events);
    if (request.trace == 2) DisarmContactSheetTrace();
}

std::string IpcContactSheet(IpcRequest& ipc, const CommandContext& context) {
    ContactSheetCommand request;
    std::string reason;
    // Returns before anything is applied, with the parser's reason as the refusal.
    if (!ParseContactSheetRequest(ipc.Args(), request, reason)) return CommandRefusal("contact-sheet", reason);
    ApplyContactSheetCommand(request);
    const ContactSheetCanvasState& sheet = TheContactSheetCanvas();
    // `open` comes from whether the sheet's state holds a grid object, not from the member the
    // script sent, so it need not echo the request. `mode` uses the same two words the request
    // takes.
    json answer = {{"card_w", Preferences().contact_sheet.card_w},
                   {"layout_clean", sheet.pictures_only},
                   {"layout_view", ContactSheetLayoutOn()},
                   {"mode", sheet.multi_play ? "synced" : "free"},
                   {"auto_reflow", Preferences().contact_sheet_reflow_grid},
                   {"open", ContactSheetStateJson()["grid"].is_object()},
                   {"playhead", context.state.current_frame},
                   {"playing", context.state.playing},
                   {"selected", sheet.selection.size()},
                   {"align_start_frames", Preferences().align_start_frames}};
    // Both reports add their own keys to this answer. They run for every accepted request;
    // `trace_read` is only passed on to the second.
    AddContactSheetCellReport(answer);
    AddContactSheetTraceReport(answer, request.trace_read.value_or(false));
    return CommandOk("contact-sheet", answer);
}

}  // namespace

bool ParseContactSheetRequest(const CommandArgs& args, ContactSheetCommand& request, std::string& reason) {
    // Starts from the defaults, so a struct used before carries nothing over from an earlier
    // request.
    request = {};
    reason.clear();
    request.open = args.Flag("open");
    request.reflow = args.Flag("reflow");
    request.reset = args.Flag("reset");
    request.trace_read = args.Flag("trace_read");
    request.layout_view = args.Flag("layout_view");
    request.layout_clean = args.Flag("layout_clean");
    if (const std::optional<std::string> key = args.Text("press_key")) {
        if (*key != "layout") reason = "press_key must be \"layout\"";
        // `reason` was cleared above, so it is still empty here only if the key was "layout".
        request.press_layout_key = reason.empty();
    }
    // From here on a check runs only while `reason` is empty, so the script is told of the first
    // refusal and a later one cannot overwrite it.
    if (reason.empty()) reason = ReadTypedText(args, request.type_text);
    if (const std::optional<std::string> mode = args.Text("mode"); reason.empty() && mode) {
        if (*mode != "synced" && *mode != "free") reason = "mode must be \"synced\" or \"free\"";
        else
            request.synced = *mode == "synced";
    }
    // These three hold values to a range and give no reason, so they need no such guard; after a
    // refusal their results go unused.
    ReadClamped(args, "card_w", 80.0f, 960.0f, request.card_w);
    ReadClamped(args, "zoom", 0.15f, 5.0f, request.zoom);
    ReadWindowSize(args, request.size);
    if (reason.empty()) reason = ReadTrace(args, request);
    return reason.empty();
}

std::vector<CommandEntry> ContactSheetCommands() {
    // The ranges in the descriptions repeat the limits in the parsing code, such as 80 to 960 for
    // card_w. Changing a limit means changing both, or scripts are told the wrong range.
    return {
        {"contact-sheet",
         IpcContactSheet,
         {FlagMember("open").Doc("true or false; optional", "the sheet's window"),
          TextMember("mode")
              .RefusedAs("mode must be \"synced\" or \"free\"")
              .Doc("\"synced\" or \"free\"; optional", "the cells play together or each its own"),
          NumberMember("card_w")
              .RefusedAs("card_w must be a number")
              .Doc("number; held to 80 to 960", "a card's width in pixels"),
          NumberMember("zoom").RefusedAs("zoom must be a number").Doc("number; held to 0.15 to 5", "the sheet's zoom"),
          FlagMember("reflow").Doc("true or false; optional", "the grid reflows with the window"),
          FlagMember("layout_view").Doc("true or false; optional", "the sheet as the viewer's layout"),
          FlagMember("layout_clean").Doc("true or false; optional", "pictures only, without labels"),
          TextMember("press_key")
              .RefusedAs("press_key must be \"layout\"")
              .Doc("\"layout\"; optional", "presses the layout key"),
          ArrayMember("size", NumberMember("size"))
              .Items(2, 2)
              .RefusedAs("size must be [width, height], two numbers")
              .Doc("array [width, height] of numbers; held to 200 x 150 to 16384", "the sheet window's size"),
          TextMember("type_text")
              .RefusedAs("type_text must be a string of at most 256 bytes")
              .Doc("text of at most 256 bytes; optional", "typed into the field that has the keyboard"),
          FlagMember("reset").Doc("true; optional", "sets the cells' counters to zero"),
          OneOfMember("trace", {ObjectMember("trace"), FlagMember("trace")})
              .RefusedAs(kTraceShape)
              .Doc("object {\"points\": [[u, v], ...], \"max_events\": n}, or false; optional",
                   "records the cells' drawing at up to 64 points of the sheet"),
          FlagMember("trace_read").Doc("true; optional", "adds the recorded trace to the answer")},
         {"active_workers", "align_start_frames",
          "auto_reflow",    "budget_bytes",
          "card_w",         "cells",
          "demand",         "elapsed",
          "layout_clean",   "layout_view",
          "mode",           "open",
          "playhead",       "playing",
          "produced",       "ring_bytes",
          "selected",       "trace_armed",
          "trace_events",   "ui_frames",
          "workers"},
         {"Opens, closes and sets the contact sheet as its window's controls do; answers its state and each cell's "
          "figures.",
          R"j({"cmd":"contact-sheet","open":true,"card_w":240})j",
          R"j({"active_workers":1,"align_start_frames":true,"auto_reflow":false,"card_w":240.0,"cells":[{"index":0,"label":"sh010 · v001","path":"/shots/sh010.mov","state":"waiting",...}],"cmd":"contact-sheet","layout_clean":false,"layout_view":false,"mode":"synced","open":true,"playhead":46,"playing":false,"selected":0,"status":"ok",...})j"}},
    };
}
