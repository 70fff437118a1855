#pragma once
// What the start-up reads of the graphics driver once the main window's
// context is current, and what it sets from it: BPTC textures, the driver's
// identity, whether the card shares the system RAM, and the safe texture
// upload mode for Intel graphics.
#include "viewer/gl_driver_texts.h"

// Sets BPTC available (logging when it is not), and, when the vendor text
// exists, logs the vendor and renderer, stores them as the device identity,
// notes whether the card shares the system RAM and turns on the safe upload
// mode for Intel graphics.
void ApplyGlDriverTexts(const GlDriverTexts& texts);
