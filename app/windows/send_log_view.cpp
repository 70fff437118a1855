/*
 * Draws the send-log window from a model and a job status and reports back what the user asked
 * for, without sending anything itself. DrawSendLogWindow places the window, draws the contents
 * from top to bottom and returns a SendLogView holding one action, the result message and the
 * rectangles of the controls. The job's state drives the rest: it locks the note and Send, picks
 * the result colour and decides which extra controls appear. Apart from the window's own flags,
 * the model changes through the crash checkbox, the note and a counter of refused presses.
 */
#include "app/windows/send_log_view.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "foundation/text.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/field_popups.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

// Style colours of the result line.
constexpr int kSendLogSentColour = 44;
constexpr int kSendLogSendingColour = 8;
constexpr int kSendLogFailedColour = 42;

// Reads the last ImGui item, so it must be called right after the control it measures. Corners
// become position and size: 10 to 110 across gives a width of 100.
SendLogRect SendLogItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {true, min.x, min.y, max.x - min.x, max.y - min.y};
}

// Relies on the numeric order of the enum: values above 2 count as failures, so a state inserted
// or moved there changes which button is offered.
bool SendLogJobFailed(SendLogState state) { return static_cast<int32_t>(state) > 2; }

// One bulleted line fitted to the window: a long system description ends in
// "…" and shows whole on hover.
void DrawSendLogSystemLine(const std::string& text) {
    ImGui::Bullet();
    ImGui::SameLine();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // At least one unit wide, so a very narrow window does not give an empty or negative box.
    const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, 1.0f), ImGui::GetTextLineHeight());
    DrawFittedCaption(ImGui::GetWindowDrawList(), nullptr, ImGui::GetFontSize(),
                      CaptionBox{at, ImVec2(at.x + size.x, at.y + size.y), 0.0f}, ImGui::GetColorU32(ImGuiCol_Text),
                      text);
    // The caption goes straight to the draw list, which does not advance the layout; this reserves
    // its space so the next line does not overlap it.
    ImGui::Dummy(size);
}

// Files of kind "crash" get a checkbox, which writes directly into the model; the others are plain
// bullets. An excluded crash file stays listed but greyed, so the user sees what is left out.
void ShowSendLogFileRows(SendLogWindowModel& w, SendLogView& view) {
    for (const LogReportFile& file : w.files) {
        if (file.kind != "crash") {
            ImGui::BulletText("%s  %s", file.name.c_str(), FormatByteSize(file.size).c_str());
            continue;
        }
        ImGui::Checkbox("Include the crash report", &w.include_crash);
        view.crash_box = SendLogItemRect();
        ImGui::Indent();
        if (!w.include_crash) ImGui::BeginDisabled();
        ImGui::Text("%s  %s", file.name.c_str(), FormatByteSize(file.size).c_str());
        if (!w.include_crash) ImGui::EndDisabled();
        // The length test keeps a file named just ".dmp" from counting as a dump.
        if (file.name.size() > 4 && file.name.ends_with(".dmp")) {
            ImGui::TextDisabled("Contains part of the player's memory (file paths possible).");
            view.memory_warning = true;
        }
        ImGui::Unindent();
    }
}

// Sizes and centres the window once per opening, after which the user may move it. At scale 1.5 it
// is 780 by 690, and in a 1920 by 1080 viewport at the origin its middle lies at 960, 540.
// DrawSendLogWindow clears `placed` on closing, so the next opening is centred again.
void PlaceSendLogWindow(SendLogWindowModel& w, float scale) {
    if (!w.placed) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowSize(ImVec2(520 * scale, 460 * scale), ImGuiCond_Always);
        ImGui::SetNextWindowPos(
            ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        w.placed = true;
    }
    // A request for one frame only, cleared at once so the window does not keep taking the focus.
    // Like the placement, it must precede Begin.
    if (w.raise) {
        w.raise = false;
        ImGui::SetNextWindowFocus();
    }
}

// Gives the note the height left over by the rows below it. With 300 available, text lines of 20
// and button rows of 30, it gets 250; a result message reserves two more lines and leaves 210, and
// a shown report id another button row and leaves 180. It never falls below two button rows.
void DrawSendLogNoteBox(SendLogWindowModel& w, const SendLogJobStatus& job, const SendLogView& view, bool locked) {
    const float button_height = ImGui::GetFrameHeightWithSpacing();
    const bool id_shown = job.result.state == SendLogState::Sent && !job.result.report_id.empty();
    const float below = ImGui::GetTextLineHeightWithSpacing() * (view.message.empty() ? 1.0f : 3.0f) +
                        button_height * (id_shown ? 2.0f : 1.0f);
    const float note_height = std::max(ImGui::GetContentRegionAvail().y - below, 2.0f * button_height);
    if (locked) ImGui::BeginDisabled();
    ImGui::InputTextMultiline("##send_log_note", w.note.data(), w.note.size(), ImVec2(-1.0f, note_height),
                              ImGuiInputTextFlags_CallbackEdit, InputCharLimitCallback);
    if (locked) ImGui::EndDisabled();
}

// Sent and Sending have their own colours; every other state with a message is drawn as a failure.
void DrawSendLogResultLine(const SendLogJobStatus& job, const std::string& message) {
    if (message.empty()) return;
    const SendLogState state = job.result.state;
    const int slot = state == SendLogState::Sent      ? kSendLogSentColour
                     : state == SendLogState::Sending ? kSendLogSendingColour
                                                      : kSendLogFailedColour;
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(slot, 1.0f));
    ImGui::TextWrapped("%s", message.c_str());
    ImGui::PopStyleColor();
}

// The report id to copy, or "Open Log Folder" after a failure; then Send and
// the second button, pushed to the right edge.
void DrawSendLogButtonRow(SendLogWindowModel& w, const SendLogJobStatus& job, float scale, bool injected, bool locked,
                          bool crash_unanswered, SendLogView& view) {
    if (job.result.state == SendLogState::Sent && !job.result.report_id.empty()) {
        // The array starts zeroed and at most 39 characters are copied, so the text is always
        // terminated; a longer id is cut.
        char id[40] = {};
        std::strncpy(id, job.result.report_id.c_str(), sizeof(id) - 1);
        ImGui::SetNextItemWidth(160 * scale);
        // A read-only field lets the user select and copy the id. No SameLine follows, so it takes
        // a row of its own, the extra one DrawSendLogNoteBox reserves.
        ImGui::InputText("##send_log_id", id, sizeof(id), ImGuiInputTextFlags_ReadOnly);
    } else if (SendLogJobFailed(job.result.state)) {
        if (ImGui::Button("Open Log Folder")) view.action = SendLogAction::OpenFolder;
        view.open_folder = SendLogItemRect();
        ImGui::SameLine();
    }
    const char* second = crash_unanswered ? "Don't Send" : "Close";
    const ImGuiStyle& style = ImGui::GetStyle();
    // Four paddings are the left and right sides of two buttons. With captions of 30 and 35,
    // padding 4, spacing 8 and 400 available, the buttons need 81 and the cursor moves right by
    // 311.
    const float widths = ImGui::CalcTextSize("Send").x + ImGui::CalcTextSize(second).x + 4 * style.FramePadding.x;
    const float free = ImGui::GetContentRegionAvail().x - widths - style.ItemSpacing.x;
    // Without spare room the buttons stay at the cursor, since a negative step would push them to
    // the left.
    if (free > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free);
    view.send_enabled = !locked;
    if (!view.send_enabled) ImGui::BeginDisabled();
    if (ImGui::Button("Send")) {
        // With `injected` set, a press of Send is only counted in the model and no action is
        // returned.
        if (injected) ++w.refused_injected_sends;
        else
            view.action = SendLogAction::Send;
    }
    if (!view.send_enabled) ImGui::EndDisabled();
    view.send = SendLogItemRect();
    ImGui::SameLine();
    // The second button is one control with two meanings, and its rectangle goes into the field
    // for the meaning it has in this frame.
    if (ImGui::Button(second)) view.action = crash_unanswered ? SendLogAction::DontSend : SendLogAction::Close;
    (crash_unanswered ? view.dont_send : view.close) = SendLogItemRect();
}

void DrawSendLogContents(SendLogWindowModel& w, const SendLogJobStatus& job, float scale, bool injected,
                         bool crash_unanswered, SendLogView& view) {
    view.shown = true;
    if (w.reason == SendLogReason::Crash) {
        view.crash_question = true;
        ImGui::TextWrapped("Dovrane Review closed unexpectedly. Send the report?");
        ImGui::Spacing();
    }
    ImGui::TextWrapped("These files will be sent to the Dovrane team:");
    ShowSendLogFileRows(w, view);
    DrawSendLogSystemLine("Version and system: " + w.system_line);
    ImGui::Spacing();
    ImGui::TextUnformatted("What happened? (optional)");
    // Must be set before the note box is drawn, which reserves room below itself according to
    // whether there is a message.
    view.message = SendLogMessage(job.result);
    // Locked while sending and after success, so the note cannot change under a running job and
    // the same report is not sent twice. A failure unlocks both for another try.
    const bool locked = job.result.state == SendLogState::Sending || job.result.state == SendLogState::Sent;
    DrawSendLogNoteBox(w, job, view, locked);
    ImGui::TextDisabled("%zu / %zu characters    Total: %s", Utf8CharacterCount(SendLogNoteText(w)), kSendLogNoteChars,
                        FormatByteSize(SendLogTotalBytes(w)).c_str());
    DrawSendLogResultLine(job, view.message);
    DrawSendLogButtonRow(w, job, scale, injected, locked, crash_unanswered, view);
}

}  // namespace

std::string SendLogNoteText(const SendLogWindowModel& model) { return std::string(model.note.data()); }

// Filters the files on each call, so the total follows the crash checkbox.
uint64_t SendLogTotalBytes(const SendLogWindowModel& model) {
    uint64_t total = 0;
    for (const LogReportFile& file : FilterSendLogFiles(model.files, model.include_crash)) total += file.size;
    return total;
}

SendLogView DrawSendLogWindow(SendLogWindowModel& w, const SendLogJobStatus& job, float scale, bool injected) {
    SendLogView view;
    if (!w.open) return view;
    if (scale <= 0.0f) scale = 1.0f;
    PlaceSendLogWindow(w, scale);
    bool keep_open = true;
    // Settled once before drawing, so the button's caption, its action and the title bar's close
    // button agree within the frame.
    const bool crash_unanswered = w.reason == SendLogReason::Crash && job.result.state == SendLogState::Idle;
    if (ImGui::Begin("Send log to the Dovrane team###SendLog", &keep_open, ImGuiWindowFlags_NoCollapse))
        DrawSendLogContents(w, job, scale, injected, crash_unanswered, view);
    // ImGui requires End even when Begin returns false for a collapsed or hidden window.
    ImGui::End();
    // The title bar's close button acts like the second button, but a button pressed in the same
    // frame takes precedence.
    if (!keep_open && view.action == SendLogAction::None)
        view.action = crash_unanswered ? SendLogAction::DontSend : SendLogAction::Close;
    // Send and OpenFolder leave the window open, so the progress and the result can be shown in
    // it.
    if (view.action == SendLogAction::DontSend || view.action == SendLogAction::Close) {
        w.open = false;
        w.placed = false;
    }
    return view;
}
