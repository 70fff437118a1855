/*
 * Gathers the entries of the whole command set by walking a fixed table of functions, each of
 * which returns the entries of one group. The functions are called in table order and their
 * results are joined into one vector, so the table alone decides which groups are present. A group
 * whose function is not in the table is neither registered nor described in the reference.
 */
#include "app/automation/command_list.h"

#include <utility>

#include "app/automation/cache_commands.h"
#include "app/automation/colour/channel_command.h"
#include "app/automation/colour/colour_commands.h"
#include "app/automation/colour/colour_panel_command.h"
#include "app/automation/colour/grade_edit_commands.h"
#include "app/automation/colour/scopes_commands.h"
#include "app/automation/colour/white_balance_command.h"
#include "app/automation/compare_settings_commands.h"
#include "app/automation/export_engine_commands.h"
#include "app/automation/interface_commands.h"
#include "app/automation/loading_commands.h"
#include "app/automation/memory_commands.h"
#include "app/automation/review/contact_sheet_command.h"
#include "app/automation/review/dictation_commands.h"
#include "app/automation/review/earlier_notes_command.h"
#include "app/automation/review/note_picture_commands.h"
#include "app/automation/review/pipeline_commands.h"
#include "app/automation/review/steps_commands.h"
#include "app/automation/review/tracker_automation_commands.h"
#include "app/automation/review/version_matrix_commands.h"
#include "app/automation/status/edit_command.h"
#include "app/automation/status/status_command.h"
#include "app/automation/transport_commands.h"
#include "app/automation/viewer_commands.h"
#include "app/automation/window_commands.h"
#include "app/compare/compare_commands.h"
#include "app/diagnostics/system_info_command.h"
#include "app/input/reading/automation_pointer.h"
#include "app/layout/presentation_step.h"
#include "app/online/online_review_wiring.h"
#include "app/paint/viewer_paint_canvas.h"
#include "app/review_export/review_report_commands.h"
#include "app/review_export/screenshot_command.h"
#include "app/session/session_tool_commands.h"
#include "app/session/session_wiring.h"
#include "app/windows/send_log_window.h"

namespace {

using EntryList = std::vector<CommandEntry> (*)();

// Each file's entries, named once; a new file of commands adds its line here.
constexpr EntryList kEntryLists[] = {
    TransportCommands,    LoadingCommands,      CompareSettingsCommands, ViewerCommands,       MemoryCommands,
    ChannelCommands,      WhiteBalanceCommands, ColourSpaceCommands,     GradeEditCommands,    ScopesCommands,
    StageCommands,        NotePictureCommands,  VersionMatrixCommands,   EarlierNotesCommands, PipelineCommands,
    InterfaceCommands,    StepsCommands,        ContactSheetCommands,    DictationCommands,    PresentationCommands,
    SystemInfoCommands,   SendLogCommands,      WindowCommands,          StatusCommands,       EditCommands,
    ColourPanelCommands,  PaintCommands,        DebugMouseCommands,      CompareCommands,      CacheCommands,
    ExportEngineCommands, TrackerCommands,      ReviewReportCommands,    ScreenshotCommands,   SessionCommands,
    SessionToolCommands,  OnlineReviewCommands,
};

}  // namespace

// Every call runs all the functions again and returns a new vector, which the caller may move from
// or change freely. Entries keep the table's order, and within a group the order its function
// gave. Names are not compared here, so two entries with the same name would both be passed on.
std::vector<CommandEntry> AutomationCommandEntries() {
    std::vector<CommandEntry> all;
    // The vector returned by list() lives until the inner loop ends, and nothing else uses it
    // afterwards, so its entries are moved out rather than copied.
    for (EntryList list : kEntryLists)
        for (CommandEntry& entry : list()) all.push_back(std::move(entry));
    return all;
}
