#include "app/input/reading/automation_pointer.h"
#include "ui/injected_input.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "review/annotations/pen_input.h"
#include "foundation/command_answer.h"

using nlohmann::json;

AutomationPointer& AutomationPointerState() {
    static AutomationPointer pointer;
    DOVRANE_MAIN_THREAD_STATIC(pointer);
    return pointer;
}

void ApplyAutomationPointer() {
    // Whether the script's button is what holds the interface's left button.
    static bool holding = false;
    DOVRANE_MAIN_THREAD_STATIC(holding);
    static ImVec2 handed(-1e9f, -1e9f);  // the place the interface was last given
    const AutomationPointer& pointer = AutomationPointerState();
    ImGuiIO& io = ImGui::GetIO();
    if (!pointer.active) {
        // A release lets go of the button the script held, once.
        if (holding) io.MouseDown[0] = false;
        holding = false;
        handed = ImVec2(-1e9f, -1e9f);
        return;
    }
    NoteInjectedInput(ImGui::GetFrameCount());
    const ImVec2 place(pointer.x, pointer.y);
    // A press that reaches the frame with the move that brought the pointer
    // (a script's two lines taken in one frame) waits one frame while the
    // interface is shown the arrival alone, as a mouse brings it: what was
    // hovered at the old place would otherwise still count as hovered.
    const bool press_waits = pointer.down && !holding && (place.x != handed.x || place.y != handed.y);
    io.MousePos = place;
    handed = place;
    io.MouseDown[0] = pointer.down && !press_waits;
    holding = io.MouseDown[0];
    if (press_waits) RequestAnimation("debug-mouse");
    io.MouseWheel += std::exchange(AutomationPointerState().wheel, 0.0f);
}

std::string DebugMouseAnswer(const CommandArgs& args) {
    AutomationPointer& pointer = AutomationPointerState();
    // The entry takes false or any object; the pen's own reader holds its parts to their ranges.
    if (const json* pen = args.Value("pen")) {
        std::string error;
        if (!ParsePenArgument(*pen, error)) return CommandRefusal("debug-mouse", error);
    }
    const std::optional<double> x = args.Number("x");
    const std::optional<double> y = args.Number("y");
    if (x && y) {
        pointer.active = true;
        pointer.x = static_cast<float>(*x);
        pointer.y = static_cast<float>(*y);
    }
    if (const std::optional<double> wheel = args.Number("wheel"))
        pointer.wheel += std::clamp(static_cast<float>(*wheel), -20.0f, 20.0f);
    if (const std::optional<bool> down = args.Flag("down")) pointer.down = *down;
    if (args.Flag("release").value_or(false)) {
        pointer.down = false;
        pointer.active = false;
    }
    // The interface sees the pointer only in the frames it draws.
    RequestAnimation("debug-mouse");
    const bool alt = ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().KeyAlt;
    return CommandOk("debug-mouse", {{"active", pointer.active}, {"alt", alt}});
}

namespace {

std::string DebugMouseOfRequest(IpcRequest& request, const CommandContext&) { return DebugMouseAnswer(request.Args()); }

}  // namespace

std::vector<CommandEntry> DebugMouseCommands() {
    return {
        {"debug-mouse",
         DebugMouseOfRequest,
         {NumberMember("x").Doc("number, with \"y\"", "window pixels from the left"),
          NumberMember("y").Doc("number, with \"x\"", "window pixels from the top"),
          FlagMember("down").Doc("true or false; optional", "the left button held"),
          NumberMember("wheel").Doc("number; held to -20 to 20", "wheel steps"),
          FlagMember("release").TypedByLibrary().Doc("true; optional", "ends the script's pointer"),
          OneOfMember("pen", {ObjectMember("pen"), FlagMember("pen")})
              .RefusedAs(R"('pen' must be false or an object {"pressure": 0..1, "eraser": bool, "barrel": bool})")
              .Doc("object, or false; optional", "a pen's pressure and tilt as the paint tools read them")},
         {"active", "alt"},
         {"Moves, presses or lets go of a pointer of the script's own, which the interface sees in the frames it "
          "draws as the mouse; \"release\" hands the pointer back to the mouse.",
          R"j({"cmd":"debug-mouse","x":640,"y":360,"down":true})j",
          R"j({"active":true,"alt":false,"cmd":"debug-mouse","status":"ok"})j"}},
    };
}
