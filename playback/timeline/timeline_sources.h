#pragma once
// What the timeline reads of the player that lives on higher floors: the rate
// of the clip on screen, the number of its first frame, the A/B compare state,
// the view mode, the full-screen flag and the loading of another row. The main
// loop installs the readers at start; until then the clip runs at 24 fps from
// the default start number, compare is off, the picture view shows and the
// window is not full screen.
#include <cstdint>
#include <functional>

struct AbCompareState;

struct TimelineSources {
    std::function<double()> shown_clip_fps;
    // The current row's first frame number as the playlist numbers it.
    std::function<int32_t()> start_number;
    // True while the viewer shows the edit view (the playlist as one film).
    std::function<bool()> edit_view;
    std::function<const AbCompareState*()> compare_state;
    std::function<bool()> full_screen;
    std::function<void(int32_t row)> load_row;
};

void SetTimelineSources(TimelineSources sources);
const TimelineSources& CurrentTimelineSources();

// The frame rate of the clip on screen; 24 when unknown or not positive.
double ShownClipFps();

// The compare state, or null while none is installed.
const AbCompareState* LiveCompareState();

bool TimelineFullScreen();

bool TimelineShowsEditView();

// The number shown for the current row's first frame (as the playlist numbers
// it); the default start number while no reader is installed.
int32_t TimelineStartNumber();
