/*
 * Feeds keys, requests and player state to the presentation mode's update once a tick and carries
 * out what it answers. Requests travel as integers in the main loop state, -1 meaning none: the
 * two commands only set them, and RunPresentationStep takes the presentation one and may itself
 * set the full-screen one. RevealPresentationPanels is the separate path that decides, while the
 * mode is on, whether the controls are out.
 */
#include "app/layout/presentation_step.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/input/reading/keyboard_reading.h"
#include "app/panel_chrome/panel_auto_hide.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/viewport/viewport_pointer.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "ui/command_triggers.h"
#include "ui/keyboard_layout.h"
#include "ui/shell/playback_toolbar.h"
#include "viewer/presentation_mode.h"
#include "foundation/command_answer.h"

namespace {

// The toggle is blocked here while a text field or modal input has the keys. Escape is passed on
// unfiltered, together with the facts about who else wants it, so the mode's update can weigh
// them.
PresentationInput PresentationInputOf(const PresentationPlayer& player, const KeyboardReading& keys, bool full_screen) {
    PresentationInput in;
    const bool keys_free = !keys.text_field && !keys.modal_input;
    in.toggle_pressed = keys_free && keys.command && keys.command(kCommandTogglePresentation, false);
    in.escape_pressed = keys.key && keys.key(kKeyEscape, false);
    in.escape_consumed = player.keys.escape_taken;
    in.keyboard_taken = keys.text_field;
    in.popup_open = keys.modal_input;
    in.full_screen = full_screen;
    // The window may not be full screen yet while a request of 1 waits, so `full_screen` alone
    // would not tell entering from having left.
    in.full_screen_enter_pending = player.state.fullscreen_request == 1;
    in.playing = player.state.playing;
    in.in_session = player.session.session_active;
    in.media_loaded = Playlist().size() > 0 || player.facts.frame_count_a > 0;
    in.now = glfwGetTime();
    return in;
}

// The interface goes away at once: no tool stays armed and no panel lingers.
void PutInterfaceAway(const PresentationPlayer& player) {
    // -1 means no tool is chosen; RevealPresentationPanels counts 0 and above as a chosen one.
    player.state.paint_tool = -1;
    player.keys.drag_modes = {};
    FullScreenPanels& panels = player.panels;
    // Replacing the slides skips their animation, and a peek time of -1 is not a running peek, as
    // only times above 0 are.
    panels.slides = PanelSlides{};
    panels.peek_since.fill(-1.0);
}

void PressPlay(const PresentationPlayer& player) {
    PlaybackToolbarOutput out;
    out.action = ToolbarAction::kPlay;
    player.apply_toolbar(out);
}

// The required "value", checked by the entry, as the request of the next frame.
std::string SetRequest(IpcRequest& request, int32_t& target) {
    // The dereference relies on Required() in the command's entry; an entry without it must not
    // use this helper.
    const bool on = *request.Args().Flag("value");
    // One slot holds the request, so a second command before the tick replaces the first.
    target = on ? 1 : 0;
    RequestMainLoopWake(WakeReason::Input);
    return CommandOk(request.Command(), {{"value", on}});
}

}  // namespace

bool RevealPresentationPanels(int32_t paint_tool, const AutoHideInput& in) {
    PresentationState& presentation = CurrentPresentationState();
    if (!presentation.on) return false;
    NoteMouseMove();
    AutoHidePointerFacts facts;
    facts.now = in.now;
    // The pointer is measured from the work area's corner, and the far edges are outside: at width
    // 1000, x 999 is in and 1000 is not.
    facts.mouse_in_window =
        in.pointer_x >= 0.0f && in.pointer_y >= 0.0f && in.pointer_x < in.width && in.pointer_y < in.height;
    facts.mouse_y = in.pointer_y;
    // With a height of 1000 and a timeline 250 high, the line lies at 750.
    facts.reveal_line_y = in.height - in.extent[kPanelTimeline];
    facts.left_button_down = in.button_down;
    facts.popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    facts.tool_chosen = paint_tool >= 0;
    UpdatePanelReveal(presentation, facts, LastMouseMoveAt());
    return presentation.controls_shown;
}

void RunPresentationStep(const PresentationPlayer& player, const KeyboardReading& keys, bool full_screen) {
    PresentationState& presentation = CurrentPresentationState();
    // Moved into the mode's own state and reset to -1, so one request acts once.
    if (player.state.presentation_request >= 0) {
        presentation.menu_request = player.state.presentation_request;
        player.state.presentation_request = -1;
    }
    const PresentationOutput out = UpdatePresentationMode(presentation, PresentationInputOf(player, keys, full_screen));
    // Stored before the early return, because an Escape can be taken, or left free, without the
    // mode changing.
    player.keys.escape_taken = out.escape_consumed;
    if (!out.changed) return;
    WriteInfoLog(presentation.on ? "[Presentation] on" : "[Presentation] off");
    // A negative answer leaves a full-screen request already waiting from elsewhere in place.
    if (out.full_screen_request >= 0) player.state.fullscreen_request = out.full_screen_request;
    if (out.put_interface_away) PutInterfaceAway(player);
    if (out.press_play) PressPlay(player);
    RequestMainLoopWake(WakeReason::Input);
}

namespace {

std::string IpcSetPresentation(IpcRequest& request, const CommandContext& context) {
    return SetRequest(request, context.state.presentation_request);
}

std::string IpcSetFullscreen(IpcRequest& request, const CommandContext& context) {
    return SetRequest(request, context.state.fullscreen_request);
}

}  // namespace

// Both handlers take the value through SetRequest, so Required() has to stay on each of them.
std::vector<CommandEntry> PresentationCommands() {
    return {
        {"set-presentation",
         IpcSetPresentation,
         {FlagMember("value").Required().Doc("true or false, required", "presentation on")},
         {"value"},
         {"Enters or leaves the presentation mode on the next frame: the panels go away until the pointer nears "
          "the bottom of the window.",
          R"j({"cmd":"set-presentation","value":true})j", R"j({"cmd":"set-presentation","status":"ok","value":true})j"},
         kReachesWindow},
        {"set-fullscreen",
         IpcSetFullscreen,
         {FlagMember("value").Required().Doc("true or false, required", "full screen")},
         {"value"},
         {"Enters or leaves full screen on the next frame, as View > Fullscreen does.",
          R"j({"cmd":"set-fullscreen","value":true})j", R"j({"cmd":"set-fullscreen","status":"ok","value":true})j"},
         kReachesWindow},
    };
}
