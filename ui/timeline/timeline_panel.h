#pragma once
// The timeline window: its tabs (Timeline, Contact Sheet, Version Board,
// Export) and the Timeline tab, which shows the clip in time with the playback
// toolbar, the edit band (edit view), the header row with the start number,
// range length and end label, the range strip, the track rows, the playhead
// and the current-frame label. Scrubbing the label moves the playhead frame by
// frame. Main thread, once per interface frame.
#include <array>
#include <cstdint>

#include "playback/edit/edit_band_geometry.h"
#include "playback/panels/player_context.h"
#include "playback/timeline/timeline_panel_layout.h"
#include "ui/typed_ahead.h"

struct ImDrawList;

// What the panel keeps between frames (one record; a panel copy shares it).
struct TimelinePanelState {
    bool start_editing = false;        // the start number shows its field
    int32_t frames_since_editing = 0;  // frames without the field since it last closed
    int32_t start_edit_value = 0;
    bool start_focus_pending = false;
    TypedAhead start_typed;        // letters typed right after the double click that opened the field
    bool select_timeline = false;  // one-frame requests of the main loop
    bool select_version_board = false;
    bool select_contact_sheet = false;
    bool version_board_shown = true;          // Window > Versions: the Version Board tab is there
    std::array<bool, 2> audio_was_present{};  // per track, while presence is unknown
};

TimelinePanelState& TimelinePanelKept();

// Begins the window "Timeline###Timeline & Version Board" (shown as
// "Timeline"); returns whether it is shown. End it with ImGui::End.
bool BeginTimelineWindow(bool* open, int flags);

// The window's content, inside the window the caller began.
void DrawTimelineContent(PlayerContext& context);

// How much of the Timeline window's height its track rows do not get: the
// window's padding, the tab bar, the playback toolbar, the header and the
// strip (not the edit view's band). Worked out from the style, the font size
// and the heights those pieces are drawn with, so the window can be sized for
// the rows it must hold before any clip was drawn. Inside a frame.
float TimelineRowsOverhead(float scale);

// The edit view's band over the playlist laid end to end, in `rect`: above
// the tracks, or compact in the one-line timeline's scrub row.
void DrawTimelineEditBand(PlayerContext& context, const EditBandRect& rect, bool compact);

// The essential transport panel's thumbnail strip: track A's thumbnails in the
// rectangle, filled only between the visible x range's ends.
void DrawEssentialThumbnailStrip(PlayerContext& context, ImDrawList* draw_list, const TimelineRect& rect,
                                 float visible_left, float visible_right);
