#pragma once
// The built-in input space of a clip nobody assigned one to, guessed from what
// the picture file says about itself: its colour-space attributes, the
// primaries an EXR file declares, and the words of a colour-space name. When
// the file says nothing usable, two preferences decide by file kind.
//
// InputSpaceFromMetadata and StoredInputSpaceName touch nothing but their
// argument and run on any thread (decode threads, thumbnail workers, track B's
// loading). ShownItemInputColourSpace reads the live preferences: main thread.
#include <cstdint>
#include <string>

#include "colour/clip_metadata.h"

// No guess: the caller falls back on the preferences.
inline constexpr int32_t kNoInputSpaceGuess = -1;
// An ID pass (object or material identifiers): shown as stored, with no colour
// conversion; callers treat it as input space 0, which converts nothing.
inline constexpr int32_t kIdPassInputSpace = -2;

// The metadata key under which the player's own pictures keep the
// OpenColorIO input space they were made from.
inline constexpr const char* kStoredInputSpaceKey = "kvor:input_space_name";

// The guess for a picture's metadata: a built-in input index 0 to 7,
// kNoInputSpaceGuess or kIdPassInputSpace.
int32_t InputSpaceFromMetadata(const ClipMetadata& metadata);

// The value of "kvor:input_space_name" (exact key) when it is an acceptable
// name (IsValidNameText); an empty text otherwise.
std::string StoredInputSpaceName(const ClipMetadata& metadata);

// What the caller knows of the row on screen. It copies the shown picture's
// metadata under the lock the decode side replaces it under, and reads the
// row through the playlist manager, before asking for the guess.
struct ShownItemFacts {
    bool has_current_row = false;  // the current row index lies inside the playlist
    std::string row_path;          // the current row's media path
    ClipMetadata picture_metadata; // the metadata of the picture on screen
};

// The input space for the row on screen: kNoInputSpaceGuess without a current
// row; else the metadata's guess (kIdPassInputSpace passed on), and without
// one the preference `default_space_scene_linear` for exr, hdr, hdri and kvbx
// paths, `default_space_display` for all others.
int32_t ShownItemInputColourSpace(const ShownItemFacts& shown);
