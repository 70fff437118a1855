#pragma once
// The send-log window: the files that will go to the Dovrane team, the
// include-crash choice, a note, one Send button and what the service
// answered. Opened from Help, by the crash offer of the start, or by the
// "send-log" automation command, which may prepare it but never send: a
// press of Send that automation injected is refused and counted.
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/command_entry.h"
#include "maintenance/send_log_report.h"

// The arguments of "send-log", from the members its entry checked.
struct SendLogArgs {
    bool open = false;           // open the window for a manual report
    int32_t include_crash = -1;  // -1 not given, else 0 or 1
    bool note_given = false;
    std::string note;
};
SendLogArgs SendLogArgsOf(const CommandArgs& checked);

void OpenSendLogWindow(SendLogReason reason);
// Opens the profile folder, where "player_debug.log" lies, in the file manager.
void OpenLogFolder();
// Once per interface frame: the crash offer, the result line of a finished
// upload (also while closed), the window and its action. `session_id`: the
// review session's, empty outside one; a report names it.
void TickSendLogWindow(float ui_scale, const std::string& session_id);
std::vector<CommandEntry> SendLogCommands();
// The send-log window's state as the "send_log" member of the status answer (JSON text).
std::string SendLogStateJsonText();
