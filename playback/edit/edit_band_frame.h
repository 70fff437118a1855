#pragma once
// One interface frame of the edit band, around its drawing: the band's input
// is built from the player's state (the edit model, the kept segment layout,
// the playhead's edit position and the texts), and a press or drag on the
// band seeks across the edit. The drawing itself is the interface's.
#include <cstdint>
#include <functional>
#include <string>

#include "playback/edit/edit_band_geometry.h"
#include "playback/edit/edit_band_segments.h"
#include "playback/edit/edit_band_texts.h"
#include "playback/edit/edit_model.h"
#include "playback/edit/edit_seek.h"

// What the player hands the band for one interface frame.
struct EditBandContext {
    int32_t current_row = -1;
    int32_t current_frame = 0;
    int64_t start_number = 0;  // the number shown for frame 0 of the row
    std::string prefix;        // EditCounterPrefix of the current row
    double clip_fps = 24.0;    // the rate of the clip on screen
    float scale = 1.0f;        // the interface scale
    std::function<void(int32_t row)> load_row;
    std::function<void(int32_t frame)> set_current_frame;
};

// Kept between interface frames by the panel that shows the band.
struct EditBandKeptState {
    EditBandSegmentsCache segments;
    EditCounterCache texts;
    EditSeekThrottle seek;
};

// What the band reports after it was drawn.
struct EditBandResult {
    bool pressed = false;   // the band's button is held
    bool released = false;  // it was let go in this frame
    int64_t position = -1;  // the edit position under the mouse; -1 for none
    EditBandRect rect;      // the band's rectangle
    int32_t labels = 0;     // rate labels drawn
};

// Takes the kept segments for the model's build and the rectangle's width, and fills the band's input; the texts are
// composed again only when one of their inputs changed.
EditBandInput PrepareEditBand(const EditBandContext& context, EditBandKeptState& kept, const EditTimeline& model,
                              const EditBandRect& rect, bool compact);

// A press or drag with a position seeks there (the final seek when the
// button was let go); anything else does nothing. `now` is steady seconds.
EditSeekOutcome ApplyEditBandResult(const EditBandContext& context, EditBandKeptState& kept, const EditTimeline& model,
                                    const EditBandResult& result, double now);
