#pragma once
// A command table over a player loop without a window, and the one answer a
// line gets through the dispatcher, for the command tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/loop/wiring/command_context_wiring.h"
#include "app/automation/command_wiring.h"
#include "app/commands/command_dispatch.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
#include "tests/app/recording_sink.h"

namespace testsupport {

// The one answer `line` gets from `table` through the dispatcher; empty, and
// a test failure, when it gets none or more than one.
inline std::string OneAnswerTo(const std::string& line, CommandTable& table, uint64_t connection, MainLoopState& state,
                               PlayerServices& services, PlayerLoop& loop, DispatchState& dispatch) {
    RecordingSink sink;
    HandleAutomationLine(table, line, sink, connection, CommandContextOf(loop, services), dispatch);
    EXPECT_EQ(sink.lines.size(), 1u) << line;
    return sink.lines.size() == 1 ? sink.lines.front() : std::string();
}

class CommandTableTest : public ::testing::Test {
protected:
    std::string AnswerTo(const std::string& line, uint64_t connection = 0) {
        return OneAnswerTo(line, table_, connection, state_, services_, loop_, dispatch_);
    }

    CommandTable table_;
    MainLoopState state_;
    PlayerServices services_;
    PlayerLoop loop_{state_, nullptr};
    DispatchState dispatch_;
};

// The player's own commands, registered as it registers them on a loop
// without a window.
struct RegisteredCommands {
    RegisteredCommands() { RegisterAutomationCommands(loop.commands); }
    std::string AnswerTo(const std::string& line) {
        return OneAnswerTo(line, loop.commands, 0, state, services, loop, dispatch);
    }

    MainLoopState state;
    PlayerServices services;
    PlayerLoop loop{state, nullptr};
    DispatchState dispatch;
};

}  // namespace testsupport
