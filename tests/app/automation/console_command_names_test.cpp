// The console's Tab offers the command table's names, handed down at start:
// a command registered in the table completes without a list of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/automation/command_wiring.h"
#include "app/automation/dispatch/command_dispatch.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/state/main_loop_state.h"
#include "foundation/console_command_line.h"

namespace {

std::vector<std::string> TableNames(const CommandTable& table) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : table.entries) names.push_back(name);
    return names;
}

TEST(ConsoleCommandNames, TabOffersEveryCommandOfTheTable) {
    MainLoopState state;
    PlayerLoop loop{state, nullptr};
    RegisterAutomationCommands(loop);
    const std::vector<std::string> names = TableNames(loop.commands);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(ConsoleCompletionNames(), names);

    const std::string listed = CompletionMessage(CompleteConsoleCommand("", ConsoleCompletionNames()), "");
    EXPECT_TRUE(listed.starts_with(std::to_string(names.size()) + " commands: " + names.front() + " ")) << listed;
    EXPECT_TRUE(listed.ends_with(" " + names.back())) << listed;
}

TEST(ConsoleCommandNames, ACommandRegisteredInTheTableCompletes) {
    MainLoopState state;
    PlayerLoop loop{state, nullptr};
    RegisterAutomationCommands(loop);
    RegisterCommand(loop.commands, "zz-fresh-command",
                    [](IpcRequest&, MainLoopState&, PlayerServices&, PlayerLoop&) { return std::string(); });
    OfferCommandNamesToConsole(loop.commands);

    const ConsoleCompletion completion = CompleteConsoleCommand("!zz-f", ConsoleCompletionNames());
    EXPECT_EQ(completion.kind, ConsoleCompletionKind::Unique);
    EXPECT_EQ(completion.replacement, "!zz-fresh-command");
}

}  // namespace
