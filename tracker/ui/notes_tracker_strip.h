#pragma once
// The tracker strip above the Review Notes cards and its "Publish to
// Tracker" dialog: which site the notes go to, connecting one, what Publish
// would send, then the running publication's progress with one line per
// shot. They only draw and report: the requests come back as
// `NotesTrackerActions`, carried out after the view returns.
#include <cstdint>
#include <string>
#include <vector>

#include "model/item_rect.h"
#include "review/annotations/notes_publishing.h"
#include "tracker/ui/publish_summary.h"

// One notes panel's dialog state, kept per window for the life of the process.
struct NotesPanelWindowState {
    bool publish_status = false;   // the dialog's "Publish status"
    bool open_request = false;     // the dialog is owed until closed
    bool progress_view = false;    // the dialog shows progress and results, not the plan
    bool dry_run = false;          // the run shown is a dry run
    bool status_by_quick = false;  // "Publish status" was switched on by the quick button
};
NotesPanelWindowState& NotesPanelWindowStateOf(uint32_t window_id);

struct NotesTrackerStripModel {
    TrackerPublishSummary summary;
    std::string last_site;  // the site a connection would use
    std::string message;    // the last refusal, or another tracker notice
    int32_t publish_count = 0;
    int32_t rows = 0;       // the playlist's rows; Finish Review shows with any
    int32_t undecided = 0;  // rows still without a decision
};

// Where the strip and the dialog drew their controls this frame.
struct NotesTrackerStripRects {
    ItemRect combo, status, connect, publish, quick, finish, settings;
    std::string status_text;
    std::string quick_label;
    bool dialog_shown = false;
    bool dialog_progress = false;
    std::string plan_text;
    std::string note_header;
    ItemRect dialog_publish, dialog_dry_run, dialog_close;
    std::vector<std::string> result_lines;
};

// The connection section drawn inside the "Connect..." popup.
using NotesTrackerConnectionBody = void (*)();

// `compact` is the themed form.
void DrawNotesTrackerStrip(const NotesTrackerStripModel& model, NotesPanelWindowState& window, bool compact,
                           NotesTrackerConnectionBody connection_body, NotesTrackerActions& actions,
                           NotesTrackerStripRects& rects);
void DrawPublishToTrackerDialog(const NotesTrackerStripModel& model, NotesPanelWindowState& window,
                                NotesTrackerActions& actions, NotesTrackerStripRects& rects);

// What the site combo shows: the connected site, else the last one, else
// "Choose a tracker"; a choice's label where its id matches.
std::string TrackerComboPreview(const TrackerPublishSummary& summary, const std::string& last_site);
// The Finish Review button's tooltip, also while it is disabled.
std::string FinishReviewButtonTooltip(int32_t undecided);
// The tooltip of the quick publish button.
std::string QuickPublishTooltip(bool enabled, const std::string& reason);
