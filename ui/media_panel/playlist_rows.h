#pragma once
// The rows of the Playlist tab: the list of shown rows, their layout, the
// drawing of the rows in view (background, number, decision pill, thumbnail
// with hover scrubbing, texts) and the per-frame thumbnails they ask for. A
// pure view: it reads the model, calls the hooks where it must act and
// returns each shown row's layout. Main thread, inside the "PlaylistList" child.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "media/cache/playlist_ram_fit.h"
#include "model/item_rect.h"
#include "model/playlist_item.h"
#include "model/timeline_thumbnail.h"
#include "ui/media_panel/playlist_panel_row_layout.h"

// What the row interaction (picking, loading, menus, reordering) gets for one
// drawn row, inside the row's ID scope.
struct PlaylistRowDrawnArgs {
    int32_t row = -1;
    ImVec2 row_min;
    ImVec2 row_max;
    bool hovered = false;
    bool current = false;
    ImVec2 pill_min;  // the pill's hit target, for the pill step
    ImVec2 pill_max;
    bool pill_hovered = false;
};

struct PlaylistRowsHooks {
    // Hit target, clicks, context menu, drag source and drop target of a row;
    // called after the background, before the number.
    std::function<void(const PlaylistRowDrawnArgs&)> interact_row;
    // The pill's click, tooltip and status popup; called right after the
    // pill's invisible button.
    std::function<void(const PlaylistRowDrawnArgs&)> interact_pill;
    // Whether a row is picked.
    std::function<bool(int32_t row)> is_row_picked;
    // What the RAM fit knows of a row's media.
    std::function<RowRamFitFacts(const std::string& path)> ram_fit_of;
    // Pushes a strip thumbnail request; false when the queue took nothing.
    std::function<bool(TimelineThumbnailRequest&&)> push_strip_thumbnail;
    // Draws the full decision pill over `min`..`max`; empty: the caption badge.
    std::function<void(int32_t decision, bool hovered, ImVec2 min, ImVec2 max, float font_size, float scale)>
        draw_decision_pill;
};

struct PlaylistRowsModel {
    const std::vector<PlaylistItem>* rows = nullptr;
    int32_t current_row = -1;
    std::string search_lower;   // the search text, lower-cased
    int32_t status_filter = 0;  // 0 all, 1 pending, 2 not approved, 3 approved
    bool classic = false;       // the classic theme's layout
    float scale = 1.0f;
    float font_size = 13.0f;  // the playlist row font's size (classic texts)
    ImFont* small_font = nullptr;
    int32_t playhead = 0;
    int32_t current_clip_frames = 0;
    uint64_t available_ram = 0;      // 0 unknown
    bool in_review_session = false;  // uploads to shared storage are shown
    int32_t active_row = -1;         // the previous frame's active and popup rows stay drawn
    int32_t popup_row = -1;
    // The window's rows of its last frame and what they were laid out from:
    // when that still stands the rows are taken over and only the drawn ones
    // laid out again. May be null.
    std::vector<PlaylistPanelRowLayout>* previous_rows = nullptr;
    const PlaylistRowsKept* previous_kept = nullptr;
};

struct PlaylistRowsOutput {
    std::vector<PlaylistPanelRowLayout> rows;  // one per shown row
    int32_t shown_count = 0;
    std::vector<int32_t> drawn_rows;  // row indexes drawn this frame
    bool any_scrubbed = false;
    PlaylistRowsKept kept;                 // what `rows` were laid out from
    std::optional<bool> same_as_previous;  // set when the previous rows were taken over
};

// Builds the shown rows, lays them out and draws the ones in view into the
// current window. `list_width` is the list's available width.
PlaylistRowsOutput DrawPlaylistRows(const PlaylistRowsModel& model, const PlaylistRowsHooks& hooks);

// Queues a strip thumbnail for frame `frame` of `row` (index `row_index`)
// unless it is cached, the row has no path or length, or an ask for it was
// taken (`push` answered true); a refused ask is made again the next time.
void RequestRowFrameThumbnail(const PlaylistItem& row, int32_t row_index, int32_t frame,
                              const std::function<bool(TimelineThumbnailRequest&&)>& push);
// Forgets every ask taken: the playlist they were for is cleared.
void ForgetRowFrameAsks();
// Forgets the ask for `frame` of `path`, which the strip maker dropped
// unread, so that a card scrubbed there asks again.
void ForgetRowFrameAsk(const std::string& path, int32_t frame);
