/*
 * Records how the session bar was drawn in the latest frame and turns that record into JSON.
 * RecordSessionBarNode overwrites the one static state, and SessionBarNodeSnapshot only reads it.
 * Until the first recording `drawn` is false, and the rectangles are reported as null.
 */
#include "platform/main_thread.h"
#include "ui/layout/session_bar_node.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

// Corners, not sizes: x 10, y 0, w 300, h 24 gives [10, 0, 310, 24].
nlohmann::json RectToJson(const PanelRect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

nlohmann::json RectOrNullToJson(const PanelRect& r) { return r.w > 0.0f ? RectToJson(r) : nlohmann::json(nullptr); }

TopBarDockFit& TopSessionBarNode() {
    static TopBarDockFit state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

void RecordSessionBarNode(const PanelRect& bar, const PanelRect& shown, float bar_height) {
    TopBarDockFit& state = TopSessionBarNode();
    state.docked = false;
    state.header_px = 0.0f;
    state.bar_px = bar_height;
    state.below_px = 0.0f;
    // Header and lower part are zero here, so this is the bar height rounded up: 31.2 gives 32.
    state.required_px =
        std::ceil(std::max(0.0f, state.header_px) + std::max(0.0f, bar_height) + std::max(0.0f, state.below_px));
    state.node_px = bar.h;
    // The band is given the bar's height every frame: a refit is never due.
    if (state.forced || state.set_px != bar_height) ++state.applied;
    // `forced` counts for one recording only. Otherwise `applied` grows just when the height
    // differs from the last one, which includes the first nonzero height.
    state.forced = false;
    state.due = false;
    state.set_px = bar_height;
    state.bar = bar;
    state.shown = shown;
    // Cleared each time, so a frame in which the button is not drawn reports null and not an old
    // place.
    state.copy = PanelRect{};
    state.drawn = true;
}

nlohmann::json SessionBarNodeSnapshot() {
    const TopBarDockFit& state = TopSessionBarNode();
    const float bar_bottom = state.bar.y + state.bar.h;
    const float shown_bottom = state.shown.y + state.shown.h;
    // "cut" allows half a pixel: bar bottom 40 and shown bottom 39.7 give a "cut_px" of about 0.3,
    // yet "cut" is false.
    return {{"docked", state.docked},
            {"header_px", state.header_px},
            {"bar_px", state.bar_px},
            {"below_px", state.below_px},
            {"required_px", state.required_px},
            {"node_px", state.node_px},
            {"due", state.due},
            {"applied", state.applied},
            {"set_px", state.set_px},
            {"bar_rect", state.drawn ? RectToJson(state.bar) : nlohmann::json(nullptr)},
            {"bar_shown", state.drawn ? RectToJson(state.shown) : nlohmann::json(nullptr)},
            {"cut", state.drawn && bar_bottom - shown_bottom > 0.5f},
            {"cut_px", state.drawn ? std::max(0.0f, bar_bottom - shown_bottom) : 0.0f},
            // The bar never slides away in this build, so it has no pin to keep it in.
            {"end_buttons",
             {{"copy", state.drawn ? RectOrNullToJson(state.copy) : nlohmann::json(nullptr)},
              {"pin", RectOrNullToJson(PanelRect{})}}}};
}
