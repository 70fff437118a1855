#pragma once
// What the Essential panels drew last, with the interface frame of each, for
// the "status" report. Main thread.
#include <cstdint>

#include "tracker/ui/notes_tracker_strip.h"
#include "ui/essential/essential_inspector_view.h"
#include "ui/essential/essential_shots_view.h"
#include "ui/essential/essential_status_row.h"
#include "ui/essential/essential_transport_view.h"
#include "ui/essential/essential_viewer_toolbar.h"

// The inspector's earlier-notes fold as last drawn.
struct EssentialEarlierSeen {
    bool open = false;
    int32_t cards = 0;
    std::string status;
    std::vector<ItemRect> pictures;
};

struct EssentialDrawn {
    EssentialShotsOutput shots;
    bool add_menu_open = false;
    int64_t shots_frame = -100;
    EssentialInspectorOutput inspector;
    int64_t inspector_frame = -100;
    NotesTrackerStripRects publish_dialog;
    EssentialEarlierSeen earlier;
    std::vector<ItemRect> guest_notes, guest_note_images, note_images, note_image_crosses;
    EssentialTransportOutput transport;
    std::string number_text;
    std::string timecode_text;
    int64_t transport_frame = -100;
    EssentialStatusRowOutput status_row;
    int32_t counts[3] = {0, 0, 0};  // pending, approved, not approved
    int32_t strip_outline = -1;     // theme slot of the outline round the tall strip; -1 none
    int64_t status_frame = -100;
    EssentialToolbarOutput toolbar;
    bool toolbar_folded = false;
    bool view_lit = false;
    std::vector<ItemRect> layer_items;  // the layer chooser's entries while it is open
    int64_t toolbar_frame = -100;
    EssentialContextLineOutput context_line;
    int64_t context_frame = -100;
};

EssentialDrawn& EssentialLastDrawn();
