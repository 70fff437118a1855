#pragma once
// The one colour road of every small picture the player shows of a clip (row
// cards, strips, scrub previews, contact-sheet cells): the float picture
// graded as the viewer grades the row, turned to 8-bit RGBA, widened by the
// row's pixel aspect, then turned and mirrored as the viewer shows the row
// (its sides swap with a quarter turn). Re-entrant; any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "colour/thumbnail_colour.h"
#include "model/grading_params.h"

struct PlaylistItem;

// The grade a thumbnail starts from, and whether the input colour space that
// grade reads is settled yet (a picture graded before would look wrong).
struct ThumbnailColourState {
    bool ready = false;
    bool made = true;
    GradingParams grade;
};

// The grade a small picture is made with: the row's own while its grade is
// on, else the neutral grade in the row's input and display spaces; always
// every channel, whatever the viewer isolates.
struct ThumbnailGrade {
    bool enabled = true;
    GradingParams grade;
};
ThumbnailGrade ThumbnailGradeOf(bool enabled, const GradingParams& row_grade);

// `ready` when the row's input space was resolved or chosen by the user.
ThumbnailColourState ThumbnailColourStateOfItem(const PlaylistItem& item);

// Chooses, once, the input space a clip's thumbnails read: a space the user
// set stands; otherwise the one a new clip of that kind starts with (the
// scene-linear default for exr, hdr, hdri and kvbx, the display default for
// the rest). False when the item was already resolved.
bool ResolveThumbnailInputSpace(PlaylistItem& item);

// The colour of a picture graded with an item that stands for a clip without
// a row of its own (track B, an Import Directory entry): the item's grade,
// read in the input space a new row of its path starts with while the
// item's space is not resolved; always ready.
ThumbnailColourState ThumbnailColourStateOfStandIn(PlaylistItem item);

// Grades `pixels` (float RGBA, taken over) into `out` (8-bit RGBA). `twin` is
// the OpenColorIO view of the row when one is in force (may be null). False,
// with `out` untouched, while the colour is not ready or when the pixels do
// not fit their size (counted with the other refused pictures). The width
// grows with a pixel aspect above 1.
bool GradeThumbnailPixels(std::vector<float> pixels, int32_t& width, int32_t& height,
                          const ThumbnailColourState& colour, const PlaylistItem& item, const ColorTwinPtr& twin,
                          std::vector<uint8_t>& out);
