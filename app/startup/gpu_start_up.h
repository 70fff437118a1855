#pragma once
// What the start-up reads of the graphics driver once the main window's
// context is current, and what it sets from it: BPTC textures, the driver's
// identity, whether the card shares the system RAM, and the safe texture
// upload mode for Intel graphics.
#include <string>

struct GlDriverTexts {
    std::string version;
    std::string extensions;  // space-separated
    std::string vendor;      // empty when the driver gives none
    std::string renderer;
};

// The texts of the current context (empty where a query is missing).
GlDriverTexts ReadGlDriverTexts();

// Sets BPTC available (logging when it is not), and, when the vendor text
// exists, logs the vendor and renderer, stores them as the device identity,
// notes whether the card shares the system RAM and turns on the safe upload
// mode for Intel graphics.
void ApplyGlDriverTexts(const GlDriverTexts& texts);
