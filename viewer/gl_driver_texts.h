#pragma once
// The graphics driver's identity and extension texts of the current context,
// read by the start-up and by the system information alike.
#include <string>

struct GlDriverTexts {
    std::string version;
    std::string extensions;  // space-separated
    std::string vendor;      // empty when the driver gives none
    std::string renderer;
};

// The texts of the current context (empty where a query is missing).
GlDriverTexts ReadGlDriverTexts();
