#pragma once
// A command table over a player loop without a window, and the one answer a
// line gets through the dispatcher, for the command tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/automation/dispatch/command_dispatch.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/state/main_loop_state.h"
#include "tests/app/recording_sink.h"

namespace testsupport {

class CommandTableTest : public ::testing::Test {
protected:
    std::string AnswerTo(const std::string& line, uint64_t connection = 0) {
        RecordingSink sink;
        HandleAutomationLine(table_, line, sink, connection, state_, services_, loop_, dispatch_);
        EXPECT_EQ(sink.lines.size(), 1u) << line;
        return sink.lines.empty() ? std::string() : sink.lines.front();
    }

    CommandTable table_;
    MainLoopState state_;
    PlayerServices services_;
    PlayerLoop loop_{state_, nullptr};
    DispatchState dispatch_;
};

}  // namespace testsupport
