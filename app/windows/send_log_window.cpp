/*
 * Runs the one send-log window: it opens it, draws it each interface frame, carries out the button
 * that was chosen and answers the automation command. Opening fills a shared main-thread model
 * with the collected files and the system text; Send turns that model into a LogReport and hands
 * it to the sender. The tick then reads the sender's status back for the drawing and the log, and
 * the automation JSON combines that status with the model and the last drawn frame. The command
 * handler edits the same model but has no path to StartSendingLog.
 */
#include "foundation/build_version.h"
#include "app/windows/send_log_window.h"
#include "ui/injected_input.h"

#include <imgui.h>  // the frame count
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "app/commands/command_dispatch.h"
#include "app/input/reading/automation_pointer.h"
#include "app/windows/send_log_view.h"
#include "app/windows/crash_report_offer.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/profile_folder.h"
#include "foundation/shell_openers.h"
#include "foundation/text.h"
#include "maintenance/send_log_sender.h"
#include "maintenance/system_info.h"
#include "net/httplib_transport.h"
#include "online/review/online_review.h"
#include "platform/main_thread.h"
#include "platform/thread_priority.h"
#include "ui/shell/snapshot_records.h"
#include "foundation/json_text.h"

namespace {

using json = nlohmann::json;

constexpr const char* kVersion = kBuildVersion;

// The process's one send-log window: the model the view draws, the system
// text a report names, and the last frame for the automation state.
struct SendLogWindow : SendLogWindowModel {
    // Filled on each opening and sent as the report's os value; system_line wraps the same text
    // with the program's name and version for display.
    std::string system_text;
    SendLogView frame;

    // A crash question stays as it is: another open only brings it to the front.
    void Show(SendLogReason mode, std::vector<LogReportFile> items, std::string line) {
        // Set before the early return, so a repeated open still raises a crash question that is
        // otherwise left untouched.
        raise = true;
        if (open && reason == SendLogReason::Crash) return;
        // An open manual window does get refilled: the new reason and files replace the old ones
        // and a typed note is cleared.
        open = true;
        reason = mode;
        files = std::move(items);
        system_line = std::move(line);
        include_crash = mode == SendLogReason::Crash;
        note.fill('\0');
    }
};

SendLogWindow& Window() {
    static SendLogWindow window;
    DOVRANE_MAIN_THREAD_STATIC(window);
    return window;
}

// The buffer is zeroed first and at most 16001 - 1 = 16000 bytes are copied, so a zero byte ends
// the text even when the note fills the buffer. SendLogNoteText reads up to that byte.
void SetSendLogNote(SendLogWindowModel& w, const std::string& text) {
    const std::string cut = Utf8Prefix(text, kSendLogNoteChars);
    w.note.fill('\0');
    std::memcpy(w.note.data(), cut.data(), std::min(cut.size(), kSendLogNoteBytes - 1));
}

json RectJson(const SendLogRect& rect) { return OptionalRectJson({rect.x, rect.y, rect.w, rect.h}, rect.present); }

// Relies on the numbering of SendLogState: values above 2 count as failures, so a new state's
// number decides whether the log folder is offered.
bool IsFailure(SendLogState state) { return static_cast<int32_t>(state) > 2; }

// The relay sign-in goes along only to the relay's own address.
std::string SendLogAccessToken(const std::string& address) {
    // Without a built review client there is no sign-in to send, and the empty token is what the
    // state JSON reports as anonymous.
    const OnlineReview* online = OnlineReviewIfBuilt();
    if (online == nullptr) return {};
    return TokenForOrigin(address, online->RelayBase(), online->CurrentAccessToken(std::time(nullptr)));
}

void StartSendingLog(const std::string& session_id) {
    FlushDebugLog();
    SendLogWindow& w = Window();
    LogReport request;
    request.address = SendLogUrl(std::getenv("DOVRANE_SEND_LOG_URL"));
    request.token = SendLogAccessToken(request.address);
    request.metadata.version = kVersion;
    request.metadata.build = "unknown";
    request.metadata.platform = PlatformWord();
    request.metadata.os = w.system_text;
    request.metadata.locale = UserLocaleTag();
    request.metadata.session_id = session_id;
    request.metadata.reason = w.reason;
    // The model lists the crash report whether or not the box is ticked; the choice takes effect
    // here, when the request is built.
    request.files = FilterSendLogFiles(w.files, w.include_crash);
    request.note = SendLogNoteText(w);
    WriteInfoLog(std::string("[SendLog] sending (") + (w.reason == SendLogReason::Crash ? "crash" : "manual") + ", " +
                 std::to_string(request.files.size()) + " file(s)) to " + request.address);
    // The callbacks capture nothing, so they hold no reference to the window or the request,
    // whichever thread runs them.
    TheSendLogSender().Start(
        request,
        [](const HttpTransportConfig& config, std::string* error) { return MakeHttplibTransport(config, error); },
        [] { SetCurrentThreadBackground(); }, [] { RequestMainLoopWake(WakeReason::Other); });
}

json SendLogStateJson() {
    const SendLogWindow& w = Window();
    // The tick passes true and logs the result when just_finished is set; this query passes false
    // and leaves that notice alone.
    const SendLogJobStatus job = TheSendLogSender().JobStatus(false);
    const LogUploadResult& r = job.result;
    json files = json::array();
    for (const LogReportFile& file : w.files)
        files.push_back({{"part", file.kind}, {"name", file.name}, {"bytes", file.size}});
    // The address and token are worked out afresh for the answer, as a send would do now, so
    // "anonymous" follows a sign-in or sign-out without a send in between.
    const char* test_url = std::getenv("DOVRANE_SEND_LOG_URL");
    return {{"window_open", w.open},
            {"reason", w.reason == SendLogReason::Crash ? "crash" : "manual"},
            {"crash_question", w.frame.crash_question},
            {"files", files},
            {"include_crash", w.include_crash},
            {"note_chars", Utf8CharacterCount(SendLogNoteText(w))},
            {"state", SendLogStateWord(static_cast<int32_t>(r.state))},
            {"message", SendLogMessage(r)},
            {"report_id", r.report_id.empty() ? json(nullptr) : json(r.report_id)},
            {"http_status", r.http_status},
            {"error", r.error},
            {"attempts", r.attempts},
            {"requests", job.requests},
            {"injected_sends_refused", w.refused_injected_sends},
            {"bytes", r.bytes},
            {"offers_log_folder", IsFailure(r.state)},
            {"anonymous", SendLogAccessToken(SendLogUrl(test_url)).empty()},
            {"test_url", test_url != nullptr && *test_url != '\0'},
            {"send", RectJson(w.frame.send)},
            {"send_enabled", w.frame.send_enabled},
            {"dont_send", RectJson(w.frame.dont_send)},
            {"close", RectJson(w.frame.close)},
            {"open_folder", RectJson(w.frame.open_folder)},
            {"crash_box", RectJson(w.frame.crash_box)}};
}

// The order matters: opening resets the crash box and clears the note, so both arguments are
// applied after it. The rectangles in the answer still come from the last drawn frame, because the
// window is not drawn until the next tick.
std::string HandleSendLogIpc(const SendLogArgs& args) {
    if (args.open) OpenSendLogWindow(SendLogReason::Manual);
    if (args.include_crash >= 0) Window().include_crash = args.include_crash == 1;
    if (args.note_given) SetSendLogNote(Window(), args.note);
    RequestMainLoopWake(WakeReason::Session);
    return CommandOk("send-log", {{"send_log", SendLogStateJson()}});
}

}  // namespace

SendLogArgs SendLogArgsOf(const CommandArgs& checked) {
    SendLogArgs args;
    args.open = checked.Flag("open").value_or(false);
    // An absent flag leaves -1, which keeps the box as it is, while a given false becomes 0 and
    // unticks it.
    if (const std::optional<bool> include = checked.Flag("include_crash")) args.include_crash = *include ? 1 : 0;
    if (std::optional<std::string> note = checked.Text("note")) {
        args.note_given = true;
        args.note = std::move(*note);
    }
    return args;
}

void OpenLogFolder() { OpenExplorerAt(ProfileFolder()); }

void OpenSendLogWindow(SendLogReason reason) {
    // Flushed before the files are collected, so that the log on disk holds the lines written so
    // far when its size is listed.
    FlushDebugLog();
    SendLogWindow& w = Window();
    AboutInfo about;
    CollectMachineFacts(about);
    w.system_text = about.os + (about.os_version.empty() ? "" : " " + about.os_version);
    TheSendLogSender().ResetSendLogResult();
    // Show would drop a new file list while a crash question is open, so the folder is not
    // searched in that case. This has to be read before Show changes the model.
    const bool keeps_crash_question = w.open && w.reason == SendLogReason::Crash;
    w.Show(reason, keeps_crash_question ? std::vector<LogReportFile>{} : CollectSendLogFiles(ProfileFolder()),
           std::string("Dovrane Review ") + kVersion + " on " + w.system_text);
    RequestMainLoopWake(WakeReason::Input);
}

void TickSendLogWindow(float ui_scale, const std::string& session_id) {
    SendLogWindow& w = Window();
    // The exchange clears the flag as it reads it, so one offer opens the window once. It comes
    // before the open check, so the window is drawn in this same frame.
    if (CrashReportOfferPending().exchange(false)) OpenSendLogWindow(SendLogReason::Crash);
    const SendLogJobStatus job = TheSendLogSender().JobStatus(true);
    if (job.just_finished) {
        const bool sent = job.result.state == SendLogState::Sent;
        (sent ? WriteInfoLog : WriteErrorLog)(SendLogResultLine(job.result, w.reason));
    }
    if (!w.open) {
        // Without this the automation state would go on reporting the buttons of a window that is
        // no longer on screen.
        w.frame = SendLogView{};
        return;
    }
    const int64_t frame_number = ImGui::GetFrameCount();
    const bool injected = AutomationPointerState().active || InputInjectedRecently(frame_number);
    const bool crash_question = w.reason == SendLogReason::Crash;
    w.frame = DrawSendLogWindow(w, job, ui_scale, injected);
    // Send, Don't Send and Close all count as an answer to the crash question. Opening the folder
    // does not, since the question is still waiting.
    if (crash_question && w.frame.action != SendLogAction::None && w.frame.action != SendLogAction::OpenFolder)
        MarkPendingCrashOffered();
    switch (w.frame.action) {
        case SendLogAction::Send: StartSendingLog(session_id); break;
        case SendLogAction::DontSend: WriteErrorLog("[SendLog] crash report not sent (Don't send)"); break;
        case SendLogAction::OpenFolder: OpenLogFolder(); break;
        default: break;
    }
    // The effect of an action is drawn on the following frame, so one is requested instead of
    // waiting for more input.
    if (w.frame.action != SendLogAction::None) RequestMainLoopWake(WakeReason::Input);
}

namespace {

std::string IpcSendLog(IpcRequest& request, const CommandContext&) {
    return HandleSendLogIpc(SendLogArgsOf(request.Args()));
}

}  // namespace

std::vector<CommandEntry> SendLogCommands() {
    return {
        {"send-log",
         IpcSendLog,
         {FlagMember("open").Doc("true; optional", "opens the window"),
          FlagMember("include_crash").Doc("true or false; optional", "the last crash report goes with the log"),
          TextMember("note").Doc("text; optional", "the note to the support team")},
         {"send_log"},
         {"Opens the Send log window, ticks its crash box or writes its note; answers the window's state.",
          R"j({"cmd":"send-log","open":true})j",
          R"j({"cmd":"send-log","send_log":{"anonymous":true,"files":[...],"reason":"manual","send_enabled":true,"state":"idle","window_open":true,...},"status":"ok"})j"},
         kReachesNetwork},
    };
}

// A strict dump throws on bytes that are not valid UTF-8, which a file name or an error text may
// hold; with replace they become U+FFFD and the answer still goes out.
std::string SendLogStateJsonText() { return SendLogStateJson().dump(-1, ' ', false, json::error_handler_t::replace); }
