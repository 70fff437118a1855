/*
 * Answers media-ready messages against a fake player whose handlers are lambdas that write down
 * what was asked of them. A test usually records a request with the track, the time and the path
 * shown then, passes in an answer with a path or an error, and compares the JSON reply, the
 * notices and the remaining requests. Media plays only if a request under an hour old finds its
 * track unchanged; otherwise it is recorded and announced.
 */
#include "versions/media_ready_answer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "versions/pending_version_requests.h"

namespace {

using nlohmann::json;

// A board that holds version "v1" of shot "sh010", and the player's tracks.
struct FakePlayer {
    // What the two tracks show at the time of the answer. The tests leave these alone and vary the
    // path stored with the request instead.
    std::string shown_a = "/shots/a.mov";
    std::string shown_b = "/shots/b.mov";
    // A fixed clock in seconds; a request made at 90.0 is ten seconds old.
    double now = 100.0;
    bool play_works = true;
    std::vector<std::string> notices;
    std::vector<bool> playing_set;
    std::vector<int32_t> played_tracks;
    std::string recorded_path;

    // The lambdas hold a pointer to this object, so it has to outlive the handlers it gives out.
    MediaReadyHandlers Handlers() {
        MediaReadyHandlers h;
        // Returning false means that the board has no such version, and label is then left unset.
        // The path is noted only when the answer carries no error.
        h.note_version_media = [this](const MediaReady& ready, std::string& label) {
            if (ready.version_id != "v1") return false;
            label = "sh010 v002";
            if (ready.error.empty()) recorded_path = ready.path;
            return true;
        };
        // Track 1 is B; any other number gives A.
        h.current_track_path = [this](int32_t track) { return track == 1 ? shown_b : shown_a; };
        h.notice = [this](const std::string& text) { notices.push_back(text); };
        // The track is noted before the outcome is known, so a failed play is counted as well.
        h.play = [this](const std::string&, int32_t track, bool&) {
            played_tracks.push_back(track);
            return play_works;
        };
        h.set_playing = [this](bool playing) { playing_set.push_back(playing); };
        h.clock = [this] { return now; };
        return h;
    }
};

TEST(AnswerMediaReady, RefusesIncompleteAnswersAndUnknownVersionsWithoutTouchingTheRequest) {
    const struct {
        MediaReady ready;
        const char* reason;
    } cases[] = {
        {MediaReadyOf("v1", "", ""), "version_id, and a path or an error, are needed"},
        {MediaReadyOf("", "/f.mov", ""), "version_id, and a path or an error, are needed"},
        {MediaReadyOf("", "", "offline"), "version_id, and a path or an error, are needed"},
        {MediaReadyOf("v9", "/f.mov", ""), "no version v9 on the Version Board"},
    };
    for (const auto& c : cases) {
        FakePlayer player;
        PendingMediaRequests pending;
        // The waiting request is for v9, the very version the last case answers. An id the board
        // does not know must leave even its own request in place.
        RecordMediaRequest(pending, "v9", 0, 90.0, "/shots/a.mov");
        const json reply = AnswerMediaReady(c.ready, pending, player.Handlers());
        EXPECT_EQ(reply, json({{"cmd", "media-ready"}, {"status", "error"}, {"reason", c.reason}})) << c.reason;
        EXPECT_TRUE(pending.Contains("v9"));
        EXPECT_TRUE(player.notices.empty());
    }
}

TEST(AnswerMediaReady, PlaysOnlyWhenTheTrackStillShowsWhatItShowedWhenAsked) {
    struct Case {
        const char* name;
        int32_t track;
        std::string asked_path;
        double asked_at;
        bool pending;
        json expected;
        std::vector<bool> playing_set;
        std::string notice;
    };
    // The stored path decides: other.mov against the a.mov now shown keeps the view and says so
    // with view_kept. 100 - 3601 gives a request 3601 seconds old, one past the hour, and its
    // reply has no view_kept. Only track A switches playing on.
    const Case cases[] = {
        {"same view on A",
         0,
         "/shots/a.mov",
         90.0,
         true,
         {{"cmd", "media-ready"}, {"status", "ok"}, {"played", true}, {"track", "A"}},
         {true},
         "sh010 v002 is here"},
        {"same view on B leaves playing alone",
         1,
         "/shots/b.mov",
         90.0,
         true,
         {{"cmd", "media-ready"}, {"status", "ok"}, {"played", true}, {"track", "B"}},
         {},
         "sh010 v002 is here"},
        {"moved on",
         0,
         "/shots/other.mov",
         90.0,
         true,
         {{"cmd", "media-ready"}, {"status", "ok"}, {"played", false}, {"view_kept", true}},
         {},
         "sh010 v002 is on this computer now"},
        {"asked over an hour ago",
         0,
         "/shots/a.mov",
         100.0 - 3601.0,
         true,
         {{"cmd", "media-ready"}, {"status", "ok"}, {"played", false}},
         {},
         "sh010 v002 is on this computer now"},
        {"never asked",
         0,
         "",
         0.0,
         false,
         {{"cmd", "media-ready"}, {"status", "ok"}, {"played", false}},
         {},
         "sh010 v002 is on this computer now"},
    };
    for (const Case& c : cases) {
        FakePlayer player;
        PendingMediaRequests pending;
        if (c.pending) RecordMediaRequest(pending, "v1", c.track, c.asked_at, c.asked_path);
        // Read after the request was recorded, so the one step expected later comes from removing
        // it. With no request there is nothing to remove and the count stays.
        const int64_t changes = pending.changes;
        const json reply = AnswerMediaReady(MediaReadyOf("v1", "/got/v002.mov", ""), pending, player.Handlers());
        EXPECT_EQ(reply, c.expected) << c.name;
        EXPECT_EQ(player.playing_set, c.playing_set) << c.name;
        EXPECT_EQ(player.notices, std::vector<std::string>{c.notice}) << c.name;
        EXPECT_EQ(player.recorded_path, "/got/v002.mov") << c.name;
        EXPECT_FALSE(pending.Contains("v1")) << c.name;
        EXPECT_EQ(pending.changes, changes + (c.pending ? 1 : 0)) << c.name;
    }
}

TEST(AnswerMediaReady, APipelineErrorIsShownAndAFailedPlayPutsPlayingBack) {
    FakePlayer player;
    PendingMediaRequests pending;
    RecordMediaRequest(pending, "v1", 0, 90.0, "/shots/a.mov");
    // The answer has an error and no path. The version is still looked up, because the notice
    // needs its label.
    EXPECT_EQ(AnswerMediaReady(MediaReadyOf("v1", "", "no such file on the farm"), pending, player.Handlers()),
              json({{"cmd", "media-ready"}, {"status", "ok"}, {"played", false}}));
    EXPECT_EQ(player.notices, std::vector<std::string>{"sh010 v002 could not be downloaded: no such file on the farm"});
    EXPECT_TRUE(player.recorded_path.empty());
    EXPECT_FALSE(pending.Contains("v1")) << "an error answers the request too";

    FakePlayer failing;
    failing.play_works = false;
    // The error above used up the first request, so a new one is needed before this answer can
    // lead to a play.
    RecordMediaRequest(pending, "v1", 0, 90.0, "/shots/a.mov");
    EXPECT_EQ(AnswerMediaReady(MediaReadyOf("v1", "/got/v002.mov", ""), pending, failing.Handlers())["played"], false);
    // Playing was switched on for track A and is switched off again once play reports failure.
    EXPECT_EQ(failing.playing_set, (std::vector<bool>{true, false}));
}

}  // namespace
