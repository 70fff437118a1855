/*
 * Turns a keyboard reading into changes of the player: the commands run first, what they hand back
 * as asks is carried out next, and a grade edit is then mirrored to track B. For a one-frame clip
 * a frame step can become a row load, with -1 standing for no row.
 */
#include "app/loop/wiring/input_wiring.h"

#include <GLFW/glfw3.h>

#include "app/input/keyboard_commands.h"
#include "app/colour_panel/grade_mirror_step.h"
#include "colour/grade_mirror.h"
#include "viewer/viewer_draw_state.h"
#include "automation/automation_event_sender.h"
#include "app/compare/track_b_version_step.h"
#include "app/input/key_taps.h"
#include "app/input/keys_after_press.h"
#include "app/loop/player_loop/player_loop.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "media/decode/tracks/track_movie_state.h"
#include "playlist/playlist_manager.h"

namespace {

// A frame step on a single picture moves to the neighbouring row (wrapping),
// except while comparing: track A keeps its pair. -1 where it steps the frame.
int32_t NeighbourPictureRow(const PlayerLoop& loop, int32_t direction) {
    // Only a single picture on track A gets past this; a 24-frame sequence gives -1 and steps its
    // frames.
    if (loop.state.ab_compare_on || TrackMovies().movie_a.load() || loop.facts.frame_count_a != 1) return -1;
    const int32_t row = NeighbourPlaylistIndex(direction, true);
    // A wrap that lands on the current row also gives -1, so the row on screen is not loaded
    // again.
    return row < 0 || row == CurrentRowIndex() ? -1 : row;
}

}  // namespace

PictureStepRows PictureStepRowsOf(const PlayerLoop& loop) {
    return {NeighbourPictureRow(loop, -1), NeighbourPictureRow(loop, 1)};
}

void ApplyKeyboardAsks(PlayerLoop& loop, const KeyboardAsks& asks) {
    if (asks.pick_track_b_file) AskVersionBFile();
    for (const int32_t direction : asks.version_b_steps) {
        // Without a RAM cache no step can run, so the remaining ones are dropped as well.
        if (!loop.owner.ram_cache) break;
        const TrackBVersionStep step =
            StepTrackB(loop.state, *loop.owner.ram_cache, direction, AutomationEventSender(&loop.owner.ipc));
        if (!step.ok) WriteInfoLog((direction < 0 ? "[A/B] previous version: " : "[A/B] next version: ") + step.reason);
    }
    // Row 0 is a real ask; a negative row means none.
    if (asks.load_row >= 0) LoadPlaylistItem(loop, asks.load_row, false);
    // This only raises the window's close flag; the window itself stays until it is destroyed
    // elsewhere.
    if (asks.quit) glfwSetWindowShouldClose(loop.window, GLFW_TRUE);
}

void ConnectKeyboardCommands(PlayerLoop& loop) {
    WatchKeyTaps(loop.window);
    HoldKeysAfterButtonChanges(loop.window);  // first in line: the taps see keys only after the click before them
}

void RunKeyboardCommandsOnBothTracks(PlayerLoop& loop, const KeyboardReading& keys) {
    // The grade is recorded before the keys run; taken later, it would already hold their edit and
    // the mirror step would find no change.
    SnapshotTrackAGrade(loop.grade_mirror, MainViewerDrawState().grade_a);
    ApplyKeyboardAsks(loop, RunKeyboardCommands(loop.state, loop.keys, keys, loop.facts.frame_count_a));
    MirrorGradeEditToTrackB(loop.state, loop.facts, loop.session, loop.grade_mirror);
}
