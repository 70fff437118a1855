#pragma once
// The timeline's part of the automation's interface snapshot ("timeline_ui"):
// which skin draws the toolbar, the loop and timecode switches, the drawing
// tool, the transport icons drawn lately, the toolbar's last layout with the
// rectangle of every control, the ruler with its tabs and legend tips, what
// the track area fitted and the waveform strips, so that scripts can find and
// click them.
// Read on the main thread after the frame that drew the records.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/kept_json_text.h"
#include "model/item_rect.h"

struct TimelineToolbarOut;

// What the timeline does not keep itself.
struct StampedRect {
    ItemRect rect;
    int64_t frame = -1;
};

struct TimelineLayoutFacts {
    int32_t loop_mode = 0;
    int32_t active_tool = -1;  // -1 none, 0 brush, 1 text, 2 arrow, 3 shape, 4 laser
    int64_t thumbnails_a = 0;  // track A's timeline thumbnails held for the clip on screen
    bool wipe_shown = false;   // the "A/B Wipe Line" setting
    float wipe_alpha = 0.0f;   // the wipe handle's opacity now (it fades in and out)
    bool wipe_wanted = false;  // the line is wanted in this frame
    // The note passage band last drawn on the ruler, the one-line timeline and
    // the Essential strip, with the interface frame it was drawn in (-1 never).
    std::array<StampedRect, 3> note_bands;
    // The earlier notes' marks last drawn on a strip, with that frame (-1 never).
    std::vector<ItemRect> earlier_marks;
    int64_t earlier_marks_frame = -1;
};

// Notes the View menu's title ("View") and its "Paint Bar" and "A/B Wipe
// Line" items from the rectangles the menu bar drew this frame.
void RecordViewMenuItems(const std::map<std::string, ItemRect>& drawn);

// A toolbar's stored layout: its fold, counter lines, groups, More menu and
// the controls drawn, keyed by their icon names; rectangles as
// [x0, y0, x1, y1] or null.
nlohmann::json ToolbarOutputJson(const TimelineToolbarOut& out);

// The snapshot without the members written from the drawings' records alone
// (the toolbars, ruler, range strip, fit, waveform, transport icons, View menu
// and Essential strip), which TimelineUiDrawnTexts gives; `tracks` is the
// track headers' record, put under "tracks".
nlohmann::json TimelineUiFiguresJson(const TimelineLayoutFacts& facts, const nlohmann::json& tracks);
// Those members at the current interface frame, as members of "timeline_ui"
// kept as text while the records they are written from, and whether each is
// fresh, stand. The toolbar is null until it is drawn, and while its draw is
// 4 interface frames old or more. The views outlive the answer they are
// written into.
std::vector<JsonMemberText> TimelineUiDrawnTexts();
