/*
 * Passes dictation the playlist's current row and the frame on screen, and hooks its settings into
 * the shared preference effects.
 */
#include "app/notes/dictation_step.h"

#include "app/shared_state/displayed_frames_state.h"
#include "dictation/dictation_control.h"
#include "dictation/dictation_strip.h"
#include "playback/playlist_rows/playlist_access.h"
#include "settings/preference_effects.h"

void InstallDictationPreferenceEffect() {
    // Starts from the effects already set, so installing this one keeps the others.
    PreferenceEffects effects = CurrentPreferenceEffects();
    effects.apply_dictation = ApplyDictationSettings;
    SetPreferenceEffects(std::move(effects));
}

void DrawDictationStripOfRow(int32_t row, float x, float y, float width, float scale) {
    DrawDictationStrip(row, x, y, width, scale, row == CurrentRowIndex());
}

void RunDictationStep(const DisplayedFramesState& shown) {
    const bool on_screen = shown.choice.picture_a != nullptr;
    // Still runs without a picture A, with frame -1 in place of a stale number.
    DictationTick(CurrentRowIndex(), on_screen ? shown.choice.frame_a : -1);
}
