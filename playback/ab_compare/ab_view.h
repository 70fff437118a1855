#pragma once
// The views of the A/B compare and the small pure rules around them. The
// viewer always draws a wipe: A alone and B alone are a wipe whose line lies
// outside the picture on one side or the other.
#include <cstdint>
#include <string_view>

#include "model/ab_compare_values.h"  // AbViewName, ClampWipePosition, WrapDegrees

// The view while compare is on.
enum class AbView : int32_t {
    AAlone = 0,  // "a": track A only
    Wipe = 1,    // "wipe": A on one side of the wipe line, B on the other
    BAlone = 2,  // "b": track B only
};

// `view` while compare is on, else the wipe: compare always reopens on it.
AbView EffectiveAbView(bool compare_on, AbView view);

// True when compare is on and the view is the wipe: only then are the wipe
// line and its handle drawn.
bool IsAbWipeShown(bool compare_on, AbView view);

// B alone becomes A alone; every other view becomes B alone.
AbView FlipAbView(AbView view);

// "a", "b" or "wipe" (any value other than A alone and B alone).
inline const char* AbViewName(AbView view) { return AbViewName(static_cast<int32_t>(view)); }

// Where the viewer program puts the wipe line: 2.0 for A alone, -1.0 for B
// alone, `position` for the wipe.
float WipePositionForView(AbView view, float position);

// A view word as the automation channel and the session give it.
struct AbViewWordMeaning {
    AbView view = AbView::Wipe;
    bool difference = false;       // "difference" and "true_difference"
    bool true_difference = false;  // "true_difference" only
};

// Letter case ignored: "a", "wipe", "b" or "difference" (the wipe view with
// its difference). False for anything else, with `meaning` untouched.
bool ParseAbDifference(std::string_view word, AbViewWordMeaning& meaning);

// As ParseAbDifference, and "true_difference" (the wipe view with both
// difference switches).
bool ParseAbTrueDifference(std::string_view word, AbViewWordMeaning& meaning);

// The 8-bit colour of a track's letter, the same in every theme.
struct AbLetterColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const AbLetterColour&) const = default;
};

// Track 1 is B (80, 170, 255); any other value is A (240, 170, 60).
AbLetterColour AbTrackColor(int32_t track);
