#pragma once
// What a contact-sheet cell's media says about itself (the input space its
// metadata points to and its pixel aspect) and the grade its pictures are
// made with. Pure; any thread.
#include <cstdint>

#include "colour/clip_metadata.h"
#include "model/grading_params.h"

struct ContactSheetCellFacts {
    bool known = true;
    int32_t input_space = -1;   // -1: the metadata names no built-in space
    float pixel_aspect = 0.0f;  // 0: absent or not acceptable
    bool provisional = true;    // a stand-by default that better facts replace
};

// The facts read from a metadata map: known and not provisional. A
// "PixelAspectRatio" text is kept only when it reads as a finite number above
// 0 and at most 16; anything else would stretch the card past recognition.
ContactSheetCellFacts CellFactsFromMetadata(const ClipMetadata& metadata);

// The pixel aspect a row's cards are drawn with for pixel-aspect choice
// `choice` (0 automatic, then 1.33, 1.5, 2 and the row's custom value).
float ContactSheetRowPixelAspect(const ContactSheetCellFacts& facts, int32_t choice, float custom, int32_t width,
                                 int32_t height);

// The grade a cell's pictures are made with: the row's grade on every
// channel, with the input space settled. Copied whole into the jobs.
struct ContactSheetCellGrade {
    bool resolved = false;  // false while the input space is not settled: the pictures wait
    bool made = true;
    GradingParams grade;
};

// The row's grade settled for its cell. A space the user chose stands, and so
// does one the player already settled for the row (so that the card matches
// the viewer); otherwise the facts' space, or `default_space` (the path's
// kind's) when they name none, and nothing while the facts are not known.
// -3 leaves it unsettled; -2 (pass-through) reads and shows space 0.
ContactSheetCellGrade ContactSheetCellGradeOf(const GradingParams& row_grade, bool user_set, bool row_resolved,
                                              const ContactSheetCellFacts& facts, int32_t default_space);
