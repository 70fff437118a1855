/*
 * Lets a script set up the contact sheet and read its state with one command. The request is
 * parsed whole into a ContactSheetRequest before anything is applied, so a refused request changes
 * nothing. Each optional left empty keeps its setting. The answer is built after the changes and
 * is the same full report whatever was asked, so a request with no members serves as a plain
 * query.
 */
#include "app/automation/contact_sheet_command.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/automation/command_dispatch.h"
#include "app/automation/command_readers.h"
#include "app/loop/contact_sheet_canvas.h"
#include "app/loop/contact_sheet_cells.h"
#include "app/loop/main_loop_state.h"
#include "foundation/main_loop_wake.h"
#include "settings/preference_store.h"
#include "ui/command_triggers.h"
#include "ui/keymap.h"
#include "ui/timeline/timeline_panel.h"
#include "viewer/view_mode_switch.h"

namespace {

using nlohmann::json;

// The same id is used to look up the key binding and to press the command, so both always concern
// one command.
constexpr int32_t kCommandToggleLayout = 90;

// An absent member leaves `out` empty and is no error, but a JSON null counts as present and is
// refused, as are 0 and 1.
std::string ReadSheetBool(const json& body, const char* name, std::optional<bool>& out) {
    if (!body.contains(name)) return {};
    if (!body[name].is_boolean()) return std::string(name) + " must be true or false";
    out = body[name].get<bool>();
    return {};
}

// A number outside the range is pulled to the nearer end, not refused: a card_w of 2000 becomes
// 960. Only a value the number reader rejects is an error, and its text is replaced by the one
// here.
std::string ReadClamped(const json& body, const char* name, float lo, float hi, std::optional<float>& out) {
    std::optional<double> value;
    if (!ReadFiniteNumber(body, name, value).empty()) return std::string(name) + " must be a number";
    if (value) out = std::clamp(static_cast<float>(*value), lo, hi);
    return {};
}

// Expects a request that parsed without a refusal. Members are applied in a fixed order, not in
// the order the script wrote them.
void ApplyContactSheetRequest(const ContactSheetRequest& request) {
    ContactSheetCanvasState& sheet = TheContactSheetCanvas();
    if (request.layout_clean) {
        sheet.pictures_only = *request.layout_clean;
        RequestMainLoopWake(2);
    }
    if (request.open) {
        TimelinePanelState& panel = TimelinePanelKept();
        (*request.open ? panel.select_contact_sheet : panel.select_timeline) = true;
        RequestMainLoopWake(2);
    }
    if (request.layout_view) SetContactSheetLayout(*request.layout_view);
    // With no key bound to the command the press is skipped without an error.
    if (request.press_layout_key && BindingOf(PrimaryKeymap(), kCommandToggleLayout).key != 0) {
        PressCommand(kCommandToggleLayout);
        RequestMainLoopWake(2);
    }
    if (request.synced) sheet.multi_play = *request.synced;
    if (request.card_w) Preferences().contact_sheet.card_w = *request.card_w;
    if (request.reflow) Preferences().contact_sheet_reflow_grid = *request.reflow;
    if (request.zoom) {
        // Left as pending for the sheet to take up, so the zoom is not yet in effect when this
        // returns.
        sheet.pending_zoom = *request.zoom;
        RequestMainLoopWake(2);
    }
    if (request.reset.value_or(false)) ResetContactSheetCellCounters();
}

std::string IpcContactSheet(IpcRequest& ipc, MainLoopState& state, PlayerServices&, CommandHooks&) {
    ContactSheetRequest request;
    std::string reason;
    if (!ParseContactSheetRequest(ipc.Json(), request, reason)) return CommandRefusal("contact-sheet", reason);
    ApplyContactSheetRequest(request);
    // Read after the request was applied, so card_w, mode and the like show the new values,
    // clamped where needed.
    const ContactSheetCanvasState& sheet = TheContactSheetCanvas();
    json answer = {{"card_w", Preferences().contact_sheet.card_w},
                                       {"layout_clean", sheet.pictures_only},
                                       {"layout_view", ContactSheetLayoutOn()},
                                       {"mode", sheet.multi_play ? "synced" : "free"},
                                       {"auto_reflow", Preferences().contact_sheet_reflow_grid},
                                       {"open", ContactSheetStateJson()["grid"].is_object()},
                                       {"playhead", state.current_frame},
                                       {"playing", state.playing},
                                       {"selected", sheet.selection.size()},
                                       {"align_start_frames", Preferences().align_start_frames}};
    AddContactSheetCellReport(answer);
    return CommandOk("contact-sheet", answer);
}

}  // namespace

bool ParseContactSheetRequest(const json& body, ContactSheetRequest& request, std::string& reason) {
    // Cleared first so that a reused request carries nothing over. After a refusal it may be
    // partly filled and must not be applied.
    request = {};
    reason.clear();
    // Members of the picture cells, not in this build, are refused where they
    // stand in the reading order.
    auto absent = [&body, &reason](const char* name) {
        if (reason.empty() && body.contains(name))
            reason = std::string(name) + ": the contact sheet's picture cells are not in this build yet";
    };
    // The first problem ends the reading, because each later step runs only while the reason is
    // empty. {"reflow":1,"zoom":"x"} is answered about reflow alone, so moving a step changes
    // which refusal a script sees.
    reason = ReadSheetBool(body, "open", request.open);
    if (reason.empty()) reason = ReadSheetBool(body, "reflow", request.reflow);
    if (reason.empty()) reason = ReadSheetBool(body, "reset", request.reset);
    absent("trace_read");
    if (reason.empty()) reason = ReadSheetBool(body, "layout_view", request.layout_view);
    if (reason.empty()) reason = ReadSheetBool(body, "layout_clean", request.layout_clean);
    if (reason.empty() && body.contains("press_key")) {
        // Comparing JSON with text is false for other types, so a number here is refused without
        // throwing.
        if (body["press_key"] != "layout") reason = "press_key must be \"layout\"";
        request.press_layout_key = reason.empty();
    }
    absent("type_text");
    if (reason.empty() && body.contains("mode")) {
        const json& mode = body["mode"];
        if (mode != "synced" && mode != "free") reason = "mode must be \"synced\" or \"free\"";
        else request.synced = mode == "synced";
    }
    if (reason.empty()) reason = ReadClamped(body, "card_w", 80.0f, 960.0f, request.card_w);
    if (reason.empty()) reason = ReadClamped(body, "zoom", 0.15f, 5.0f, request.zoom);
    absent("size");
    absent("trace");
    return reason.empty();
}

void RegisterContactSheetCommand(CommandTable& table) { RegisterCommand(table, "contact-sheet", IpcContactSheet); }
