// The transport commands over a player loop without a window: each answer
// byte for byte, the playhead and range they leave, the seek raised for track
// A's film thread and published to the sound, and the errors of wrong or
// oversized arguments. Track A is a sequence of ten files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/loop/wiring/command_context_wiring.h"
#include "app/commands/command_dispatch.h"
#include "app/automation/transport_commands.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/console_store.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_clip_list_hooks.h"
#include "tests/app/recording_sink.h"

namespace {

using testsupport::RecordingSink;

// googletest builds a new fixture for each test, so the loop, the state and the film outlet start
// fresh; the clip files, the playlist, the current row and the loop settings belong to the process
// and are reset by hand.
class Transport : public ::testing::Test {
protected:
    void SetUp() override {
        PlaybackLoopSettings() = {};  // one record per process: each case starts from the defaults
        ForgetTrackA();
        InstallPlaylistClipListHooks(Playlist(), {});  // the ruler numbers the row on screen
        // This comes after ForgetTrackA, which would empty the list again. Ten files make frames 0
        // to 9, the range that stepping and clear-in-out work with.
        TrackClipFiles(0).Assign(SequenceOf(10));
        // Seeks the loop raises land in film_, where TakeReseek reads them.
        loop_.owner.outlets.film = &film_;
        RegisterCommands(table_, TransportCommands());
    }
    // Runs at the end as well, so no row or file list is left for other tests in the same process.
    void TearDown() override { ForgetTrackA(); }

    static void ForgetTrackA() {
        TrackClipFiles(0).Assign({});
        Playlist().clear();
        SetCurrentRowIndex(-1);
    }

    static std::vector<std::string> SequenceOf(int count) {
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i) files.push_back("/shots/plate." + std::to_string(1001 + i) + ".exr");
        return files;
    }

    // The row on screen, numbered from `first`, its clip `frames` long.
    void ShowRow(int32_t first, int32_t frames) {
        PlaylistItem row;
        row.path = "/shots/plate.1001.exr";
        row.start_frame = first;
        // Index 0 is this row only if the playlist was empty before, as SetUp leaves it.
        Playlist().AppendRowAsIs(row);
        SetCurrentRowIndex(0);
        // The length is set apart from the ten files on track A: display_frame is checked against
        // this count, steps against the files.
        loop_.facts.frame_count_a = frames;
    }

    std::string AnswerTo(const std::string& line) {
        RecordingSink sink;
        HandleAutomationLine(table_, line, sink, 0, CommandContextOf(loop_, services_), dispatch_);
        // A command must answer exactly once. The fallback below keeps front() off an empty list,
        // which would be undefined, so a missing answer fails the test without ending the run.
        EXPECT_EQ(sink.lines.size(), 1u) << line;
        return sink.lines.empty() ? std::string() : sink.lines.front();
    }

    // The re-seek track A's film thread was asked for since the last look; none when it was not asked.
    std::optional<int32_t> TakeReseek() {
        FilmTrackShared& track = film_.Track(0);
        // The exchange clears the request as it reads it, so one seek is reported once and the
        // next look starts from none.
        if (!track.seek_requested.exchange(false)) return std::nullopt;
        return track.seek_target.load();
    }

    CommandTable table_;
    // Declared ahead of loop_, as members are built in this order and loop_ is built from state_.
    MainLoopState state_;
    PlayerServices services_;
    PlayerLoop loop_{state_, nullptr};
    FilmThreadShared film_;
    DispatchState dispatch_;
};

TEST_F(Transport, FixedAnswersAndTheStateTheyLeave) {
    EXPECT_EQ(AnswerTo(R"({"cmd":"reverse-play"})"), R"({"status":"ok","cmd":"reverse-play"})");
    EXPECT_TRUE(state_.playing && state_.reverse);
    EXPECT_EQ(AnswerTo(R"({"cmd":"play"})"), R"({"status":"ok","cmd":"play"})");
    EXPECT_TRUE(state_.playing && !state_.reverse);
    EXPECT_EQ(AnswerTo(R"({"cmd":"pause"})"), R"({"status":"ok","cmd":"pause"})");
    EXPECT_FALSE(state_.playing);

    state_.current_frame = 7;
    // Without a frame the playhead is taken, here 7. A given frame is stored as it is: -3 is not
    // clamped to the clip.
    EXPECT_EQ(AnswerTo(R"({"cmd":"set-in"})"), R"({"status":"ok","cmd":"set-in","frame":7})");
    EXPECT_EQ(AnswerTo(R"({"cmd":"set-out","frame":-3})"), R"({"status":"ok","cmd":"set-out","frame":-3})");
    EXPECT_EQ(state_.in_point, 7);
    EXPECT_EQ(state_.out_point, -3);
    EXPECT_EQ(AnswerTo(R"({"cmd":"clear-in-out"})"), R"({"status":"ok","cmd":"clear-in-out"})");
    EXPECT_EQ(state_.in_point, 0);
    EXPECT_EQ(state_.out_point, 9);

    // The answer carries the value after the switch. Looping is on by default, so the first toggle
    // gives false and the second true, and the mode ends where it began.
    const int32_t before = PlaybackLoopSettings().loop_mode;
    const std::string first = AnswerTo(R"({"cmd":"toggle-loop"})");
    const std::string second = AnswerTo(R"({"cmd":"toggle-loop"})");
    EXPECT_EQ(first, R"({"status":"ok","cmd":"toggle-loop","value":false})");
    EXPECT_EQ(second, R"({"status":"ok","cmd":"toggle-loop","value":true})");
    EXPECT_EQ(PlaybackLoopSettings().loop_mode, before);

    EXPECT_EQ(AnswerTo(R"({"cmd":"set-in-out-lock","value":true})"),
              R"({"status":"ok","cmd":"set-in-out-lock","value":true})");
    // Without a value the lock is not flipped: it was on and stays on.
    EXPECT_EQ(AnswerTo(R"({"cmd":"set-in-out-lock"})"), R"({"status":"ok","cmd":"set-in-out-lock","value":true})");
    EXPECT_TRUE(state_.in_out_locked);
}

// A play or pause command during a row switch names whether the clip on its
// way plays once it is on screen; without a switch it leaves that alone.
TEST_F(Transport, PlayAndPauseDuringARowSwitchDecideWhetherTheNextClipPlays) {
    state_.switch_state = 2;  // a row switch pending
    // The cases run on one loop and the expected values alternate, so from the second on a command
    // that did nothing would fail.
    const struct {
        const char* line;
        bool plays_after_switch;
    } cases[] = {{R"({"cmd":"pause"})", false},
                 {R"({"cmd":"reverse-play"})", true},
                 {R"({"cmd":"pause"})", false},
                 {R"({"cmd":"play"})", true}};
    for (const auto& c : cases) {
        AnswerTo(c.line);
        EXPECT_EQ(loop_.media.play_after_switch, c.plays_after_switch) << c.line;
    }
    state_.switch_state = 0;
    loop_.media.play_after_switch = false;
    AnswerTo(R"({"cmd":"play"})");
    EXPECT_FALSE(loop_.media.play_after_switch);
}

TEST_F(Transport, SeekAndStep) {
    ShowRow(1001, 48);
    struct Case {
        std::string line;
        std::string answer;
        int32_t playhead;
        std::optional<int32_t> reseek;  // track A's re-seek, also the sound's playhead
    };
    // The cases share one loop, so the refused seeks expect 47, left by the last accepted one. A
    // fraction is cut off, 12.9 to 12, and -4 is not clamped. Where both fields are given, frame
    // wins: 5, not 1010 - 1001 = 9. Answers are compared byte for byte, so key order counts, and
    // it differs between seeking by frame and by display_frame. The last literal needs the
    // delimiter j because its text holds a closing bracket followed by a quote, which would end a
    // plain raw string.
    const Case cases[] = {
        {R"({"cmd":"seek","frame":12.9})", R"({"status":"ok","cmd":"seek","frame":12})", 12, 12},
        {R"({"cmd":"seek","frame":-4})", R"({"status":"ok","cmd":"seek","frame":-4})", -4, -4},
        {R"({"cmd":"seek","frame":5,"display_frame":1010})", R"({"status":"ok","cmd":"seek","frame":5})", 5, 5},
        {R"({"cmd":"seek","display_frame":1001})", R"({"cmd":"seek","display_frame":1001,"frame":0,"status":"ok"})", 0,
         0},
        {R"({"cmd":"seek","display_frame":1048})", R"({"cmd":"seek","display_frame":1048,"frame":47,"status":"ok"})",
         47, 47},
        {R"({"cmd":"seek","display_frame":1049})",
         R"({"cmd":"seek","reason":"display_frame 1049 is not a frame of the shot on screen","status":"error"})", 47,
         std::nullopt},
        {R"({"cmd":"seek","display_frame":1001.0})",
         R"({"cmd":"seek","reason":"display_frame: an integer, a number the ruler shows","status":"error"})", 47,
         std::nullopt},
        {R"({"cmd":"seek","display_frame":"1001"})",
         R"({"cmd":"seek","reason":"display_frame: an integer, a number the ruler shows","status":"error"})", 47,
         std::nullopt},
        {R"({"cmd":"seek","display_frame":18446744073709551615})",
         R"({"cmd":"seek","reason":"display_frame 18446744073709551615 is not a frame of the shot on screen","status":"error"})",
         47, std::nullopt},
        {R"({"cmd":"seek","frame":2147483648})",
         R"({"cmd":"seek","reason":"frame 2147483648 does not fit a 32-bit integer: give a whole number from -2147483648 to 2147483647","status":"error"})",
         47, std::nullopt},
        {R"({"cmd":"seek","frame":-1e300})",
         R"({"cmd":"seek","reason":"frame -1e+300 does not fit a 32-bit integer: give a whole number from -2147483648 to 2147483647","status":"error"})",
         47, std::nullopt},
        {R"({"cmd":"seek"})",
         R"j({"cmd":"seek","reason":"seek: a required field is missing, nothing was done (see docs/automation.md)","status":"error"})j",
         47, std::nullopt},
    };
    for (const Case& c : cases) {
        // No case seeks to -99, so a refused seek that still published to the sound would show.
        loop_.owner.outlets.audio_playhead.store(-99);
        EXPECT_EQ(AnswerTo(c.line), c.answer) << c.line;
        EXPECT_EQ(state_.current_frame, c.playhead) << c.line;
        EXPECT_EQ(TakeReseek(), c.reseek) << c.line;
        EXPECT_EQ(loop_.owner.outlets.audio_playhead.load(), c.reseek.value_or(-99)) << c.line;
    }

    SetCurrentRowIndex(-1);  // no row on screen: no ruler numbers to seek by
    EXPECT_EQ(AnswerTo(R"({"cmd":"seek","display_frame":1001})"),
              R"({"cmd":"seek","reason":"display_frame 1001 is not a frame of the shot on screen","status":"error"})");

    // A step re-seeks the film thread; the clock publishes the playhead to the sound later.
    loop_.owner.outlets.audio_playhead.store(-99);
    struct Step {
        int32_t from;
        std::string line;
        std::string answer;
        int32_t playhead;
    };
    // Steps stop at the ends of the clip: 2 - 5 goes to 0 and 0 + 1000 to 9. Without a delta the
    // step is 1, so 4 goes to 5.
    const Step steps[] = {
        {2, R"({"cmd":"step-frame","delta":-5})", R"({"status":"ok","cmd":"step-frame","frame":0})", 0},
        {0, R"({"cmd":"step-frame","delta":1000})", R"({"status":"ok","cmd":"step-frame","frame":9})", 9},
        {9, R"({"cmd":"step-frame"})", R"({"status":"ok","cmd":"step-frame","frame":9})", 9},
        {4, R"({"cmd":"step-frame"})", R"({"status":"ok","cmd":"step-frame","frame":5})", 5},
    };
    for (const Step& step : steps) {
        state_.current_frame = step.from;
        EXPECT_EQ(AnswerTo(step.line), step.answer) << step.line;
        EXPECT_EQ(state_.current_frame, step.playhead) << step.line;
        // A re-seek is raised even when the step stays on frame 9.
        EXPECT_EQ(TakeReseek(), step.playhead) << step.line;
    }
    EXPECT_EQ(loop_.owner.outlets.audio_playhead.load(), -99);
    TrackClipFiles(0).Assign({});  // nothing on track A keeps the playhead at 0
    // The playhead is at 5 from the last step, so 5 + 2147483647 would not fit 32 bits; the answer
    // must still be 0.
    EXPECT_EQ(AnswerTo(R"({"cmd":"step-frame","delta":2147483647})"),
              R"({"status":"ok","cmd":"step-frame","frame":0})");
}

// Types are not converted: 1 is no boolean and true no number. The answers are parsed, as only
// status and reason matter here.
TEST_F(Transport, WrongArgumentTypesAreRefusedNamingTheMember) {
    state_.current_frame = 3;
    const std::pair<std::string, std::string> cases[] = {
        {R"({"cmd":"seek","frame":"ten"})", "frame must be a 32-bit whole number"},
        {R"({"cmd":"set-in","frame":"x"})", "frame must be a 32-bit whole number"},
        {R"({"cmd":"set-in-out-lock","value":1})", "value must be true or false"},
        {R"({"cmd":"step-frame","delta":true})", "delta must be a 32-bit whole number"},
    };
    for (const auto& [line, reason] : cases) {
        const nlohmann::json answer = nlohmann::json::parse(AnswerTo(line));
        EXPECT_EQ(answer["status"], "error") << line;
        EXPECT_EQ(answer["reason"], reason) << line;
    }
    EXPECT_EQ(state_.current_frame, 3);
    EXPECT_FALSE(state_.in_out_locked);
}

// The log lines written since the last look.
std::vector<std::string> TakeLoggedLines() {
    std::vector<std::string> lines;
    for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) lines.push_back(line.text);
    return lines;
}

// Notes, as the answer goes out, what the log held and whether the player was closing yet.
class SendMoment final : public AnswerSink {
public:
    explicit SendMoment(const MainLoopState& state) : state_(state) {}
    void Send(const std::string& line) override {
        lines.push_back(line);
        // Taking the lines also empties the store, so what the test takes afterwards was logged
        // after the answer.
        logged_before = TakeLoggedLines();
        quit_before = state_.quit;
    }
    uint64_t SentCount() const override { return lines.size(); }
    // An empty function, which throws std::bad_function_call when called: this sink serves
    // commands that answer at once.
    std::function<void(const std::string&)> LaterSender() override { return nullptr; }

    std::vector<std::string> lines;
    std::vector<std::string> logged_before;
    // Starts true so that the check fails if Send is not called at all.
    bool quit_before = true;

private:
    const MainLoopState& state_;
};

TEST_F(Transport, QuitAnswersBeforeThePlayerCloses) {
    (void)TakeLoggedLines();
    // The log was emptied just before, so lines from setting up are not taken for the command's
    // own.
    SendMoment sink(state_);
    HandleAutomationLine(table_, R"({"cmd":"quit"})", sink, 0, CommandContextOf(loop_, services_), dispatch_);
    EXPECT_EQ(sink.lines, std::vector<std::string>{R"({"status":"ok","cmd":"quit"})"});
    EXPECT_TRUE(sink.logged_before.empty());  // the answer went first
    EXPECT_FALSE(sink.quit_before);
    const std::vector<std::string> logged = TakeLoggedLines();
    // Calling back() on an empty list is undefined, so a failure here ends the test.
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("[IPC] quit: closing through the normal shutdown path"), std::string::npos)
        << logged.back();
    EXPECT_TRUE(state_.quit);
}

}  // namespace
