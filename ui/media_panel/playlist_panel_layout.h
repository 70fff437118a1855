#pragma once
// Where the Playlist tab put its pieces in one interface window during one
// frame: the header, filter, search field, drop strip, footer and rows. One
// record per window that draws the tab, kept in a process-wide list so that
// the automation status can report what each window showed. Main thread only.
#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "playback/panels/session_ui_rect.h"
#include "ui/decision_summary_bar.h"
#include "ui/media_panel/playlist_footer.h"
#include "ui/media_panel/playlist_header.h"
#include "ui/media_panel/playlist_panel_row_layout.h"

struct PlaylistPanelLayout {
    std::string window_name;  // the window hosting the tab
    int32_t frame = 0;        // the interface frame of the last fill
    bool skinned = false;

    PlaylistHeaderOutput header;  // skinned layout
    std::string title;
    std::string summary;

    bool chips_inline = false;
    bool classic_filter_shown = false;
    std::array<SessionUiRect, 4> chip_rects;   // skinned: All, Pending, Not Approved, Approved
    int32_t status_filter = 0;                 // the decision filter in force (0 All)
    SessionUiRect count_rect;                  // skinned: the shown-count text
    std::array<SessionUiRect, 4> radio_rects;  // classic, in the same order
    SessionUiRect search_rect;                 // skinned

    SessionUiRect drop_rect;             // skinned
    DecisionSummaryOutput decision_bar;  // skinned, while the playlist has rows
    PlaylistFooterOutput footer;
    bool footer_present = false;

    std::vector<PlaylistPanelRowLayout> rows;  // one per shown row, in shown order
    // Moves (to a number no record had before) whenever the rows differ from
    // the window's previous frame; reports kept over the rows rebuild then.
    uint64_t rows_revision = 0;
    std::vector<PlaylistPanelRowLayout> previous_rows;  // the window's rows of its last frame
    uint64_t previous_revision = 0;
    PlaylistRowsKept rows_kept;           // what `rows` were laid out from
    PlaylistRowsKept previous_rows_kept;  // the same for `previous_rows`
};

// Stores the rows the tab drew this frame, moving the revision when they
// changed; `known_same` tells it when the caller already knows (the previous
// rows may then have been taken), otherwise the rows are compared.
void SetPlaylistPanelRows(PlaylistPanelLayout& layout, std::vector<PlaylistPanelRowLayout> rows,
                          std::optional<bool> known_same = std::nullopt);

// The list of records, oldest window first.
std::list<PlaylistPanelLayout>& PlaylistPanelLayouts();

// The record of `window_name` for `frame` in `layouts`: records filled more
// than three frames before are dropped first; a missing record is added at
// the end; a record from another frame is emptied (keeping its name and
// rows revision, its rows becoming the previous ones) and stamped. References stay valid while their record is kept.
PlaylistPanelLayout& PlaylistPanelLayoutIn(std::list<PlaylistPanelLayout>& layouts, const std::string& window_name,
                                           int32_t frame);

// The record of the window hosting the current tab body (the current
// window's parent; an empty name without one) for this interface frame.
// Inside a frame.
PlaylistPanelLayout& PlaylistPanelLayoutForWindow();
