// The transport commands: each answer byte for byte, the playhead and range
// they leave, the seek published to track A, and the errors of wrong or
// oversized arguments.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/recording_sink.h"
#include "app/automation/command_dispatch.h"
#include "app/automation/command_hooks.h"
#include "app/automation/transport_commands.h"
#include "app/shared/main_loop_state.h"

namespace {

using testsupport::RecordingSink;

class Transport : public ::testing::Test {
protected:
    void SetUp() override {
        PlaybackLoopSettings() = {};  // one record per process: each case starts from the defaults
        RegisterTransportCommands(table_);
        hooks_.track_a_frame_count = [this] { return frame_count_; };
        hooks_.seek_track_a = [this](int32_t frame) { seeks_.push_back(frame); };
        hooks_.request_track_a_reseek = [this] { ++reseeks_; };
        hooks_.shown_row_frames = [this] { return shown_; };
        hooks_.write_log = [this](const std::string& line) { log_.push_back(line); };
    }

    std::string AnswerTo(const std::string& line) {
        RecordingSink sink;
        HandleAutomationLine(table_, line, sink, 0, state_, services_, hooks_, dispatch_);
        EXPECT_EQ(sink.lines.size(), 1u) << line;
        return sink.lines.empty() ? std::string() : sink.lines.front();
    }

    CommandTable table_;
    MainLoopState state_;
    PlayerServices services_;
    CommandHooks hooks_;
    DispatchState dispatch_;
    int32_t frame_count_ = 10;
    std::optional<ShownRowFrames> shown_;
    std::vector<int32_t> seeks_;
    int reseeks_ = 0;
    std::vector<std::string> log_;
};

TEST_F(Transport, FixedAnswersAndTheStateTheyLeave) {
    EXPECT_EQ(AnswerTo(R"({"cmd":"reverse-play"})"), R"({"status":"ok","cmd":"reverse-play"})");
    EXPECT_TRUE(state_.playing && state_.reverse);
    EXPECT_EQ(AnswerTo(R"({"cmd":"play"})"), R"({"status":"ok","cmd":"play"})");
    EXPECT_TRUE(state_.playing && !state_.reverse);
    EXPECT_EQ(AnswerTo(R"({"cmd":"pause"})"), R"({"status":"ok","cmd":"pause"})");
    EXPECT_FALSE(state_.playing);

    state_.current_frame = 7;
    EXPECT_EQ(AnswerTo(R"({"cmd":"set-in"})"), R"({"status":"ok","cmd":"set-in","frame":7})");
    EXPECT_EQ(AnswerTo(R"({"cmd":"set-out","frame":-3})"), R"({"status":"ok","cmd":"set-out","frame":-3})");
    EXPECT_EQ(state_.in_point, 7);
    EXPECT_EQ(state_.out_point, -3);
    EXPECT_EQ(AnswerTo(R"({"cmd":"clear-in-out"})"), R"({"status":"ok","cmd":"clear-in-out"})");
    EXPECT_EQ(state_.in_point, 0);
    EXPECT_EQ(state_.out_point, 9);

    const int32_t before = PlaybackLoopSettings().loop_mode;
    const std::string first = AnswerTo(R"({"cmd":"toggle-loop"})");
    const std::string second = AnswerTo(R"({"cmd":"toggle-loop"})");
    EXPECT_EQ(first, R"({"status":"ok","cmd":"toggle-loop","value":false})");
    EXPECT_EQ(second, R"({"status":"ok","cmd":"toggle-loop","value":true})");
    EXPECT_EQ(PlaybackLoopSettings().loop_mode, before);

    EXPECT_EQ(AnswerTo(R"({"cmd":"set-in-out-lock","value":true})"),
              R"({"status":"ok","cmd":"set-in-out-lock","value":true})");
    EXPECT_EQ(AnswerTo(R"({"cmd":"set-in-out-lock"})"), R"({"status":"ok","cmd":"set-in-out-lock","value":true})");
    EXPECT_TRUE(state_.in_out_locked);
}

TEST_F(Transport, SeekAndStep) {
    shown_ = ShownRowFrames{1001, 48};
    struct Case {
        std::string line;
        std::string answer;
        int32_t playhead;
    };
    const Case cases[] = {
        {R"({"cmd":"seek","frame":12.9})", R"({"status":"ok","cmd":"seek","frame":12})", 12},
        {R"({"cmd":"seek","frame":-4})", R"({"status":"ok","cmd":"seek","frame":-4})", -4},
        {R"({"cmd":"seek","frame":5,"display_frame":1010})", R"({"status":"ok","cmd":"seek","frame":5})", 5},
        {R"({"cmd":"seek","display_frame":1001})", R"({"cmd":"seek","display_frame":1001,"frame":0,"status":"ok"})", 0},
        {R"({"cmd":"seek","display_frame":1048})", R"({"cmd":"seek","display_frame":1048,"frame":47,"status":"ok"})", 47},
        {R"({"cmd":"seek","display_frame":1049})",
         R"({"cmd":"seek","reason":"display_frame 1049 is not a frame of the shot on screen","status":"error"})", 47},
        {R"({"cmd":"seek","display_frame":1001.0})",
         R"({"cmd":"seek","reason":"display_frame: an integer, a number the ruler shows","status":"error"})", 47},
        {R"({"cmd":"seek","frame":2147483648})",
         R"({"cmd":"seek","reason":"frame 2147483648 does not fit a 32-bit integer: give a whole number from -2147483648 to 2147483647","status":"error"})",
         47},
        {R"({"cmd":"seek","frame":-1e300})",
         R"({"cmd":"seek","reason":"frame -1e+300 does not fit a 32-bit integer: give a whole number from -2147483648 to 2147483647","status":"error"})",
         47},
        {R"({"cmd":"seek"})",
         R"j({"cmd":"seek","reason":"seek: a required field is missing, nothing was done (see api/README.md)","status":"error"})j",
         47},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnswerTo(c.line), c.answer) << c.line;
        EXPECT_EQ(state_.current_frame, c.playhead) << c.line;
    }
    EXPECT_EQ(seeks_, (std::vector<int32_t>{12, -4, 5, 0, 47}));

    shown_.reset();
    EXPECT_EQ(AnswerTo(R"({"cmd":"seek","display_frame":1001})"),
              R"({"cmd":"seek","reason":"display_frame 1001 is not a frame of the shot on screen","status":"error"})");

    state_.current_frame = 2;
    EXPECT_EQ(AnswerTo(R"({"cmd":"step-frame","delta":-5})"), R"({"status":"ok","cmd":"step-frame","frame":0})");
    EXPECT_EQ(AnswerTo(R"({"cmd":"step-frame","delta":1000})"), R"({"status":"ok","cmd":"step-frame","frame":9})");
    EXPECT_EQ(AnswerTo(R"({"cmd":"step-frame"})"), R"({"status":"ok","cmd":"step-frame","frame":9})");
    EXPECT_EQ(reseeks_, 3);
    frame_count_ = 0;  // an empty playlist keeps the playhead at 0
    EXPECT_EQ(AnswerTo(R"({"cmd":"step-frame","delta":2147483647})"), R"({"status":"ok","cmd":"step-frame","frame":0})");
}

TEST_F(Transport, WrongArgumentTypesEndInTheFailureAnswer) {
    state_.current_frame = 3;
    const std::vector<std::string> lines = {
        R"({"cmd":"seek","frame":"ten"})", R"({"cmd":"set-in","frame":"x"})",
        R"({"cmd":"set-in-out-lock","value":1})", R"({"cmd":"step-frame","delta":true})"};
    for (const std::string& line : lines) {
        const nlohmann::json answer = nlohmann::json::parse(AnswerTo(line));
        const std::string command = answer["cmd"];
        EXPECT_EQ(answer["status"], "error") << line;
        EXPECT_EQ(answer["reason"].get<std::string>().rfind(command + " failed: ", 0), 0u) << line;
        EXPECT_NE(answer["reason"].get<std::string>().find("type must be"), std::string::npos) << line;
    }
    EXPECT_EQ(state_.current_frame, 3);
    EXPECT_FALSE(state_.in_out_locked);
}

TEST_F(Transport, QuitAnswersBeforeThePlayerCloses) {
    RecordingSink sink;
    hooks_.write_log = [&](const std::string& line) {
        log_.push_back(line);
        EXPECT_EQ(sink.lines.size(), 1u);  // the answer went first
        EXPECT_FALSE(state_.quit);
    };
    HandleAutomationLine(table_, R"({"cmd":"quit"})", sink, 0, state_, services_, hooks_, dispatch_);
    EXPECT_EQ(sink.lines, std::vector<std::string>{R"({"status":"ok","cmd":"quit"})"});
    EXPECT_EQ(log_, std::vector<std::string>{"[IPC] quit: closing through the normal shutdown path"});
    EXPECT_TRUE(state_.quit);
}

}  // namespace
