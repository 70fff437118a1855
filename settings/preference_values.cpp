/*
 * Keeps one process-wide first-start record, which reads as the defaults until it is replaced, and
 * maps dictation language codes to menu positions and back.
 */
#include "platform/main_thread.h"
#include "settings/preference_values.h"

#include <algorithm>
#include <utility>

namespace {

PreferenceValues& FirstStart() {
    static PreferenceValues values;
    DOVRANE_MAIN_THREAD_STATIC(values);
    return values;
}

}  // namespace

// The menu order is 0, 2, 1, 3, 4, so code 1 (fr) gives position 2. Position 0 answers both for
// code 0 and for an unlisted code.
int32_t DictationLanguagePosition(int32_t language) {
    const auto found = std::find(kDictationMenuLanguages.begin(), kDictationMenuLanguages.end(), language);
    return found == kDictationMenuLanguages.end() ? 0 : int32_t(found - kDictationMenuLanguages.begin());
}

int32_t DictationLanguageAtPosition(int32_t position) {
    return position >= 0 && position < int32_t(kDictationMenuLanguages.size()) ? kDictationMenuLanguages[position] : 0;
}

const PreferenceValues& FirstStartPreferenceValues() { return FirstStart(); }

void KeepFirstStartPreferenceValues(PreferenceValues values) { FirstStart() = std::move(values); }
