#include "app/input/reading/automation_pointer.h"
#include "ui/injected_input.h"

#include <algorithm>
#include <utility>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "foundation/main_loop_wake.h"
#include "review/annotations/pen_input.h"
#include "foundation/command_answer.h"

using nlohmann::json;

AutomationPointer& AutomationPointerState() {
    static AutomationPointer pointer;
    return pointer;
}

void ApplyAutomationPointer() {
    // Whether the script's button is what holds the interface's left button.
    static bool holding = false;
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

std::string DebugMouseAnswer(const json& request) {
    AutomationPointer& pointer = AutomationPointerState();
    if (request.contains("pen")) {
        std::string error;
        if (!ParsePenArgument(request["pen"], error)) return CommandRefusal("debug-mouse", error);
    }
    auto x = request.find("x");
    auto y = request.find("y");
    if (x != request.end() && y != request.end() && x->is_number() && y->is_number()) {
        pointer.active = true;
        pointer.x = x->get<float>();
        pointer.y = y->get<float>();
    }
    if (auto wheel = request.find("wheel"); wheel != request.end() && wheel->is_number())
        pointer.wheel += std::clamp(wheel->get<float>(), -20.0f, 20.0f);
    if (auto down = request.find("down"); down != request.end())
        pointer.down = !down->is_boolean() || down->get<bool>();
    if (request.value("release", false)) {
        pointer.down = false;
        pointer.active = false;
    }
    // The interface sees the pointer only in the frames it draws.
    RequestAnimation("debug-mouse");
    const bool alt = ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().KeyAlt;
    return CommandOk("debug-mouse", {{"active", pointer.active}, {"alt", alt}});
}

namespace {

std::string DebugMouseOfRequest(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    return DebugMouseAnswer(request.Json());
}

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
