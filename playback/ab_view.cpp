/*
 * Pure rules for the compare views and their words, with nothing kept between calls.
 */
#include "playback/ab_view.h"

#include "foundation/text.h"

AbView EffectiveAbView(bool compare_on, AbView view) { return compare_on ? view : AbView::Wipe; }

bool IsAbWipeShown(bool compare_on, AbView view) { return compare_on && view == AbView::Wipe; }

// From the wipe the first flip gives B alone; further flips alternate between the two tracks and
// do not return to the wipe.
AbView FlipAbView(AbView view) { return view == AbView::BAlone ? AbView::AAlone : AbView::BAlone; }

float WipePositionForView(AbView view, float position) {
    if (view == AbView::AAlone) return 2.0f;
    if (view == AbView::BAlone) return -1.0f;
    return position;
}

// Each accepted word sets the view and both switches, so "wipe" also clears an earlier difference.
// An unknown word returns before anything is written.
bool ParseAbTrueDifference(std::string_view word, AbViewWordMeaning& meaning) {
    const std::string lower = ToLowerAscii(word);
    if (lower == "a") {
        meaning = {AbView::AAlone, false, false};
    } else if (lower == "wipe") {
        meaning = {AbView::Wipe, false, false};
    } else if (lower == "b") {
        meaning = {AbView::BAlone, false, false};
    } else if (lower == "difference") {
        meaning = {AbView::Wipe, true, false};
    } else if (lower == "true_difference") {
        meaning = {AbView::Wipe, true, true};
    } else {
        return false;
    }
    return true;
}

AbLetterColour AbTrackColor(int32_t track) {
    if (track == 1) return {80, 170, 255};
    return {240, 170, 60};
}
