/*
 * Joins the notes to three places: the media panel's tab, its row menu and the timeline's band.
 * Each gets its access to the player through one bundle of the loop's records.
 */
#include "app/loop/wiring/review_notes_wiring.h"

#include "app/loop/player_loop/player_loop.h"
#include "app/media_panel/player_media_panel.h"
#include "app/notes/review_notes_tab.h"
#include "playback/playlist_rows/playlist_access.h"
#include "review/notes/clip_notes_deletion.h"

ReviewNotesPlayer ReviewNotesPlayerOf(PlayerLoop& loop) {
    return ReviewNotesPlayer{loop.state,
                             loop.facts,
                             loop.session,
                             loop.media,
                             loop.owner.outlets,
                             loop.owner.ipc,
                             loop.dispatch,
                             RowLoader(loop, false),
                             loop.media_panel.window.row_hooks};
}

void ConnectReviewNotes(PlayerLoop& loop) {
    // The bundle is built again at each draw, whereas the passage band below gets one built at
    // start-up.
    loop.media_panel.window.hooks.draw_review_notes_tab = [&loop] { DrawReviewNotesTab(ReviewNotesPlayerOf(loop)); };
    // Captures nothing, since the playlist and the pending request come from global accessors.
    loop.media_panel.window.menu_hooks.delete_notes = [](int32_t row) {
        RequestDeleteNotesOfRow(Playlist(), row, TheDeleteNotesRequest());
    };
    ConnectNotePassageBand(ReviewNotesPlayerOf(loop));
}
