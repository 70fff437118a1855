#pragma once
// Dictation's places in the player: the settings' apply effect, the strip
// under each card of the Review Notes tab and the step after the frame is presented.
#include <cstdint>
#include <functional>

struct DisplayedFramesState;

void InstallDictationPreferenceEffect();
// Draws the strip of `row` at (x, y), `width` wide (the notes view's hook).
void DrawDictationStripOfRow(int32_t row, float x, float y, float width, float scale);
void RunDictationStep(const DisplayedFramesState& shown);
