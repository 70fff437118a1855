/*
 * Reads the current ImGui window's size, adds the caller's zoom, full screen and frame scale
 * together with the rotation, monitor and scopes state, and publishes them as one set of facts for
 * the screen fit.
 */
#include "app/playback/viewer_box_fit.h"

#include <imgui.h>

#include <cstdint>

#include "media/cache/screen_fit.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "settings/interface_state_store.h"
#include "viewer/viewer_draw_state.h"

void PublishViewerBoxForFit(bool full_screen, double zoom, float shown_frame_scale) {
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 pixels = ImGui::GetIO().DisplayFramebufferScale;
    ScreenViewFacts facts;
    // ImGui sizes are in logical units: 800 wide at a framebuffer scale of 2 is published as 1600
    // pixels.
    facts.viewer_width = static_cast<int32_t>(size.x * pixels.x);
    facts.viewer_height = static_cast<int32_t>(size.y * pixels.y);
    facts.fullscreen = full_screen;
    facts.zoom = zoom;
    // Rotations 1 and 3 count as a quarter turn, 0 and 2 do not.
    facts.quarter_turn = MainViewerDrawState().rotation % 2 != 0;
    const MeasuredClipSize monitor = DisplayBox();
    facts.monitor_width = monitor.width;
    facts.monitor_height = monitor.height;
    facts.scopes_open = InterfaceState().scopes.open;
    facts.shown_frame_scale = shown_frame_scale;
    PublishScreenViewFacts(facts);
}
