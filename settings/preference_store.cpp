#include "settings/preference_store.h"

LivePreferences& Preferences() {
    static LivePreferences preferences;
    return preferences;
}
