#pragma once
// The send-log window as one frame draws it: a view over the window's model
// and the sending job's status. It changes only what the user edits in the
// model (the include-crash box, the note, the placement, the refused presses)
// and hands what was chosen back in a SendLogView, which the automation state
// reads until the next frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "maintenance/send_log_report.h"
#include "maintenance/send_log_sender.h"

inline constexpr std::size_t kSendLogNoteBytes = 16001;

enum class SendLogAction : int32_t { None = 0, Send = 1, DontSend = 2, Close = 3, OpenFolder = 4 };

// A control's place in the frame (screen pixels); `present` false when it was not drawn.
struct SendLogRect {
    bool present = false;
    float x = 0, y = 0, w = 0, h = 0;
};

struct SendLogView {
    SendLogAction action = SendLogAction::None;
    bool shown = false;           // the window's contents were drawn
    bool crash_question = false;  // "Send the report?" was asked
    bool memory_warning = false;  // a listed crash dump may hold memory
    std::string message;
    SendLogRect send, dont_send, close, open_folder, crash_box;
    bool send_enabled = false;
};
// The last frame of the window, kept for the automation state.
using SendLogWindowFrame = SendLogView;

// What the window shows and the user edits. Main thread only.
struct SendLogWindowModel {
    bool open = false;
    bool raise = false;   // take the focus on the next frame
    bool placed = false;  // sized and centred since it came into view
    SendLogReason reason = SendLogReason::Manual;
    std::vector<LogReportFile> files;
    bool include_crash = false;
    std::string system_line;  // version and system
    std::array<char, kSendLogNoteBytes> note{};
    int32_t refused_injected_sends = 0;  // presses of Send that automation injected
};

// The note up to its first zero byte.
std::string SendLogNoteText(const SendLogWindowModel& model);
// The sizes of what Send would upload: the listed files, the crash report only when included.
uint64_t SendLogTotalBytes(const SendLogWindowModel& model);

// Draws the window for one frame (nothing while it is closed). `injected`: the
// pointer or keys now come from automation, so a press of Send is refused and
// counted instead of sending. "Don't Send" and "Close" (also the title bar's
// close box) close the model.
SendLogView DrawSendLogWindow(SendLogWindowModel& model, const SendLogJobStatus& job, float scale, bool injected);
