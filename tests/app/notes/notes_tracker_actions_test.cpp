/*
 * Sends a publish and a window request through one call, then reads the shared status text and
 * panel state it leaves.
 */
#include <gtest/gtest.h>

#include "app/notes/notes_tracker_actions.h"
#include "tracker/ui/tracker_window.h"

namespace {

// The player's own tracker controller, with no site connected.
TEST(PlayerNotesTrackerActions, PublishingWithoutASiteIsRefusedAndTheWindowOpens) {
    NotesTrackerActions actions;
    actions.publish = true;
    actions.open_tracker_window = true;
    TheTrackerPanelState().open = false;
    ApplyPlayerNotesTrackerActions(actions);
    // rfind from position 0 matches only a prefix, so words may follow the code.
    EXPECT_EQ(NotesTrackerStatusText().rfind("not_connected", 0), 0u) << NotesTrackerStatusText();
    EXPECT_TRUE(TheTrackerPanelState().open);
    EXPECT_TRUE(TheTrackerPanelState().focus_request);
}

}  // namespace
