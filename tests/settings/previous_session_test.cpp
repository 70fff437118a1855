/*
 * Follows the last session from its settings JSON to a playlist file of its own, and checks the
 * restore marker. The functions that only compute are tested first: conversion, path, label,
 * launch decision and marker text. The fixture tests then run the steps that keep state:
 * MarkLastSessionDueForLaunch decides whether the session is due, and a later
 * SetPreviousSessionAsideIfDue writes the file and lists it among the recent playlists. The recent
 * lists outlive a single test, so the fixture resets them around each one.
 */
#include "settings/previous_session.h"

#include <filesystem>
#include <string>

#include "settings/previous_session_marker.h"
#include "settings/previous_session_set_aside.h"
#include "settings/recent_lists.h"
#include "tests/settings/settings_fixture.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ReadWholeFile;

TEST(LastSessionAsPlaylistJson, CopiesOnlyWhatAPlaylistHolds) {
    // Even a null session gives a complete playlist, with no rows and -1 for no current row.
    EXPECT_EQ(LastSessionAsPlaylistJson(json()), (json{{"current_idx", -1}, {"playlist", json::array()}}));
    EXPECT_EQ(LastSessionAsPlaylistJson({{"current_index", 3.0}}),
              (json{{"current_idx", -1}, {"playlist", json::array()}}));

    const json entries = json::array({json{{"path", "/m/a.mov"}}});
    // current_index is written as current_idx, while playhead and track_b have no place in a
    // playlist and are dropped. The comparison below covers the whole object, so a leftover key
    // would fail it.
    const json full = LastSessionAsPlaylistJson({{"playlist", entries},
                                                 {"current_index", 0},
                                                 {"playhead", 12},
                                                 {"clip_annotations", ""},
                                                 {"framing_guides", {{"mask", "1.85"}}},
                                                 {"track_b", {{"path", "/m/b.mov"}}}});
    EXPECT_EQ(full, (json{{"current_idx", 0},
                          {"playlist", entries},
                          {"clip_annotations", ""},
                          {"framing_guides", {{"mask", "1.85"}}}}));

    // Empty objects, empty arrays and null count as no annotations, unlike the empty text above,
    // which is copied.
    for (const json& empty : {json::object(), json::array(), json()}) {
        EXPECT_FALSE(LastSessionAsPlaylistJson({{"clip_annotations", empty}}).contains("clip_annotations"));
    }
    EXPECT_FALSE(LastSessionAsPlaylistJson({{"framing_guides", 3}}).contains("framing_guides"));
}

TEST(PreviousSessionPlaylistPath, UsesThisSystemsSeparatorAndStaysForTheProcess) {
    EXPECT_EQ(PreviousSessionPlaylistPathIn("/home/u/.config/DovraneReview"),
              "/home/u/.config/DovraneReview/previous_session.qjl");
    testsupport::TempDir first;
    std::string path;
    {
        // The variable is set only within this block. The later call runs under another folder and
        // must still return the first path, which shows that the path is held and not worked out
        // again.
        testsupport::ScopedEnv appdata("APPDATA", first.Path().string());
        path = PreviousSessionPlaylistPath();
    }
    testsupport::TempDir second;
    testsupport::ScopedEnv appdata("APPDATA", second.Path().string());
    EXPECT_EQ(PreviousSessionPlaylistPath(), path);
    EXPECT_EQ(path.find('\\'), std::string::npos);
    EXPECT_EQ(fs::path(path).filename(), "previous_session.qjl");
}

TEST(PreviousSessionLabel, NamesThePreviousSessionOrTheFile) {
    std::tm written{};
    // std::tm counts years from 1900 and months from 0, so 124 and 4 stand for May 2024 and appear
    // as 2024-05.
    written.tm_year = 2024 - 1900;
    written.tm_mon = 4;
    written.tm_mday = 7;
    written.tm_hour = 18;
    written.tm_min = 3;
    const std::string previous = "/p/DovraneReview/previous_session.qjl";
    EXPECT_EQ(PreviousSessionLabel(previous, previous, written, false), "Previous session (2024-05-07 18:03)");
    // The extra "./" still names the same file, and without a write time the label has no
    // brackets.
    EXPECT_EQ(PreviousSessionLabel("/p/DovraneReview/./previous_session.qjl", previous, std::nullopt, false),
              "Previous session");
    EXPECT_EQ(PreviousSessionLabel("/shows/day1.qjl", previous, written, false), "day1.qjl");
    // With the last argument false another letter case is another file, so the label is that
    // file's own name.
    EXPECT_EQ(PreviousSessionLabel("/P/dovranereview/Previous_Session.qjl", previous, written, false),
              "Previous_Session.qjl");
    // With true, letter case is ignored and backslashes match the slashes of the stored path.
    EXPECT_EQ(PreviousSessionLabel("\\P\\dovranereview\\Previous_Session.qjl", previous, written, true),
              "Previous session (2024-05-07 18:03)");
    EXPECT_EQ(PreviousSessionLabel("C:\\shows\\day2.qjl", previous, written, true), "day2.qjl");
}

TEST(LaunchOpensLastPlaylist, SaysWhetherTheLaunchLeavesSetsAsideOrOpensTheLastPlaylist) {
    struct Case {
        const char* what;
        bool names_files;
        bool has_last;
        std::vector<std::string> launch;
        bool ignore_case;
        int32_t expected;
    };
    const std::string last = "/p/Previous_Session.qjl";
    // The first two rows name the last playlist itself among the launch files and still leave it,
    // so the two flags outrank the paths. After that a single match is enough, even beside
    // /m/a.mov, and x/.. is resolved before comparing.
    const Case cases[] = {
        {"no launch files", false, true, {"/p/Previous_Session.qjl"}, false, kLaunchLeavesLastPlaylist},
        {"no last playlist", true, false, {"/p/Previous_Session.qjl"}, false, kLaunchLeavesLastPlaylist},
        {"other files", true, true, {"/m/a.mov"}, false, kLaunchSetsLastPlaylistAside},
        {"that very file, spelled longer",
         true,
         true,
         {"/m/a.mov", "/p/x/../Previous_Session.qjl"},
         false,
         kLaunchOpensLastPlaylist},
        {"another case is another file", true, true, {"/p/previous_session.qjl"}, false, kLaunchSetsLastPlaylistAside},
        {"unless case is ignored", true, true, {"/p/previous_session.qjl"}, true, kLaunchOpensLastPlaylist},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchOpensLastPlaylist(c.names_files, c.has_last, c.launch, last, c.ignore_case), c.expected)
            << c.what;
}

TEST(RestoreMarker, TwoLfLinesAndAStrictFirstLine) {
    // The flags stand on the first line and the path on the second, each closed by a line feed. An
    // empty path still gets its line, hence the two line feeds at the end of the next text.
    EXPECT_EQ(RestoreMarkerText(false, "/p/day1.qjl"), "restore_session=1 review_unsaved=0\n/p/day1.qjl\n");
    EXPECT_EQ(RestoreMarkerText(true, ""), "restore_session=1 review_unsaved=1\n\n");

    const RestoreMarker round = ParseRestoreMarker(RestoreMarkerText(true, "/p/day1.qjl"));
    EXPECT_TRUE(round.restore);
    EXPECT_TRUE(round.review_unsaved);
    EXPECT_EQ(round.playlist_path, "/p/day1.qjl");
    // The marker text has no field for pending, so parsing leaves it false.
    EXPECT_FALSE(round.pending);

    // The carriage returns are removed from both lines, while the blank inside the path stays.
    const RestoreMarker crlf = ParseRestoreMarker("restore_session=1 review_unsaved=1\r\n/p/a b.qjl\r\n");
    EXPECT_TRUE(crlf.restore);
    EXPECT_TRUE(crlf.review_unsaved);
    EXPECT_EQ(crlf.playlist_path, "/p/a b.qjl");

    // The second line may be missing: the session is still restored, with an empty path.
    const RestoreMarker one_line = ParseRestoreMarker("restore_session=1 review_unsaved=0");
    EXPECT_TRUE(one_line.restore);
    EXPECT_FALSE(one_line.review_unsaved);
    EXPECT_EQ(one_line.playlist_path, "");

    // The first line must match exactly: a 0 for restore, a trailing blank or a 2 for the flag
    // refuses the whole text, and the path on the second line is then not taken either.
    for (const char* refused :
         {"restore_session=0 review_unsaved=0\n/p/x.qjl\n", "restore_session=1 review_unsaved=0 \n/p/x.qjl\n",
          "restore_session=1 review_unsaved=2\n", ""}) {
        const RestoreMarker marker = ParseRestoreMarker(refused);
        EXPECT_FALSE(marker.restore) << refused;
        EXPECT_EQ(marker.playlist_path, "") << refused;
    }
}

namespace {

class PreviousSessionSetAsideTest : public SettingsFileTest {
protected:
    // The base fixture is set up first, since previous_ is built from its profile_; TearDown goes
    // in the reverse order.
    void SetUp() override {
        SettingsFileTest::SetUp();
        detail::ResetRecentListsForTest();
        previous_ = PreviousSessionPlaylistPathIn(profile_);
    }
    void TearDown() override {
        detail::ResetRecentListsForTest();
        SettingsFileTest::TearDown();
    }

    // Two clips with the second one current; the count in the log line checked below comes from
    // here.
    const json last_ = {{"playlist", json::array({json{{"path", "/m/a.mov"}}, json{{"path", "/m/b.mov"}}})},
                        {"current_index", 1}};
    std::string previous_;
};

}  // namespace

TEST_F(PreviousSessionSetAsideTest, ALaunchKeepsTheLastSessionOnceThePlaylistHasRows) {
    ASSERT_TRUE(MarkLastSessionDueForLaunch({"/m/new.mov"}, previous_));
    EXPECT_EQ(SetPreviousSessionAsideIfDue(last_, 0, ""), 0) << "no rows yet: it waits";
    EXPECT_FALSE(std::filesystem::exists(previous_));
    // A call without rows does not use up the due mark, so the next call can still do the work.
    EXPECT_TRUE(PreviousSessionDue());
    EXPECT_EQ(SetPreviousSessionAsideIfDue(last_, 1, ""), 1);
    // The file holds the converted playlist and not the raw session, so index 1 is found under
    // current_idx.
    EXPECT_EQ(json::parse(ReadWholeFile(previous_)), LastSessionAsPlaylistJson(last_));
    EXPECT_EQ(CurrentRecentLists().playlists.front(), previous_);
    EXPECT_EQ(ReadWholeFile(profile_ + "/recent_playlists.txt"), previous_ + "\n");
    const std::string log = LogText();
    // The 2 counts the clips of the session, not the single row passed in. The search starts at
    // the closing bracket, so what stands inside the brackets is left open.
    EXPECT_NE(log.find("), 2 clip(s), set aside in " + previous_ +
                       " and listed first in the recent playlists, before opening 1 launch file(s)"),
              std::string::npos)
        << log;
    EXPECT_EQ(SetPreviousSessionAsideIfDue(last_, 1, ""), 0) << "once a run";
}

TEST_F(PreviousSessionSetAsideTest, ALaunchOfThePreviousSessionFileLeavesItAlone) {
    // Known content, so that any write to the file would show up in the comparison below.
    testsupport::WriteWholeFile(previous_, "{\"playlist\": []}");
    const std::string spelled_otherwise = profile_ + "/./sub/../previous_session.qjl";
    // One match among the launch files is enough to refuse. Setting the session aside would
    // otherwise overwrite the very playlist this launch is about to open.
    EXPECT_FALSE(MarkLastSessionDueForLaunch({"/m/a.mov", spelled_otherwise}, previous_));
    EXPECT_FALSE(PreviousSessionDue());
    EXPECT_NE(LogText().find("this launch opens " + previous_ + " itself"), std::string::npos);

    // The rows come from the previous-session file itself: nothing is written.
    ASSERT_TRUE(MarkLastSessionDueForLaunch({"/m/a.mov"}, previous_));
    // The third argument names the playlist the rows came from. It is recognised in its longer
    // spelling, and the result is not 0 although nothing is written.
    EXPECT_EQ(SetPreviousSessionAsideIfDue(last_, 2, spelled_otherwise), 2);
    EXPECT_EQ(ReadWholeFile(previous_), "{\"playlist\": []}");
    EXPECT_TRUE(CurrentRecentLists().playlists.empty());
    EXPECT_NE(LogText().find("[Session] the rows come from " + previous_ + " itself: it is left as it is"),
              std::string::npos);

    // Letter case counts on this system: another file, so the session is set aside.
    EXPECT_TRUE(MarkLastSessionDueForLaunch({profile_ + "/Previous_Session.qjl"}, previous_));
    EXPECT_EQ(SetPreviousSessionAsideIfDue(last_, 1, profile_ + "/Previous_Session.qjl"), 1);
}

TEST_F(PreviousSessionSetAsideTest, AFailedWriteLeavesTheRecentListsAlone) {
    // The folders do not exist, so the write fails.
    const std::string unwritable = profile_ + "/no/such/folder/previous_session.qjl";
    ASSERT_TRUE(MarkLastSessionDueForLaunch({"/m/new.mov"}, unwritable));
    // The result is 1, as after a successful write, so only the log and the recent lists tell the
    // two apart. The lists must stay empty, or they would offer a file that was never written.
    EXPECT_EQ(SetPreviousSessionAsideIfDue(last_, 1, ""), 1);
    EXPECT_TRUE(CurrentRecentLists().playlists.empty());
    EXPECT_NE(
        LogText().find("the last session could not be set aside in " + unwritable + ": the launch files open over it"),
        std::string::npos);
}
