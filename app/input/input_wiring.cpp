#include "app/input/input_wiring.h"

#include "automation/automation_event_sender.h"
#include "app/compare/track_b_version_step.h"
#include "app/input/key_taps.h"
#include "app/input/keys_after_press.h"
#include "app/loop/player_loop.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "media/decode/track_movie_state.h"
#include "playback/playlist_access.h"
#include "playback/track_b_loading_chooser.h"
#include "playlist/playlist_manager.h"

namespace {

// A frame step on a single picture moves to the neighbouring row (wrapping),
// except while comparing: track A keeps its pair. True when it moved.
bool StepToNeighbourPictureClip(PlayerLoop& loop, int32_t direction) {
    if (loop.state.ab_compare_on || TrackMovies().movie_a.load() || loop.facts.frame_count_a != 1) return false;
    const int32_t row = NeighbourPlaylistIndex(direction, true);
    if (row < 0 || row == CurrentRowIndex()) return false;
    LoadPlaylistItem(loop, row, false);
    return true;
}

}  // namespace

void ConnectKeyboardCommands(PlayerLoop& loop) {
    KeyboardCommandHooks& hooks = loop.key_hooks;
    hooks.toolbar = &loop.toolbar_hooks;
    hooks.track_b_empty = [&loop] { return loop.facts.key_path_b.empty(); };
    hooks.ask_version_b_file = AskVersionBFile;
    hooks.step_version_b = [&loop](int32_t direction) {
        if (!loop.owner.ram_cache) return;
        const TrackBVersionStep step =
            StepTrackB(loop.state, *loop.owner.ram_cache, direction, AutomationEventSender(&loop.owner.ipc));
        if (!step.ok) WriteDebugLog((direction < 0 ? "[A/B] previous version: " : "[A/B] next version: ") + step.reason);
    };
    hooks.step_to_neighbour_picture_clip = [&loop](int32_t direction) {
        return StepToNeighbourPictureClip(loop, direction);
    };
    WatchKeyTaps(loop.window);
    HoldKeysAfterPresses(loop.window);  // first in line: the taps see keys only after the press before them
}
