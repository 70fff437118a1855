#include "app/automation/command_wiring.h"

#include <string>
#include <utility>
#include <vector>

#include "automation/automation_event_sender.h"
#include "app/automation/command_list.h"
#include "app/automation/dispatch/command_dispatch.h"
#include "app/compare/ab_labels.h"
#include "app/loop/player_loop/player_loop.h"
#include "foundation/console_command_line.h"

void RegisterAutomationCommands(PlayerLoop& loop) {
    RegisterCommands(loop.commands, AutomationCommandEntries());
    OfferCommandNamesToConsole(loop.commands);
}

void OfferCommandNamesToConsole(const CommandTable& table) {
    std::vector<std::string> names;
    names.reserve(table.entries.size());
    for (const auto& [name, entry] : table.entries) names.push_back(name);
    SetConsoleCompletionNames(std::move(names));
}

void ConnectEvents(PlayerLoop& loop) { SetAbLabelEventSender(AutomationEventSender(&loop.owner.ipc)); }
