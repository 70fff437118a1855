#pragma once
// The timeline toolbar: annotation, view, transport and compare controls in
// four groups, folding group by group into a More menu when room is short.
// A pure view: the model says what to show, the hooks draw the ordinary
// controls and carry out actions, and the out record tells the caller what
// the user chose and where everything was drawn. Main thread, in the current
// window, at the cursor.
#include <cstdint>

#include <imgui.h>

#include "playback/toolbar/timeline_toolbar_model.h"
#include "playback/toolbar/toolbar_layout.h"

// The loop toggle's width at the current font size.
float LoopModeSelectorWidth(float scale);
// The labelled loop toggle: the mode's short name beside the loop glyph (the
// glyph alone when not `named`), lit for modes 1 to 3. True when clicked
// while enabled; the caller cycles the mode.
bool LoopButton(const char* id, int32_t mode, ImVec2 size, float scale, bool enabled, bool named = true);

// The measures of the model at an available width, its texts measured in the
// model's font (the current font when none).
ToolbarMeasures TimelineToolbarMeasures(const TimelineToolbarModel& model, float available_width);

TimelineToolbarOut DrawTimelineToolbar(const TimelineToolbarModel& model, const TimelineToolbarHooks& hooks,
                                       float available_width);
