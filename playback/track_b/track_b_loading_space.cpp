/*
 * Chooses an input colour space from a file's extension and the preferences, passes it to the
 * track's grade through a hook, then resets what is remembered about B's space.
 */
#include "playback/track_b/track_b_loading_space.h"

#include <cstdint>

#include "colour/track_input_space_choice.h"
#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "playback/track_b/track_b_loading_state.h"
#include "settings/preference_store.h"

void SetTrackClipInputSpace(int track, const std::string& path) {
    const PreferenceValues& preferences = Preferences();
    const int32_t space =
        PickByLinearExtension(path, preferences.default_space_scene_linear, preferences.default_space_display);
    // A negative preference leaves the grade as it is.
    if (space >= 0 && (track == 0 || track == 1)) {
        const TrackBLoadingHooks hooks = CurrentTrackBLoadingHooks();
        if (hooks.set_grade_input_space) hooks.set_grade_input_space(track, space);
    }
    // The steps below run for B even when no space was sent to the grade.
    if (track != 1) return;
    TrackBLoading().space_set.store(true);
    TrackBInputSpaceKeep& keep = TrackBInputSpace();
    keep.path = path;
    keep.choice = InputSpaceChoice();
    keep.hand_set = false;
}
