#pragma once
// Where the Tracker window drew its controls on its last frame, reported in
// the automation channel's "status" so that a script clicks them where they
// are, whatever the display's size or the window's place.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"

struct TrackerNamedRect {
    std::string name;
    ItemRect rect;
};

struct TrackerWindowDrawn {
    int frame = -1;  // the interface frame that drew it
    ItemRect window;
    std::vector<TrackerNamedRect> sites;  // each site's Test (Test Again once connected) button, by site id
    ItemRect project_combo;
    std::vector<TrackerNamedRect> projects;   // the open project list's entries, by name
    std::vector<TrackerNamedRect> playlists;  // the project's playlists, by name
    ItemRect replace, append;
    std::vector<TrackerNamedRect> ticks;  // the Publish section's ticks, by the row's line ("2. SQ01_0020")
    ItemRect publish, dry_run;
    std::vector<TrackerNamedRect> requests;          // the report's "requests" nodes, by the row's number from 1
    std::string question;                            // the title of the question open in the window, or empty
    ItemRect question_window;                        // where that question stands
    std::vector<TrackerNamedRect> question_buttons;  // its buttons, by label
};

// The record the window's frame fills; emptied as each frame starts.
TrackerWindowDrawn& TheTrackerWindowDrawn();
// The last rectangle drawn by the interface, as a record takes it.
ItemRect LastTrackerItemRect();
// Names the question drawn in the current window (a modal just begun) and
// where it stands; its buttons follow.
TrackerWindowDrawn& NoteTrackerQuestion(const char* title);
// Each rectangle [left, top, right, bottom] in the main window's pixels;
// null while the window is closed or was not drawn on the last frame.
nlohmann::json TrackerWindowDrawnJson(const TrackerWindowDrawn& drawn, int frame_now);
// The window's record against the interface's current frame.
nlohmann::json TrackerWindowReport();
