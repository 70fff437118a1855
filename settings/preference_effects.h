#pragma once
// What some preferences do beyond holding a value: load a picture, show a
// panel, start an engine. Those belong to layers above the settings, so their
// owners fill this record in at start, before the settings are loaded. A member
// left empty does nothing, which is what tests and tools without an interface get.
#include <cstdint>
#include <functional>
#include <string>

struct OcioConfigChoice;

// The panels (and the bar) that a pinned preference shows at load.
enum class PinnedPanel { Left, Right, TopBar };

struct PreferenceEffects {
    // A panel was saved pinned: show it at once, fully slid in.
    std::function<void(PinnedPanel panel)> show_pinned_panel;
    // The settings name an OpenColorIO configuration: have the loader thread read it.
    std::function<void(const OcioConfigChoice& choice)> request_ocio_config;
    // Dictation was switched on or off, or its language changed (language code).
    std::function<void(bool enabled, int32_t language)> apply_dictation;
};

void SetPreferenceEffects(PreferenceEffects effects);
const PreferenceEffects& CurrentPreferenceEffects();
