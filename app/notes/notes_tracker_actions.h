#pragma once
// The notes views' tracker requests carried out on the player's tracker
// controller and its window, and the tracker facts the Review Notes tab shows.
#include <nlohmann/json_fwd.hpp>

#include "review/annotations/notes_publishing.h"
#include "tracker/ui/notes_tracker_strip.h"

struct NotesShotCard;
struct PlaylistItem;

NotesTrackerTargets PlayerNotesTrackerTargets();
// Once per frame, after the notes view that asked was drawn.
void ApplyPlayerNotesTrackerActions(const NotesTrackerActions& actions);

// The tracker strip and its publish dialog at the top of the Review Notes
// tab; what they ask is carried out at once. `pipeline_connected`: the
// automation client connected now sent the rows' tracking identities.
void DrawNotesTrackerStripInTab(bool pipeline_connected);
// The tracker facts the strip and the Essential inspector draw from.
NotesTrackerStripModel NotesTrackerModelNow(bool pipeline_connected);
// The "Publish to Tracker" dialog of the current window: opened plainly (the
// link pill) or with "Publish status" ticked (Publish), then drawn and its
// requests carried out. Returns what the dialog drew.
NotesTrackerStripRects RunPublishDialogOf(const NotesTrackerStripModel& model, bool open_plain, bool open_with_status);
// What the strip and its dialog drew last, for the automation report.
nlohmann::json NotesTrackerStripReport();
// How the card's row is linked to the connected site, and its publish mark.
void FillCardTrackerFacts(const PlaylistItem& row, NotesShotCard& card);
