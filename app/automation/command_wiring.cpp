/*
 * Fills the command table from the declared entries and then hands the console what it needs from
 * that table: the names to complete and the commands to ask about first. It also gives the A/B
 * labels a sender for their events.
 */
#include "app/automation/command_wiring.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "automation/automation_event_sender.h"
#include "app/automation/command_list.h"
#include "app/commands/command_dispatch.h"
#include "app/compare/ab_labels.h"
#include "foundation/console_command_line.h"

void RegisterAutomationCommands(CommandTable& table) {
    // Must come first, because both offers below read the filled table.
    RegisterCommands(table, AutomationCommandEntries());
    OfferCommandNamesToConsole(table);
    OfferAskFirstToConsole(table);
}

void OfferCommandNamesToConsole(const CommandTable& table) {
    std::vector<std::string> names;
    names.reserve(table.entries.size());
    for (const auto& [name, entry] : table.entries) names.push_back(name);
    SetConsoleCompletionNames(std::move(names));
}

void OfferAskFirstToConsole(const CommandTable& table) {
    std::map<std::string, ConsoleAskFirst, std::less<>> ask_first;
    for (const auto& [name, entry] : table.entries) {
        // Commands without a described change are left out, so the map holds only those with a
        // question to ask.
        if (!entry.changes.what.empty()) ask_first.emplace(name, entry.changes);
    }
    SetConsoleAskFirst(std::move(ask_first));
}

void ConnectEvents(IpcServer& server) { SetAbLabelEventSender(AutomationEventSender(&server)); }
