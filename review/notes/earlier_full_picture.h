#pragma once
// An earlier note's picture shown full size over the whole window, opened by
// a click on its thumbnail and closed by any click or Escape. Main thread only.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"

struct EarlierFullPictureState {
    float scale = 1.0f;
    int32_t state = 0;  // 0 closed, 1 loading, 2 ready, 3 unreadable
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string caption;  // "frame 12"; may be empty
    std::string path;     // the file asked for, so a late answer for another is dropped
};

struct EarlierFullPictureOutput {
    bool closed = false;
    bool shown = false;
    ItemRect picture;
    ItemRect close;
};

// The picture's place in the work area: never enlarged, centred above the
// caption line; a rectangle of no size at the centre when nothing fits.
ItemRect FitEarlierFullPicture(float work_x, float work_y, float work_width, float work_height, float font_size,
                               int32_t width, int32_t height, float scale);

// Frees the texture and puts the state back to closed.
void ResetEarlierFullPicture(EarlierFullPictureState& state);

// The picture, its close button and its texts over the work area, inside the
// open modal.
EarlierFullPictureOutput DrawEarlierFullPictureBody(const EarlierFullPictureState& state);
// Draws the modal while the state is not 0; reports a close by the user.
EarlierFullPictureOutput DrawEarlierFullPicture(const EarlierFullPictureState& state);

// null while nothing is open; else {"state": "ready"|"failed"|"loading",
// "width", "height", "picture", "close"}.
nlohmann::json EarlierFullPictureStateJson(const EarlierFullPictureState& state,
                                           const EarlierFullPictureOutput& output);
