#include "app/automation/command_wiring.h"
#include "app/loop/player_loop/window_full_screen.h"

#include <chrono>

#include <GLFW/glfw3.h>

#include "automation/automation_event_sender.h"
#include "app/automation/command_list.h"
#include "app/automation/colour/colour_panel_command.h"
#include "app/automation/export_engine_commands.h"
#include "app/automation/status/edit_command.h"
#include "app/automation/cache_commands.h"
#include "app/automation/review/tracker_export_commands.h"
#include "app/automation/status/status_command.h"
#include "app/diagnostics/system_info_command.h"
#include "app/automation/window_commands.h"
#include "app/compare/ab_labels.h"
#include "app/compare/compare_commands.h"
#include "app/layout/presentation_step.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/online/online_review_wiring.h"
#include "app/paint/viewer_paint_canvas.h"
#include "app/session/session_tool_commands.h"
#include "app/session/session_wiring.h"
#include "app/loop/state/loop_rules.h"
#include "app/windows/send_log_window.h"
#include "foundation/main_loop_wake.h"
#include "media/decode/track_b_alignment.h"
#include "settings/session_config.h"

void RegisterAutomationCommands(PlayerLoop& loop) {
    RegisterCommands(loop.commands, AutomationCommandEntries());
    // The commands not yet declared as entries, registered by their own files; no two share a name.
    RegisterTrackerExportCommands(loop.commands);
    RegisterExportEngineCommands(loop.commands);
    RegisterSessionCommands(loop);
    RegisterOnlineReviewCommand(loop);
    RegisterStatusCommand(loop.commands, loop, [] { return WindowFullScreen().on; });
    RegisterPaintCommands(loop);
    RegisterCompareCommands(loop.commands);
    RegisterCacheCommands(loop.commands, loop.cache_commands);
    RegisterColourPanelCommand(loop.commands);
    RegisterEditCommand(loop.commands);
    RegisterSessionToolCommands(loop.commands, loop);
    RegisterWindowCommands(loop.commands, loop, [] { return WindowFullScreen().on; });
}

void ConnectEvents(PlayerLoop& loop) {
    SetAbLabelEventSender(AutomationEventSender(&loop.owner.ipc));
}
