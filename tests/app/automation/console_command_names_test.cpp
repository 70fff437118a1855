// The console takes from the command table, handed down at start, the names
// its Tab offers and the commands it asks about before sending: a command
// registered in the table completes, and one that writes or deletes files,
// sends, publishes or closes the player asks first, without a list of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/automation/command_wiring.h"
#include "app/commands/command_dispatch.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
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
    RegisterAutomationCommands(loop.commands);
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
    RegisterAutomationCommands(loop.commands);
    RegisterCommand(loop.commands, "zz-fresh-command",
                    [](IpcRequest&, const CommandContext&) { return std::string(); });
    OfferCommandNamesToConsole(loop.commands);

    const ConsoleCompletion completion = CompleteConsoleCommand("!zz-f", ConsoleCompletionNames());
    EXPECT_EQ(completion.kind, ConsoleCompletionKind::Unique);
    EXPECT_EQ(completion.replacement, "!zz-fresh-command");
}

// Each request that writes or deletes files, sends or publishes to others or
// closes the player, and requests of the same commands (and of their quiet
// neighbours) that do none of it.
TEST(ConsoleAskFirst, EveryCommandThatChangesWhatCannotBeTakenBackAsksFirst) {
    MainLoopState state;
    PlayerLoop loop{state, nullptr};
    RegisterAutomationCommands(loop.commands);
    const char* const asks[] = {
        "quit",
        "export {\"output\": \"/out/a.mov\"}",
        "export-recipe {\"action\": \"run\"}",
        "export-notes {\"output_dir\": \"/reviews\"}",
        "export-notes-file {\"path\": \"/reviews/a.pdf\"}",
        "save-playlist {\"path\": \"/reviews/a.qjl\"}",
        "screenshot {\"output\": \"/tmp/a.png\"}",
        "dump-thumbnails {\"output\": \"/tmp/t.png\"}",
        "cache-purge {\"scope\": \"all\"}",
        "color-panel {\"preset_save\": \"warm\"}",
        "dictation {\"download\": true}",
        "dictation {\"delete_partial\": true}",
        "tracker-publish",
        "tracker-download-media {\"index\": 0}",
        "tracker-disconnect {\"forget\": true}",
        "chat-send {\"text\": \"hello\"}",
        "session-create",
        "session-leave",
        "session-pass-baton {\"participant_id\": \"p2\"}",
        "stream-enable {\"on\": true}",
        "online-review {\"action\": \"start\"}",
        "online-review {\"action\": \"end\"}",
        "online-review {\"action\": \"send-code\", \"email\": \"a@b.c\"}",
    };
    for (const char* line : asks) {
        ConsoleConfirmation confirmation;
        const ConsoleInputResult result = ProcessConsoleInput(confirmation, line);
        EXPECT_EQ(result.kind, ConsoleInputKind::AskFirst) << line;
        EXPECT_TRUE(result.message.starts_with(result.cmd + " ")) << line;
    }
    const char* const sent_at_once[] = {
        "status",
        "export-status",
        "export-cancel",
        "cache-info",
        "color-panel {\"before_after\": true}",
        "dictation {\"enabled\": true}",
        "dictation {\"download\": false}",
        "tracker-disconnect",
        "tracker-sites",
        "stream-enable {\"on\": false}",
        "online-review {\"action\": \"open\"}",
        "session-status",
        "chat-log",
        "!quit",
    };
    for (const char* line : sent_at_once) {
        ConsoleConfirmation confirmation;
        EXPECT_EQ(ProcessConsoleInput(confirmation, line).kind, ConsoleInputKind::Send) << line;
    }
}

}  // namespace
