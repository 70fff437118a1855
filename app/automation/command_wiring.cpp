#include "app/automation/command_wiring.h"

#include "automation/automation_event_sender.h"
#include "app/automation/command_list.h"
#include "app/compare/ab_labels.h"
#include "app/loop/player_loop/player_loop.h"

void RegisterAutomationCommands(PlayerLoop& loop) { RegisterCommands(loop.commands, AutomationCommandEntries()); }

void ConnectEvents(PlayerLoop& loop) { SetAbLabelEventSender(AutomationEventSender(&loop.owner.ipc)); }
