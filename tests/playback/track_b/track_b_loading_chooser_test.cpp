/*
 * Runs Version B's file and folder choosers against a fake zenity and follows a choice from the
 * dialog to track B. AskVersionBFile and AskVersionBFolder start a chooser on its own thread,
 * which leaves one choice behind. TakeVersionBChoice hands that choice over raw, while
 * ServeVersionBChoice acts on it: it loads the pick, or turns compare off after a cancel. Both
 * choosers share one claim, so a second cannot open until the first has closed. Claim, choice and
 * console lines outlive a test, so the fixture clears them around each one.
 */
#include "playback/track_b/track_b_loading_chooser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "foundation/console_store.h"
#include "foundation/debug_log.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/track_b/track_b_routes.h"
#include "media/decode/tracks/track_movie_state.h"
#include "tests/platform/fake_program.h"
#include "tests/platform/fake_zenity.h"
#include "tests/playback/track_b/track_b_loading_fixture.h"

namespace trackbtest {
namespace {

using testsupport::FakeZenity;

class VersionBChooserTest : public TrackBLoadingTest {
protected:
    void SetUp() override {
        TrackBLoadingTest::SetUp();
        // The base class has already thrown away a leftover choice and wake word. Emptying the
        // console store as well lets VersionBLines see this test's lines only.
        detail::ResetDebugLogForTest();
        (void)ConsoleStore().TakeWaiting();
        // Gives back a claim that is still held, since the next Ask would be refused because of
        // it.
        EndVersionBChooser();
    }

    void TearDown() override {
        // The chooser thread has to finish before the base class resets track B, or its late
        // choice would be left for the next test.
        WaitUntilClosed();
        EndVersionBChooser();
        TrackBLoadingTest::TearDown();
    }

    // The answer of the chooser thread, waited for up to ten seconds.
    static std::optional<VersionBChoice> AwaitChoice() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            // The choice is looked for before the clock, so one that arrives during the last sleep
            // is still returned. Past the deadline the caller gets an empty optional.
            std::optional<VersionBChoice> choice = TakeVersionBChoice();
            if (choice || std::chrono::steady_clock::now() > deadline) return choice;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    static bool WaitUntilClosed() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (IsVersionBChooserOpen() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asks once more instead of reporting the timeout, so a chooser that closes at the last
        // moment counts as closed.
        return !IsVersionBChooserOpen();
    }

    static std::vector<std::string> VersionBLines() {
        std::vector<std::string> lines;
        // Taking empties the store: a second call gives only lines written since, and lines
        // without the prefix are dropped for good.
        for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) {
            if (line.text.rfind("[VersionB]", 0) == 0) lines.push_back(line.text);
        }
        return lines;
    }

    // Set while the test object is built, ahead of SetUp, so the chooser finds an X display and no
    // Wayland one whatever the machine has.
    testsupport::ScopedEnv display_{"DISPLAY", ":77"};
    testsupport::ScopedEnv wayland_{"WAYLAND_DISPLAY", std::nullopt};
};

TEST_F(VersionBChooserTest, TheFileChooserHandsTheChosenFileToTheMainThread) {
    const std::string movie = Make("versions/sh010_v003.mov");
    // The fake's answer ends in a newline, which must not become part of the chosen path.
    FakeZenity zenity(movie + "\n", 0);

    AskVersionBFile();
    const std::optional<VersionBChoice> choice = AwaitChoice();
    ASSERT_TRUE(choice.has_value());
    EXPECT_FALSE(choice->from_folder_chooser);
    EXPECT_EQ(choice->files, std::vector<std::string>{movie});
    EXPECT_TRUE(WaitUntilClosed());
    // SetUp emptied the wake word, so bit 0x40 was set during this test.
    EXPECT_EQ(TakeMainLoopWakeWord() & 0x40u, 0x40u);

    // The fake prints one argument a line, so the newline separator reads as "--separator=" and "".
    const std::vector<std::string> arguments = zenity.Arguments();
    // Five arguments thus read as six lines: the separator fills 2 and 3, which puts the two
    // filters at 4 and 5.
    ASSERT_EQ(arguments.size(), 6u);
    EXPECT_EQ(arguments[1], "--title=Select Version B");
    // Each extension in either letter case.
    EXPECT_EQ(arguments[4],
              "--file-filter=Media Files | "
              "*.[eE][xX][rR] *.[dD][pP][xX] *.[pP][nN][gG] *.[jJ][pP][gG] *.[jJ][pP][eE][gG] *.[tT][iI][fF] "
              "*.[tT][iI][fF][fF] *.[mM][oO][vV] *.[mM][pP]4 *.[mM]4[vV] *.3[gG][pP] *.[mM][kK][vV] "
              "*.[wW][eE][bB][mM] *.[aA][vV][iI] *.[mM][xX][fF] *.[kK][vV][bB][xX] *.[mM][pP][gG] "
              "*.[mM][pP][eE][gG] *.[tT][sS] *.[wW][mM][vV] *.[fF][lL][vV] *.[vV][oO][bB] *.[oO][gG][vV] "
              "*.[rR]3[dD] *.[bB][rR][aA][wW] *.[aA][rR][iI] *.[sS][wW][fF]");
    EXPECT_EQ(arguments[5], "--file-filter=All Files | *");
}

TEST_F(VersionBChooserTest, TheMainLoopPutsTheChosenFolderOnB) {
    const std::vector<std::string> frames = MakeSequence("folder/plate", 1, 4, "exr");
    FakeZenity zenity((media_ / "folder").string() + "\n", 0);

    AskVersionBFolder();
    ASSERT_TRUE(WaitUntilClosed());
    // There is no polling here, so the choice has to be in place by the time the chooser reads as
    // closed.
    const std::optional<TrackBChoiceOutcome> outcome = ServeVersionBChoice(cache_, compare_);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->loaded);
    EXPECT_EQ(*TrackClipFiles(1).Get(), frames);
    EXPECT_TRUE(compare_.ab_mode);
    EXPECT_EQ(zenity.Arguments()[1], "--title=Select Version B Folder");
    // Serving takes the choice away, so it cannot be loaded a second time.
    EXPECT_FALSE(ServeVersionBChoice(cache_, compare_).has_value());
}

TEST_F(VersionBChooserTest, AFolderWithoutMediaRaisesTheNoticeAndLeavesCompareAlone) {
    Make("empty/readme.txt", "hello");
    FakeZenity zenity((media_ / "empty").string() + "\n", 0);
    compare_.ab_mode = true;
    AskVersionBFolder();
    ASSERT_TRUE(WaitUntilClosed());
    const std::optional<TrackBChoiceOutcome> outcome = ServeVersionBChoice(cache_, compare_);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->loaded);
    // A folder was picked, so this is no cancel, and compare keeps the state it had.
    EXPECT_TRUE(compare_.ab_mode);
    EXPECT_TRUE(TakeNoMediaFoundNotice());
    EXPECT_FALSE(TakeNoMediaFoundNotice()) << "once per raise";
}

TEST_F(VersionBChooserTest, ACancelledChooserTurnsCompareOffAndKeepsB) {
    // Exit status 1 with no output is how zenity reports Cancel.
    FakeZenity zenity("", 1);
    compare_.ab_mode = true;
    AskVersionBFile();
    ASSERT_TRUE(WaitUntilClosed());
    std::optional<TrackBChoiceOutcome> outcome = ServeVersionBChoice(cache_, compare_);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->loaded);
    EXPECT_TRUE(outcome->message.empty());
    EXPECT_FALSE(compare_.ab_mode);

    // The load turns compare on again, so the second cancel has something to turn off while B
    // holds a movie.
    ASSERT_TRUE(Load(Make("b.mov")));
    AskVersionBFile();
    ASSERT_TRUE(WaitUntilClosed());
    outcome = ServeVersionBChoice(cache_, compare_);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(compare_.ab_mode);
    EXPECT_TRUE(TrackBHasSource());
    EXPECT_TRUE(VersionBLines().empty());
}

TEST_F(VersionBChooserTest, AFailingChooserIsLoggedAndTakenAsCancelled) {
    // No zenity is put in this folder, so starting the dialog fails. An empty choice must still
    // arrive, as the main loop learns of the end of a chooser by it.
    testsupport::FakeProgramFolder no_zenity;
    AskVersionBFile();
    const std::optional<VersionBChoice> choice = AwaitChoice();
    ASSERT_TRUE(choice.has_value());
    EXPECT_TRUE(choice->files.empty());
    EXPECT_TRUE(WaitUntilClosed());

    const std::vector<std::string> lines = VersionBLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[VersionB] the file chooser failed: No dialog program: zenity was not found on PATH", 0),
              0u)
        << lines[0];
}

TEST_F(VersionBChooserTest, OneChooserAtATimeAcrossFileAndFolder) {
    // The held dialog stays open until Release, so the claim is surely taken while the three
    // attempts below are refused.
    FakeZenity zenity((media_ / "x.mov").string() + "\n", 0, "", /*hold=*/true);
    AskVersionBFile();
    ASSERT_TRUE(zenity.WaitUntilStarted());

    AskVersionBFile();
    AskVersionBFolder();
    // A bare claim is refused and logged just like the two Ask calls, under the name passed in.
    EXPECT_FALSE(TryClaimVersionBChooser("Load Version B"));
    EXPECT_EQ(VersionBLines(), (std::vector<std::string>{
                                   "[VersionB] Load Version B: a chooser is already open",
                                   "[VersionB] Load Version B Folder: a chooser is already open",
                                   "[VersionB] Load Version B: a chooser is already open",
                               }));

    zenity.Release();
    const std::optional<VersionBChoice> choice = AwaitChoice();
    ASSERT_TRUE(choice.has_value());
    EXPECT_FALSE(choice->from_folder_chooser);
    ASSERT_TRUE(WaitUntilClosed());
    EXPECT_TRUE(TryClaimVersionBChooser("Load Version B"));
    // A bare claim opens no dialog whose end could give it back, so the test does that itself.
    EndVersionBChooser();
}

}  // namespace
}  // namespace trackbtest
