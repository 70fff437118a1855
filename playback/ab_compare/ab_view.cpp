/*
 * Pure rules that map the compare switch, a view and a view word to what the viewer draws. Nothing
 * is kept between calls.
 */
#include "playback/ab_compare/ab_view.h"

#include <string>

#include "foundation/text.h"

AbView EffectiveAbView(bool compare_on, AbView view) { return compare_on ? view : AbView::Wipe; }

bool IsAbWipeShown(bool compare_on, AbView view) { return compare_on && view == AbView::Wipe; }

AbView FlipAbView(AbView view) { return view == AbView::BAlone ? AbView::AAlone : AbView::BAlone; }

float WipePositionForView(AbView view, float position) {
    if (view == AbView::AAlone) return 2.0f;
    if (view == AbView::BAlone) return -1.0f;
    return position;
}

bool ParseAbDifference(std::string_view word, AbViewWordMeaning& meaning) {
    const std::string lower = ToLowerAscii(word);
    if (lower == "difference") {
        meaning = {AbView::Wipe, true, false};
        return true;
    }
    // The seed is only a starting value. The meaning is written after ParseAbView accepts the
    // word, so a refusal leaves it whole.
    int32_t view = static_cast<int32_t>(meaning.view);
    if (!ParseAbView(lower, view)) return false;
    meaning = {static_cast<AbView>(view), false, false};
    return true;
}

// Handles the one extra word itself and leaves the others to ParseAbDifference.
bool ParseAbTrueDifference(std::string_view word, AbViewWordMeaning& meaning) {
    if (ToLowerAscii(word) == "true_difference") {
        meaning = {AbView::Wipe, true, true};
        return true;
    }
    return ParseAbDifference(word, meaning);
}

AbLetterColour AbTrackColor(int32_t track) {
    if (track == 1) return {80, 170, 255};
    return {240, 170, 60};
}
