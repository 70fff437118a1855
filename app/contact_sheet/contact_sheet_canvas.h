#pragma once
// The contact sheet: every playlist row as a card on a canvas, drawn in the
// timeline panel's "Contact Sheet" tab or, while its layout is on, in place of
// the viewer's picture. Cards are picked with a click (Ctrl adds, Shift
// extends), a double click loads the row, and the context menu sets the
// decision of the picked rows. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/contact_sheet_preferences.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"

struct FrameWaitState;
struct MainLoopState;
struct PlaybackOutlets;

// What the contact sheet needs of the player: the loop's state (playhead,
// play, scale), the playhead outlets a card's seek raises, and the row switch.
struct ContactSheetPlayer {
    MainLoopState& state;
    PlaybackOutlets& outlets;
    std::function<void(int32_t row)> load_row;
};

// What the canvas keeps between frames; the settings it reads are the
// preferences' contact-sheet record.
struct ContactSheetCanvasState {
    float zoom = 1.0f;  // the window host's zoom, [0.15, 5]
    // The zoom was set by the wheel or by automation; until then it follows
    // the panel's height, so that the first row of cards shows whole.
    bool zoom_chosen = false;
    float scroll_x = 0.0f, scroll_y = 0.0f;
    float pending_zoom = -1.0f;  // asked by automation; applied by the next frame
    std::set<int32_t> selection;
    int32_t selection_anchor = -1;
    bool pictures_only = false;  // in the viewer: no label band
    bool multi_play = true;
    std::string dragged_path;                                 // the card being dragged in the window host
    std::map<std::string, ContactSheetPoint> drag_origins;    // where the dragged cards started
    int32_t pending_deselect = -1, pending_select_only = -1;  // click actions held until the release
    std::map<std::string, int32_t> scrub_frames;              // path -> the frame last hovered in the free mode
    int32_t slices = 3;                                       // storyboard slices per clip; not saved
    bool paint_bar_open = false;                              // not saved
    ContactSheetLayoutZoom layout_zoom;                       // the in-viewer layout's zoom and pan
    float layout_scroll = 0.0f;                               // its vertical scroll, pixels
    bool layout_pan_armed = false;                            // a middle or Alt click started a pan
};
ContactSheetCanvasState& TheContactSheetCanvas();

// The callback the timeline panel's tab draws (the window host).
std::function<void()> ContactSheetTabDrawer(const ContactSheetPlayer& player);
// Draws the canvas in the viewer's remaining space (the viewer host).
void DrawContactSheetInViewer(const ContactSheetPlayer& player);
// A frame that drew a menu its own choice closed is left undrawn while
// paused, and the next, made at once, is the one shown: the sheet that choice
// opens (not built in the frame before) leaves such a frame out rather than
// be built for both. A sheet already shown is built, so that a press on it
// that closed the menu still reaches its card.
bool ContactSheetLeftOutOfFrame(const FrameWaitState& wait, bool playing, bool built_last_frame);

// Sets the decision (0 pending, 1 approved, 2 not approved) of every picked
// row, shares each change, then saves the session configuration, also when
// nothing was picked.
void MarkSelectedDecision(int32_t status, int32_t playhead);

// The "contact_sheet_ui" object of "status": settings, the cards, grid and
// layout last drawn (null or absent when not drawn within two frames).
nlohmann::json ContactSheetStateJson();
