#include "app/loop/send_log_window.h"
#include "ui/injected_input.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "app/automation/command_dispatch.h"
#include "app/loop/automation_pointer.h"
#include "app/startup/crash_report_offer.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/profile_folder.h"
#include "foundation/shell_openers.h"
#include "foundation/text.h"
#include "maintenance/send_log_sender.h"
#include "maintenance/system_info.h"
#include "net/httplib_transport.h"
#include "online/review/online_review.h"
#include "platform/thread_priority.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/field_popups.h"
#include "ui/toolkit/fitted_caption.h"
#include "foundation/json_text.h"

namespace {

using json = nlohmann::json;

constexpr const char* kVersion = "1.0.0630";
constexpr std::size_t kNoteBytes = 16001;

enum class SendLogAction : int32_t { None = 0, Send = 1, DontSend = 2, Close = 3, OpenFolder = 4 };

struct FrameRect {
    bool present = false;
    float x = 0, y = 0, w = 0, h = 0;
};

struct SendLogWindowFrame {
    SendLogAction action = SendLogAction::None;
    bool shown = false;
    bool crash_question = false;
    bool memory_warning = false;
    std::string message;
    FrameRect send, dont_send, close, open_folder, crash_box, note_box;
    bool send_enabled = false;
};

struct SendLogWindow {
    bool open = false;
    bool raise = false;
    bool placed = false;
    SendLogReason reason = SendLogReason::Manual;
    std::vector<LogReportFile> files;
    bool include_crash = false;
    std::string system_line;
    std::string system_text;
    std::array<char, kNoteBytes> note{};
    int32_t refused_injected_sends = 0;
    SendLogWindowFrame frame;

    // A crash question stays as it is: another open only brings it to the front.
    void Open(SendLogReason mode, std::vector<LogReportFile> items, std::string line) {
        raise = true;
        if (open && reason == SendLogReason::Crash) return;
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
    return window;
}

std::string NoteText() { return std::string(Window().note.data()); }

// One bulleted line fitted to the window: a long system description ends in
// "…" and shows whole on hover.
void DrawSystemLine(const std::string& text) {
    ImGui::Bullet();
    ImGui::SameLine();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, 1.0f), ImGui::GetTextLineHeight());
    DrawFittedCaption(ImGui::GetWindowDrawList(), nullptr, ImGui::GetFontSize(),
                      CaptionBox{at, ImVec2(at.x + size.x, at.y + size.y), 0.0f}, ImGui::GetColorU32(ImGuiCol_Text),
                      text);
    ImGui::Dummy(size);
}

void SetSendLogNote(const std::string& text) {
    const std::string cut = Utf8Prefix(text, kSendLogNoteChars);
    Window().note.fill('\0');
    std::memcpy(Window().note.data(), cut.data(), std::min(cut.size(), kNoteBytes - 1));
}

FrameRect LastSendLogItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {true, min.x, min.y, max.x - min.x, max.y - min.y};
}

json RectJson(const FrameRect& rect) {
    return rect.present ? json::array({rect.x, rect.y, rect.w, rect.h}) : json(nullptr);
}

bool IsFailure(SendLogState state) { return static_cast<int32_t>(state) > 2; }

// The relay sign-in goes along only to the relay's own address.
std::string SendLogAccessToken(const std::string& address) {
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
    request.files = FilterSendLogFiles(w.files, w.include_crash);
    request.note = NoteText();
    WriteDebugLog(std::string("[SendLog] sending (") + (w.reason == SendLogReason::Crash ? "crash" : "manual") + ", " +
                  std::to_string(request.files.size()) + " file(s)) to " + request.address);
    TheSendLogSender().Start(
        request, [](const HttpTransportConfig& config, std::string* error) { return MakeHttplibTransport(config, error); },
        [] { SetCurrentThreadBackground(); }, [] { RequestMainLoopWake(WakeReason::Other); });
}

void ShowFileRows(SendLogWindow& w, SendLogWindowFrame& frame) {
    for (const LogReportFile& file : w.files) {
        if (file.kind != "crash") {
            ImGui::BulletText("%s  %s", file.name.c_str(), FormatByteSize(file.size).c_str());
            continue;
        }
        ImGui::Checkbox("Include the crash report", &w.include_crash);
        frame.crash_box = LastSendLogItemRect();
        ImGui::Indent();
        if (!w.include_crash) ImGui::BeginDisabled();
        ImGui::Text("%s  %s", file.name.c_str(), FormatByteSize(file.size).c_str());
        if (!w.include_crash) ImGui::EndDisabled();
        if (file.name.size() > 4 && file.name.ends_with(".dmp")) {
            ImGui::TextDisabled("Contains part of the player's memory (file paths possible).");
            frame.memory_warning = true;
        }
        ImGui::Unindent();
    }
}

uint64_t ListedTotal(const SendLogWindow& w) {
    uint64_t total = 0;
    for (const LogReportFile& file : FilterSendLogFiles(w.files, w.include_crash)) total += file.size;
    return total;
}

SendLogWindowFrame DrawSendLogWindow(SendLogWindow& w, const LogUploadResult& r, float scale, bool injected) {
    SendLogWindowFrame frame;
    if (!w.open) return frame;
    if (scale <= 0.0f) scale = 1.0f;
    if (!w.placed) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowSize(ImVec2(520 * scale, 460 * scale), ImGuiCond_Always);
        ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                                ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        w.placed = true;
    }
    if (w.raise) {
        w.raise = false;
        ImGui::SetNextWindowFocus();
    }
    bool keep_open = true;
    const bool crash_unanswered = w.reason == SendLogReason::Crash && r.state == SendLogState::Idle;
    if (ImGui::Begin("Send log to the Dovrane team###SendLog", &keep_open, ImGuiWindowFlags_NoCollapse)) {
        frame.shown = true;
        if (w.reason == SendLogReason::Crash) {
            frame.crash_question = true;
            ImGui::TextWrapped("Dovrane Review closed unexpectedly. Send the report?");
            ImGui::Spacing();
        }
        ImGui::TextWrapped("These files will be sent to the Dovrane team:");
        ShowFileRows(w, frame);
        DrawSystemLine("Version and system: " + w.system_line);
        ImGui::Spacing();
        ImGui::TextUnformatted("What happened? (optional)");
        frame.message = SendLogMessage(r);
        const bool locked = r.state == SendLogState::Sending || r.state == SendLogState::Sent;
        const float button_height = ImGui::GetFrameHeightWithSpacing();
        const float below = ImGui::GetTextLineHeightWithSpacing() * (frame.message.empty() ? 1.0f : 3.0f) +
                            button_height * (r.report_id.empty() ? 1.0f : 2.0f);
        const float note_height = std::max(ImGui::GetContentRegionAvail().y - below, 2.0f * button_height);
        if (locked) ImGui::BeginDisabled();
        ImGui::InputTextMultiline("##send_log_note", w.note.data(), w.note.size(), ImVec2(-1.0f, note_height),
                                  ImGuiInputTextFlags_CallbackEdit, InputCharLimitCallback);
        if (locked) ImGui::EndDisabled();
        frame.note_box = LastSendLogItemRect();
        ImGui::TextDisabled("%zu / %zu characters    Total: %s", Utf8CharacterCount(NoteText()), kSendLogNoteChars,
                            FormatByteSize(ListedTotal(w)).c_str());
        if (!frame.message.empty()) {
            const ImU32 colour = r.state == SendLogState::Sent      ? ThemeColorU32(kThemeGreen)
                                 : r.state == SendLogState::Sending ? ImGui::GetColorU32(ImGuiCol_Text)
                                                                    : ThemeColorU32(kThemeNegative);
            ImGui::PushStyleColor(ImGuiCol_Text, colour);
            ImGui::TextWrapped("%s", frame.message.c_str());
            ImGui::PopStyleColor();
        }
        if (r.state == SendLogState::Sent && !r.report_id.empty()) {
            char id[40] = {};
            std::strncpy(id, r.report_id.c_str(), sizeof(id) - 1);
            ImGui::SetNextItemWidth(160 * scale);
            ImGui::InputText("##send_log_id", id, sizeof(id), ImGuiInputTextFlags_ReadOnly);
        } else if (IsFailure(r.state)) {
            if (ImGui::Button("Open Log Folder")) frame.action = SendLogAction::OpenFolder;
            frame.open_folder = LastSendLogItemRect();
            ImGui::SameLine();
        }
        const char* second = crash_unanswered ? "Don't Send" : "Close";
        const ImGuiStyle& style = ImGui::GetStyle();
        const float widths = ImGui::CalcTextSize("Send").x + ImGui::CalcTextSize(second).x + 4 * style.FramePadding.x;
        const float free = ImGui::GetContentRegionAvail().x - widths - style.ItemSpacing.x;
        if (free > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free);
        frame.send_enabled = !locked;
        if (!frame.send_enabled) ImGui::BeginDisabled();
        if (ImGui::Button("Send")) {
            if (injected) ++w.refused_injected_sends;
            else frame.action = SendLogAction::Send;
        }
        if (!frame.send_enabled) ImGui::EndDisabled();
        frame.send = LastSendLogItemRect();
        ImGui::SameLine();
        if (ImGui::Button(second)) frame.action = crash_unanswered ? SendLogAction::DontSend : SendLogAction::Close;
        (crash_unanswered ? frame.dont_send : frame.close) = LastSendLogItemRect();
    }
    ImGui::End();
    if (!keep_open && frame.action == SendLogAction::None)
        frame.action = crash_unanswered ? SendLogAction::DontSend : SendLogAction::Close;
    if (frame.action == SendLogAction::DontSend || frame.action == SendLogAction::Close) {
        w.open = false;
        w.placed = false;
    }
    return frame;
}

json SendLogStateJson() {
    const SendLogWindow& w = Window();
    const LogUploadResult r = TheSendLogSender().SnapshotSendLogResult();
    json files = json::array();
    for (const LogReportFile& file : w.files) files.push_back({{"part", file.kind}, {"name", file.name}, {"bytes", file.size}});
    const char* test_url = std::getenv("DOVRANE_SEND_LOG_URL");
    return {{"window_open", w.open},
            {"reason", w.reason == SendLogReason::Crash ? "crash" : "manual"},
            {"crash_question", w.frame.crash_question},
            {"files", files},
            {"include_crash", w.include_crash},
            {"note_chars", Utf8CharacterCount(NoteText())},
            {"state", SendLogStateWord(static_cast<int32_t>(r.state))},
            {"message", SendLogMessage(r)},
            {"report_id", r.report_id.empty() ? json(nullptr) : json(r.report_id)},
            {"http_status", r.http_status},
            {"error", r.error},
            {"attempts", r.attempts},
            {"requests", TheSendLogSender().Requests()},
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

std::string HandleSendLogIpc(const SendLogArgs& args) {
    if (args.open) OpenSendLogWindow(SendLogReason::Manual);
    if (args.include_crash >= 0) Window().include_crash = args.include_crash == 1;
    if (args.note_given) SetSendLogNote(args.note);
    RequestMainLoopWake(WakeReason::Session);
    return JsonText(json{{"cmd", "send-log"}, {"status", "ok"}, {"send_log", SendLogStateJson()}});
}

}  // namespace

SendLogArgs ParseSendLogArgs(const nlohmann::json& request) {
    SendLogArgs args;
    if (!request.is_object()) return args;
    const auto open = request.find("open");
    args.open = open != request.end() && open->is_boolean() && open->get<bool>();
    const auto include = request.find("include_crash");
    if (include != request.end() && include->is_boolean()) args.include_crash = include->get<bool>() ? 1 : 0;
    const auto note = request.find("note");
    if (note != request.end() && note->is_string()) {
        args.note_given = true;
        args.note = note->get<std::string>();
    }
    return args;
}

void OpenLogFolder() { OpenExplorerAt(ProfileFolder()); }

void OpenSendLogWindow(SendLogReason reason) {
    FlushDebugLog();
    SendLogWindow& w = Window();
    AboutInfo about;
    CollectMachineFacts(about);
    w.system_text = about.os + (about.os_version.empty() ? "" : " " + about.os_version);
    TheSendLogSender().ResetSendLogResult();
    const bool keeps_crash_question = w.open && w.reason == SendLogReason::Crash;
    w.Open(reason, keeps_crash_question ? std::vector<LogReportFile>{} : CollectSendLogFiles(ProfileFolder()),
           std::string("Dovrane Review ") + kVersion + " on " + w.system_text);
    RequestMainLoopWake(WakeReason::Input);
}

void TickSendLogWindow(float ui_scale, const std::string& session_id) {
    SendLogWindow& w = Window();
    if (CrashReportOfferPending().exchange(false)) OpenSendLogWindow(SendLogReason::Crash);
    if (TheSendLogSender().TakeResultReady())
        WriteDebugLog(SendLogResultLine(TheSendLogSender().SnapshotSendLogResult(), w.reason));
    if (!w.open) {
        w.frame = SendLogWindowFrame{};
        return;
    }
    const int64_t frame_number = ImGui::GetFrameCount();
    const bool injected = AutomationPointerState().active || InputInjectedRecently(frame_number);
    const bool crash_question = w.reason == SendLogReason::Crash;
    w.frame = DrawSendLogWindow(w, TheSendLogSender().SnapshotSendLogResult(), ui_scale, injected);
    if (crash_question && w.frame.action != SendLogAction::None && w.frame.action != SendLogAction::OpenFolder)
        MarkPendingCrashOffered();
    switch (w.frame.action) {
        case SendLogAction::Send: StartSendingLog(session_id); break;
        case SendLogAction::DontSend: WriteDebugLog("[SendLog] crash report not sent (Don't send)"); break;
        case SendLogAction::OpenFolder: OpenLogFolder(); break;
        default: break;
    }
    if (w.frame.action != SendLogAction::None) RequestMainLoopWake(WakeReason::Input);
}

void RegisterSendLogCommand(CommandTable& table) {
    RegisterCommand(table, "send-log", [](IpcRequest& request, MainLoopState&, PlayerServices&, CommandHooks&) {
        return HandleSendLogIpc(ParseSendLogArgs(request.Json()));
    });
}

std::string SendLogStateJsonText() { return SendLogStateJson().dump(-1, ' ', false, json::error_handler_t::replace); }
