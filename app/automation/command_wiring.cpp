#include "app/automation/command_wiring.h"

#include <chrono>

#include <GLFW/glfw3.h>

#include "app/automation/colour/channel_command.h"
#include "app/automation/export_engine_commands.h"
#include "app/automation/loading_commands.h"
#include "app/automation/review/earlier_notes_command.h"
#include "app/automation/review/note_picture_commands.h"
#include "app/automation/review/tracker_export_commands.h"
#include "app/automation/review/version_matrix_commands.h"
#include "app/automation/transport_commands.h"
#include "app/compare/ab_labels.h"
#include "app/shared/loop_rules.h"
#include "app/loop/player_loop.h"
#include "foundation/main_loop_wake.h"
#include "media/decode/track_b_alignment.h"
#include "settings/session_config.h"
#include "ui/toolkit/theme_automation.h"

void ConnectCommands(PlayerLoop& loop) {
    RegisterTransportCommands(loop.commands);
    RegisterChannelCommand(loop.commands);
    RegisterLoadingCommands(loop.commands);
    RegisterTrackerExportCommands(loop.commands);
    RegisterExportEngineCommands(loop.commands);
    RegisterVersionMatrixCommands(loop.commands);
    RegisterNotePictureCommands(loop.commands);
    RegisterEarlierNotesCommand(loop.commands);
    RegisterCommand(loop.commands, "set-theme", [](IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
        return AnswerSetTheme(request.Json(), [] { SaveSessionConfigNow(); });
    });
}

void ConnectEvents(PlayerLoop& loop) {
    SetAbLabelEventSender(AutomationEventSender(&loop.owner.ipc));
}
