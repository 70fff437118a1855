#pragma once
// A contact-sheet card's footer: where its items sit on the picture slot
// (the decision pill top left, the frame-state chip top right, "Grade"
// bottom right), and its label, told from the file name and fitted to the
// card's own width under the picture. Pure layout, any thread.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "ui/contact_sheet/contact_sheet_geometry.h"

struct CardFooterLayout {
    ContactSheetRect pill, chip, grade;  // relative to the slot's top left; empty when absent
    bool pill_short = false;             // the pill shows its icon alone
    bool grade_short = false;            // the grade button shows "G"
};

// What a card's footer items would take; the layout picks what the slot has
// room for, so that every item stays inside the slot and none covers another.
struct CardFooterSizes {
    float slot_w = 0.0f, slot_h = 0.0f, zoom = 1.0f;
    float pill_w = 0.0f;         // the pill with its word; 0 when badges are off
    float pill_short_w = 0.0f;   // the pill with its icon alone; 0: as pill_w
    float chip_text_w = -1.0f;   // below 0 when the card carries no mark
    float grade_w = 0.0f;        // "Grade"; 0 when there is no grade button
    float grade_short_w = 0.0f;  // "G"; 0: as grade_w
};

// The pill top left, shortened to its icon when its word has no room, and
// left out when not even that fits. The chip top right, under the pill when
// the two would meet, no wider than the slot. "Grade" bottom right ("G" past
// half the slot's width), lowered to what the items above leave, else on the
// pill's line at the right, else left out: a mark tells more than the button.
CardFooterLayout LayoutCardFooter(const CardFooterSizes& sizes);

// How far a card reaches below its picture slot at zoom z: a margin, and
// with labels the label's `lines` and a margin under them.
float CardLabelBandHeight(float z, bool labels, int lines = 1);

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

// A card's name under its picture, fitted to the card's own width by the
// interface's name rule, and the width a card needs for its name to keep
// every word a reviewer tells shots apart by.
struct CardNameLines {
    std::string first;
    std::string second;   // empty on one line
    std::string version;  // drawn right-aligned on the first line; empty when it is part of the lines
};

using TextMeasure = std::function<float(std::string_view)>;

// The label "shot · version" (ContactSheetCellLabel) within `width`: the shot
// at the left and the version at the right when both fit on one line with a
// blank between; else the name rule's lines (FitNameOnTwoLinesWith), which
// drop the start shared with the cards beside it (`distinct_start`, from
// DistinctNameStarts) before any word of the shot, department or version.
CardNameLines FitCardName(const std::string& label, float width, const TextMeasure& measure,
                          std::size_t distinct_start = 0);

// True when the lines show every word of the label from `distinct_start` on,
// whole and in order: no word cut, no line broken inside a word.
bool CardNameKeepsItsWords(const std::string& label, const CardNameLines& lines, std::size_t distinct_start = 0);

// The narrowest whole width, up to `widest`, at which the fitted name keeps
// its words; `widest` when none does.
float CardNameRoom(const std::string& label, const TextMeasure& measure, float widest, std::size_t distinct_start = 0);

// The widest CardNameRoom of the labels, each with its distinct start
// (`distinct_starts`, as long as `labels`): what a sheet's cards need so that
// every name keeps its words. A label repeated is looked at once, and one
// that keeps its words at the room found so far needs no search of its own.
float WidestCardNameRoom(const std::vector<std::string>& labels, const std::vector<std::size_t>& distinct_starts,
                         const TextMeasure& measure, float widest);
