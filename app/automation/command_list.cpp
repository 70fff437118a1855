#include "app/automation/command_list.h"

#include <initializer_list>

#include "app/automation/compare_settings_commands.h"
#include "app/automation/loading_commands.h"
#include "app/automation/memory_commands.h"
#include "app/automation/transport_commands.h"
#include "app/automation/viewer_commands.h"

std::vector<CommandEntry> AutomationCommandEntries() {
    std::vector<CommandEntry> all;
    for (std::vector<CommandEntry> (*part)() : {TransportCommands, LoadingCommands, CompareSettingsCommands, ViewerCommands, MemoryCommands})
        for (CommandEntry& entry : part()) all.push_back(std::move(entry));
    return all;
}
