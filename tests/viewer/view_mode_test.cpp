/*
 * Checks the rules that decide which view modes can be shown and the switching built on them. The
 * first tests pass availability in by hand and look at names, refusals and menu rows without a
 * fixture. The fixture tests set the playlist and the level, ask for a mode, and then read the
 * mode, the log, the events or the loop settings. LogLines empties the log as it reads, so calling
 * it between steps limits the next check to what came after; events_ grows until a test clears it.
 */
#include <gtest/gtest.h>

#include "foundation/toasts.h"
#include "view_mode_fixture.h"

namespace {

using viewtest::ViewModeTest;

// The edit entry of offered and essential are set as opposites here; the other offered entries
// keep their defaults, and tests that need another mix change the result.
ViewAvailability Availability(int32_t rows, bool shot, bool complete) {
    ViewAvailability availability;
    availability.row_count = rows;
    availability.shot_on_screen = shot;
    availability.offered[kViewEdit] = complete;
    availability.essential = !complete;
    return availability;
}

TEST(ViewModeNamesTest, NamesLabelsAndTheListForAutomation) {
    EXPECT_STREQ(ViewLayoutName(kViewContactSheet), "contact-sheet");
    EXPECT_STREQ(ViewLayoutName(kViewSteps), "steps");
    // A number outside the modes, above or below, reads as the picture.
    EXPECT_STREQ(ViewLayoutName(9), "picture");
    EXPECT_STREQ(ViewLayoutName(-1), "picture");
    EXPECT_STREQ(ViewModeLabel(kViewSteps), "Steps (beta)");
    EXPECT_EQ(ViewLayoutNamesList(), "picture, contact-sheet, edit, steps");
}

TEST(ViewModeNamesTest, LayoutNamesAreReadExactlyWithMessagesThatListTheNames) {
    const std::string list = "; expected one of: picture, contact-sheet, edit, steps";
    struct Case {
        std::string name;
        bool read;
        int32_t mode;
        std::string message;
    };
    // Matching is exact, so a capital or a leading space is refused. A name of 32 characters is
    // still looked up and quoted back; one of 33 is refused for its length, without the text.
    const Case cases[] = {
        {"steps", true, kViewSteps, ""},
        {"contact-sheet", true, kViewContactSheet, ""},
        {"", false, 0, "layout is empty" + list},
        {"Picture", false, 0, "unknown layout \"Picture\"" + list},
        {" edit", false, 0, "unknown layout \" edit\"" + list},
        {std::string(32, 'x'), false, 0, "unknown layout \"" + std::string(32, 'x') + "\"" + list},
        {std::string(33, 'x'), false, 0, "layout is too long (33 characters, at most 32)"},
    };
    for (const Case& c : cases) {
        int32_t mode = -7;
        std::string message;
        EXPECT_EQ(ParseViewLayoutName(c.name, mode, message), c.read) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(mode, c.read ? c.mode : -7) << "a refusal leaves the mode alone: " << c.name;
    }
}

TEST(ViewModeRulesTest, RefusalsNameTheirReason) {
    struct Case {
        int32_t mode;
        ViewAvailability availability;
        const char* reason;
    };
    // An empty playlist is reported ahead of the missing shot. The contact sheet opens even with
    // no rows, and steps does not depend on the level.
    const Case cases[] = {
        {kViewPicture, Availability(0, false, false), ""},
        {kViewContactSheet, Availability(0, false, true), ""},
        {kViewEdit, Availability(3, true, true), ""},
        {kViewEdit, Availability(0, false, true), "the playlist is empty"},
        {kViewEdit, Availability(3, true, false), "a Complete layout: not in Essential"},
        {kViewSteps, Availability(0, false, true), "the playlist is empty"},  // not "no shot on screen"
        {kViewSteps, Availability(3, false, true), "no shot on screen"},
        {kViewSteps, Availability(3, true, false), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewModeRefusal(c.mode, c.availability), c.reason) << ViewLayoutName(c.mode);
    }
    ViewAvailability steps_not_offered = Availability(3, true, true);
    steps_not_offered.offered[kViewSteps] = false;
    EXPECT_EQ(ViewModeRefusal(kViewSteps, steps_not_offered), "not in this version of the player");
    // Edit not offered gets this text in Complete; with essential set it gets the one about the
    // Complete layout, as in the table above.
    ViewAvailability edit_hidden_complete = Availability(3, true, true);
    edit_hidden_complete.offered[kViewEdit] = false;
    EXPECT_EQ(ViewModeRefusal(kViewEdit, edit_hidden_complete), "not in this version of the player");
}

TEST(ViewModeRulesTest, MenuEntriesLeaveOutModesNotOffered) {
    // Edit is the current mode on an empty playlist, which would refuse it if asked for from
    // another mode; steps is refused for that reason.
    const ViewModeEntries complete = ViewModeEntriesFor(kViewEdit, Availability(0, false, true));
    ASSERT_EQ(complete.count, 4);
    EXPECT_EQ(complete.rows[2].mode, kViewEdit);
    EXPECT_TRUE(complete.rows[2].current);
    EXPECT_EQ(complete.rows[2].reason, "");  // the current mode is never refused
    EXPECT_TRUE(complete.rows[2].separator_before);
    EXPECT_EQ(complete.rows[3].reason, "the playlist is empty");
    EXPECT_FALSE(complete.rows[3].separator_before);
    EXPECT_EQ(complete.rows[1].label, "Contact Sheet");

    const ViewModeEntries essential = ViewModeEntriesFor(kViewPicture, Availability(2, false, false));
    ASSERT_EQ(essential.count, 3);  // no edit row
    EXPECT_EQ(essential.rows[2].mode, kViewSteps);
    // The separator belongs to the group, not to edit: with the edit row left out it moves to
    // steps.
    EXPECT_TRUE(essential.rows[2].separator_before);
    EXPECT_EQ(essential.rows[2].reason, "no shot on screen");
}

TEST_F(ViewModeTest, AvailabilityComesFromThePlaylistAndTheLevel) {
    // Row 3 is the last of four, so a shot is on screen; row 4, set below, is one past the end and
    // counts as none.
    Playlist(4, 3);
    EXPECT_EQ(CurrentViewAvailability(), Availability(4, true, true));
    Playlist(4, 4);
    StoreInterfaceLevel(kInterfaceEssential);
    EXPECT_EQ(CurrentViewAvailability(), Availability(4, false, false));
}

TEST_F(ViewModeTest, ARefusedRequestLogsAndChangesNothing) {
    EXPECT_EQ(RequestViewSwitch(kViewSteps, false), "the playlist is empty");
    EXPECT_EQ(ViewMode(), kViewPicture);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[View] steps refused: the playlist is empty"}));
    EXPECT_TRUE(events_.empty());

    StoreInterfaceLevel(kInterfaceEssential);
    Playlist(2, 0);
    EXPECT_EQ(RequestViewSwitch(kViewEdit, true), "a Complete layout: not in Essential");
    EXPECT_EQ(ViewMode(), kViewPicture);
}

TEST_F(ViewModeTest, AnAcceptedRequestSwitchesLogsSendsTheEventAndWakesTheLoop) {
    Playlist(2, 0);
    EXPECT_EQ(RequestViewSwitch(kViewContactSheet, false), "");
    EXPECT_EQ(ViewMode(), kViewContactSheet);
    EXPECT_TRUE(ContactSheetLayoutOn());
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[View] picture -> contact-sheet"}));
    EXPECT_EQ(events_, (std::vector<std::string>{R"({"event":"view-changed","layout":"contact-sheet"})"}));
    EXPECT_EQ(TakeMainLoopWakeWord(), 0x40u);

    EXPECT_EQ(RequestViewSwitch(kViewSteps, false), "");
    EXPECT_FALSE(ContactSheetLayoutOn());
    // Without toggle, asking for the mode shown does nothing.
    EXPECT_EQ(RequestViewSwitch(kViewSteps, false), "");
    EXPECT_EQ(ViewMode(), kViewSteps);
    // Two events for three requests: the repeated one sends none.
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(ViewModeTest, ToggleGoesBackToThePictureAndThePictureStays) {
    Playlist(2, 0);
    // NotifyViewRefused asks with toggle behaviour: the first call enters edit, the second finds
    // it shown and goes back to the picture. It raises a toast when the mode is refused.
    NotifyViewRefused(kViewEdit);
    EXPECT_EQ(ViewMode(), kViewEdit);
    NotifyViewRefused(kViewEdit);
    EXPECT_EQ(ViewMode(), kViewPicture);
    LogLines();
    NotifyViewRefused(kViewPicture);
    EXPECT_EQ(ViewMode(), kViewPicture);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(ViewModeTest, TheEditViewLoopsThePlaylistAndRestoresWhatTheUserLeftAlone) {
    Playlist(3, 0);
    PlaybackLoopSettings() = {kLoopSingleVideo, true, false};
    ASSERT_EQ(RequestViewSwitch(kViewEdit, false), "");
    // Edit sets playlist looping and continuous playback, the third value, and the earlier
    // settings are kept for the way out.
    EXPECT_EQ(PlaybackLoopSettings(), (LoopSettings{kLoopPlaylist, true, true}));
    ASSERT_EQ(RequestViewSwitch(kViewPicture, false), "");
    EXPECT_EQ(PlaybackLoopSettings(), (LoopSettings{kLoopSingleVideo, true, false}));

    // Changed inside the edit view: the user's choice stays.
    PlaybackLoopSettings() = {kLoopOff, false, false};
    ASSERT_EQ(RequestViewSwitch(kViewEdit, false), "");
    PlaybackLoopSettings().loop_mode = kLoopSingleVideo;
    PlaybackLoopSettings().continuous_playback = false;
    // The loop mode no longer is what edit set, so the earlier kLoopOff is not put back, and the
    // second value stays true with it. Leaving for steps ends edit's hold on the settings just as
    // leaving for the picture does.
    ASSERT_EQ(RequestViewSwitch(kViewSteps, false), "");
    EXPECT_EQ(PlaybackLoopSettings(), (LoopSettings{kLoopSingleVideo, true, false}));

    // Off before, untouched inside: off again, "Loop Playback" follows.
    PlaybackLoopSettings() = {kLoopOff, false, false};
    ASSERT_EQ(RequestViewSwitch(kViewEdit, false), "");
    ASSERT_EQ(RequestViewSwitch(kViewPicture, false), "");
    EXPECT_EQ(PlaybackLoopSettings(), (LoopSettings{kLoopOff, false, false}));
}

TEST_F(ViewModeTest, ARefusalFromTheMenusIsShownAsAToast) {
    // The fixture does not clear the toasts, which tests in the same process share, so the count
    // is taken as a difference.
    const size_t before = Toasts().Entries().size();
    NotifyViewRefused(kViewSteps);
    const std::vector<ToastEntry> toasts = Toasts().Entries();
    ASSERT_EQ(toasts.size(), before + 1);
    EXPECT_EQ(toasts.back().text, "Steps (beta): the playlist is empty");
    EXPECT_EQ(ViewMode(), kViewPicture);
}

TEST_F(ViewModeTest, RemovingTheLastRowPutsTheEditViewBackOnThePictureNextFrame) {
    Playlist(1, 0);
    ASSERT_EQ(RequestViewSwitch(kViewEdit, false), "");
    LogLines();
    events_.clear();
    // Edit needs at least one row, so the next validation falls back, and it logs and reports this
    // like an ordinary switch.
    Playlist(0, -1);
    ValidateViewMode();
    EXPECT_EQ(ViewMode(), kViewPicture);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[View] edit -> picture"}));
    EXPECT_EQ(events_, (std::vector<std::string>{R"({"event":"view-changed","layout":"picture"})"}));
    // The count is not cleared above, so one is the total for the entry into edit and the
    // fall-back together.
    EXPECT_EQ(banners_, 1);
    ValidateViewMode();  // nothing more to do
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ViewModeTest, StepsWithoutAShotAndEditInEssentialFallBackButTheContactSheetStays) {
    Playlist(2, 1);
    ASSERT_EQ(RequestViewSwitch(kViewSteps, false), "");
    // Two rows remain, but with -1 no shot is current, and that alone is enough to end steps.
    SetCurrentRowIndex(-1);
    ValidateViewMode();
    EXPECT_EQ(ViewMode(), kViewPicture);

    ASSERT_EQ(RequestViewSwitch(kViewEdit, false), "");
    StoreInterfaceLevel(kInterfaceEssential);
    ValidateViewMode();
    EXPECT_EQ(ViewMode(), kViewPicture);

    // The contact sheet has no need of rows, so validation leaves it on even over an empty
    // playlist.
    Playlist(0, -1);
    ASSERT_EQ(RequestViewSwitch(kViewContactSheet, false), "");
    ValidateViewMode();
    EXPECT_EQ(ViewMode(), kViewContactSheet);
}

TEST_F(ViewModeTest, TheContactSheetLayoutSwitchKeepsTheModeInStep) {
    // The view mode changes along with the layout, and its line is logged ahead of the layout's
    // own.
    SetContactSheetLayout(true);
    EXPECT_EQ(ViewMode(), kViewContactSheet);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[View] picture -> contact-sheet",
                                                    "[ContactSheet] layout view on: the contact sheet in the viewer"}));
    SetContactSheetLayout(true);  // unchanged: nothing
    EXPECT_TRUE(LogLines().empty());
    SetContactSheetLayout(false);
    EXPECT_EQ(ViewMode(), kViewPicture);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[View] contact-sheet -> picture",
                                                    "[ContactSheet] layout view off: the picture"}));
}

TEST_F(ViewModeTest, ShortcutLabelsOnlyForModesWithACommand) {
    EXPECT_EQ(ViewModeShortcutLabel(kViewPicture), "");
    EXPECT_EQ(ViewModeShortcutLabel(kViewSteps), "");
    // Edit has a command without a key here, hence a label; an empty string means there is no
    // command at all.
    EXPECT_EQ(ViewModeShortcutLabel(kViewEdit), "Unbound");
}

}  // namespace
