#pragma once
// Where the items of a card's footer sit on its picture slot: the decision
// pill top left, the frame-state chip top right (under the pill when the two
// would meet) and "Grade" bottom right. Pure geometry, any thread.
#include <string>

#include "ui/contact_sheet/contact_sheet_geometry.h"

struct CardFooterLayout {
    ContactSheetRect pill, chip, grade;  // relative to the slot's top left; empty when absent
};

struct CardFooterSizes {
    float slot_w = 0.0f, slot_h = 0.0f, zoom = 1.0f;
    float pill_w = 0.0f;        // 0 when badges are off
    float chip_text_w = -1.0f;  // below 0 when the card carries no mark
    float grade_w = 0.0f;       // 0 when there is no grade button
};

CardFooterLayout LayoutCardFooter(const CardFooterSizes& sizes);

// How far a card reaches below its picture slot at zoom z: a margin, and
// with labels the label row and a margin under it.
float CardLabelBandHeight(float z, bool labels);

// The frame state a mark text stands for: "LATE…" late, "MISSING…" missing,
// "UNREADABLE…" unreadable, anything else exact.
int CardStateCode(const std::string& mark);

// A card's label: "shot · version" (U+00B7 between blanks), or whichever of
// the two is not empty. The version is the tracker's version id, else the
// name's version token lowered; the shot is the tracker's shot name, else
// the file stem without its extension, without a sequence's frame digits and
// without the version wherever it stands alone between separators.
std::string ContactSheetCellLabel(const std::string& file_stem, const std::string& version_token, bool not_movie,
                                  const std::string& tracker_shot, const std::string& tracker_version);

struct SplitLabel {
    std::string shot, version;
};
// The label split at its first " · ": the whole label and no version when
// the separator is absent.
SplitLabel SplitCellLabel(const std::string& label);
