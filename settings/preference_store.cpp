/*
 * Holds the one preference record, built on the first call and shared by all callers.
 */
#include "settings/preference_store.h"

PreferenceValues& Preferences() {
    static PreferenceValues preferences;
    return preferences;
}
