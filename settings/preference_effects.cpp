/*
 * Holds the single effects record, empty until set and lent out by reference.
 */
#include "platform/main_thread.h"
#include "settings/preference_effects.h"

#include <utility>

namespace {

PreferenceEffects& Installed() {
    static PreferenceEffects effects;
    DOVRANE_MAIN_THREAD_STATIC(effects);
    return effects;
}

}  // namespace

// Replaces the whole record, so an earlier callback is not merged in.
void SetPreferenceEffects(PreferenceEffects effects) { Installed() = std::move(effects); }

const PreferenceEffects& CurrentPreferenceEffects() { return Installed(); }
