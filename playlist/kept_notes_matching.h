#pragma once
// The rules by which kept notes meet a row's notes: merging note texts,
// recognising a stroke drawn twice, and naming a row's shot. Pure functions.
#include <string>
#include <string_view>

#include "model/stroke.h"

// The kept text when `added` has no non-space character or is already part of
// it (byte for byte); `added` when `kept` has no non-space character; else
// both, joined by an empty line.
std::string MergeNoteText(std::string_view kept, std::string_view added);

// True when two strokes show the same drawing: points, colour, size, feather,
// kind, shape, text and its styling and track are equal. An unknown version
// (empty) matches any, and so does a missing author name.
bool StrokesMatch(const Stroke& a, const Stroke& b);

// `shot_override` when not empty; otherwise the display name cut before its
// last version token ("v" and digits after "_", "." or "-" or at the start)
// without the '_', '.', '-' and blanks that end the cut; otherwise the
// display name as it is.
std::string ShotNameOf(std::string_view display_name, std::string_view shot_override);
