#pragma once
// The paint tools' settings kept in the settings file: taken from it once,
// saved half a second after the last change, and in a single-shot child
// written to the user's own file as well.
#include <cstdint>

// The paint tools as the settings file left them, taken once: in a
// single-shot child from the user's own file first.
void TakeSavedPaintTools(int32_t tool);
// Saves the paint tools now.
void SavePaintTools(int32_t frame);
// Half a second after the last change, and never while a button is held.
void KeepPaintToolsSaved(int32_t frame);
