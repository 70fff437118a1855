/*
 * Works out once a frame which scale badge fits the picture on screen, draws it in the lower left
 * corner of the picture's visible part and turns a click on it into the full-quality command.
 * RunScaleBadge collects the facts, has the badge computed from them, and keeps it with its
 * tooltip and rectangle in one main-thread record. Both JSON reports read that record and work
 * nothing out again, so they describe the last run. The facts include the pixel probe's state, so
 * the probe has to run earlier in the frame for the two to agree.
 */
#include "app/viewport/scale_badge_layer.h"

#include "media/decode/proxies/clip_proxy_scale_limit.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/viewport_picture/viewport_picture.h"
#include "app/memory/memory_upkeep.h"
#include "app/preload/slow_decode_tick.h"
#include "app/viewport/pixel_probe.h"
#include "app/viewport_picture/viewport_picture_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "media/decode/proxies/clip_measure.h"
#include "platform/main_thread.h"
#include "review/annotations/overlay_controls.h"
#include "ui/command_triggers.h"
#include "ui/shortcut_label.h"
#include "viewer/shown_scale_badge.h"

namespace {

constexpr int32_t kCommandFullQuality = 87;  // "Full Quality for the Clip on Screen"
// The one ClipProxyTier value that sets smart_policy; with any other tier it is false.
constexpr int32_t kAutomaticTier = 4;

// The badge has to stay the first member: RunScaleBadge builds the record from the badge alone,
// and the tooltip and rectangle then start empty and zero.
struct DrawnBadge {
    ShownScaleBadge badge;
    std::string tooltip;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

DrawnBadge& TheDrawnBadge() {
    static DrawnBadge drawn;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

// Goes up only once the badge is really drawn; a frame that returns before DrawBadge leaves it as
// it was.
uint64_t g_badge_frames = 0;  // frames that drew the badge

ScaleBadgeFacts FactsOf(const MainLoopState& state, const ClipFacts& clip, const DisplayedFramesState& shown,
                        const ViewportPictureState& picture, bool viewport_hidden) {
    ScaleBadgeFacts facts;
    const std::string& path = clip.key_path_a;
    // A clip with nothing playable, or a picture with no width or height, counts as no frame on
    // screen.
    facts.frame_on_screen = clip.playable_count > 0 && shown.shown_width_a > 0 && shown.shown_height_a > 0;
    facts.has_clip_path = !path.empty();
    facts.smart_policy = ClipProxyTier(path) == kAutomaticTier;
    facts.viewport_hidden = viewport_hidden;
    facts.frame_scale = shown.shown_scale_a;
    facts.original_state = PixelProbeOriginalState();
    facts.original_refused = PixelProbeOriginalRefused();
    // The picture's size on screen against its original size.
    facts.shown_px_per_src_px = state.view.zoom;
    facts.forced_full = CurrentClipFullQualityForced();
    facts.proxy_limit = SlowDecodeProxyLimit(path);
    facts.tier_scale = SlowTierScaleOf(path);
    // The fit is worked out from the full-resolution size, not from the reduced picture's, so that
    // a picture already reduced is not measured as if it were the source.
    const PictureExtent full = FullResolutionSize(shown.shown_width_a, shown.shown_height_a, shown.shown_scale_a);
    facts.fit_scale =
        DecodeScaleForViewer(full.width + 0.5f, full.height + 0.5f, static_cast<float>(picture.pixel_width.load()),
                             static_cast<float>(picture.pixel_height.load()));
    return facts;
}

void DrawBadge(DrawnBadge& drawn, const PictureRect& picture, float scale) {
    const float pad = std::round(6.0f * scale), inset = std::round(10.0f * scale);
    const ImVec2 text = ImGui::CalcTextSize(drawn.badge.text.c_str());
    // The corner of the picture's part in the viewer: a zoomed picture's own corner may be off screen.
    const ImVec2 window = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // The left and bottom edges are fixed first, the other two follow from the text. At scale 1,
    // with a 60 × 14 text and a picture filling a 1000 × 600 window at the origin, x0 is 10, y1
    // 590, x1 82 and y0 570.
    drawn.x0 = std::max(picture.x, window.x) + inset;
    drawn.y1 = std::min(picture.y + picture.height, window.y + size.y) - inset;
    drawn.x1 = drawn.x0 + text.x + 2.0f * pad;
    // The height holds one pad in all, half above the text and half below, which is why the text
    // is drawn at pad * 0.5 from the top.
    drawn.y0 = drawn.y1 - text.y - pad;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // This test picks only the fill colour; the tooltip and the click use the one in
    // RunScaleBadge, which also wants the window hovered.
    const bool hovered = ImGui::IsMouseHoveringRect(ImVec2(drawn.x0, drawn.y0), ImVec2(drawn.x1, drawn.y1));
    draw->AddRectFilled(ImVec2(drawn.x0, drawn.y0), ImVec2(drawn.x1, drawn.y1),
                        hovered ? IM_COL32(40, 40, 40, 230) : IM_COL32(0, 0, 0, 170), std::round(4.0f * scale));
    draw->AddText(ImVec2(drawn.x0 + pad, drawn.y0 + pad * 0.5f), IM_COL32(255, 255, 255, 235),
                  drawn.badge.text.c_str());
    AddRectHitShape(FrameOverlayControls(ImGui::GetFrameCount()), kOverlayReducedBadge, drawn.x0, drawn.y0, drawn.x1,
                    drawn.y1, scale, HitItemCursor(kOverlayReducedBadge));
}

}  // namespace

void RunScaleBadge(const MainLoopState& state, const ClipFacts& clip, const DisplayedFramesState& shown,
                   const ViewportPictureState& picture, bool viewport_hidden) {
    DrawnBadge& drawn = TheDrawnBadge();
    // The badge for the frame on screen, worked out again every frame.
    drawn = DrawnBadge{ComputeShownScaleBadge(FactsOf(state, clip, shown, picture, viewport_hidden))};
    const PictureRect& rect = state.picture_rect;
    // The record was replaced above, so a return here leaves the tooltip empty and the rectangle
    // zero instead of last frame's.
    if (!drawn.badge.visible || rect.width <= 1.0f || rect.height <= 1.0f) return;
    drawn.tooltip = ShownScaleBadgeTooltip(drawn.badge, ShortcutLabelForCommand(kCommandFullQuality));
    DrawBadge(drawn, rect, state.ui_scale);
    ++g_badge_frames;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Uses the rectangle DrawBadge has just stored, so it must come after that call.
    const bool over = mouse.x >= drawn.x0 && mouse.x <= drawn.x1 && mouse.y >= drawn.y0 && mouse.y <= drawn.y1 &&
                      ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    if (!over) return;
    // The text is passed through "%s" so that a percent sign in it is not taken for a format.
    ImGui::SetTooltip("%s", drawn.tooltip.c_str());
    // ImGui reports the second press of a double click as a click too, so both flags are needed to
    // tell them apart.
    if (IsSingleClick(ImGui::IsMouseClicked(ImGuiMouseButton_Left), ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)))
        PressCommand(kCommandFullQuality);
}

nlohmann::json SmartBadgeJson() {
    const DrawnBadge& drawn = TheDrawnBadge();
    const ShownScaleBadge& badge = drawn.badge;
    // This report names just the pipette and zoom reasons and gives any other as none;
    // ScaleBadgeJson passes the reason on unchanged.
    const int32_t reason =
        badge.reason == kProbeReasonPipette || badge.reason == kProbeReasonZoom ? badge.reason : kProbeReasonNone;
    return {{"badge_rect", {drawn.x0, drawn.y0, drawn.x1, drawn.y1}},
            {"badge_shown_frames", g_badge_frames},
            {"badge",
             {{"visible", badge.visible},
              {"text", badge.text},
              {"ready", badge.ready},
              {"source", SmartBadgeSourceName(badge.source)},
              {"reason", ProbeReasonName(reason)},
              {"tier", badge.tier_scale},
              {"tooltip", drawn.tooltip}}}};
}

// A hidden badge has a null "rect" here, while "badge_rect" in SmartBadgeJson is four numbers even
// then.
nlohmann::json ScaleBadgeJson() {
    const DrawnBadge& drawn = TheDrawnBadge();
    const ShownScaleBadge& badge = drawn.badge;
    return {
        {"visible", badge.visible},
        {"source", SmartBadgeSourceName(badge.source)},
        {"reason", ProbeReasonName(badge.reason)},
        {"text", badge.text},
        {"ready", badge.ready},
        {"scale", badge.scale},
        {"tier_scale", badge.tier_scale},
        {"tooltip", drawn.tooltip},
        {"rect", badge.visible ? nlohmann::json::array({drawn.x0, drawn.y0, drawn.x1, drawn.y1}) : nlohmann::json()}};
}
