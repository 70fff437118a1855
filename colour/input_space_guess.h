#pragma once
// The built-in input space of a clip nobody assigned one to, guessed from what
// the picture file says about itself: its colour-space attributes, the
// primaries an EXR file declares, and the words of a colour-space name. When
// the file says nothing usable, two preferences decide by file kind.
//
// InputSpaceFromMetadata and StoredInputSpaceName touch nothing but their
// argument and run on any thread (decode threads, thumbnail workers, track B's
// loading). InitialInputSpaceFor reads the live preferences: main thread.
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

// The input space of a clip loaded without saved settings: the metadata's
// guess (kIdPassInputSpace passed on), and without one the preference
// `default_space_scene_linear` for exr, hdr, hdri and kvbx paths,
// `default_space_display` for all others. The caller copies the picture's
// metadata under the lock the decode side replaces it under.
int32_t InitialInputSpaceFor(const ClipMetadata& metadata, const std::string& path);
