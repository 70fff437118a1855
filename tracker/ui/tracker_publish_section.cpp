// The window's Publish section: the rows with something to send, ticked or
// left out, the confirmation that also asks who signs the notes, the report
// of the last publication or dry run, and the name question of a
// publication started elsewhere.
#include "tracker/ui/tracker_window.h"

#include <imgui.h>

#include <algorithm>

#include "tracker/tracker_controller.h"
#include "ui/theme_style.h"
#include "ui/toolkit/settings_rows.h"
#include "tracker/tracker_note_text.h"
#include "tracker/ui/tracker_window_drawn.h"
#include "tracker/ui/tracker_window_parts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/shell/waiting_box.h"

using namespace tracker_window_parts;

namespace {

// Draws the publish controls from the frame's model and turns clicks into a TrackerPanelActions
// for the caller to carry out; the drawing functions are given no controller. Ticks are stored
// inverted, as a set of unticked row numbers in the panel state, so a linked row starts out
// ticked. DrawPublish draws the rows first, then derives the ticked list from the summary and that
// set, and the buttons and the question both use this list. The two buttons only set dry_run and
// open_publish_question; the question popup reads them and fills the actions. Widget rectangles go
// into the shared TrackerWindowDrawn along the way.
bool Contains(const std::vector<int32_t>& rows, int32_t row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Rows count from zero in the data and from one on screen: row 4 labelled "sh010" with one
// annotated frame reads "5. sh010  (1 frame)", and with none the bracket is left out.
std::string PublishLineLabel(const TrackerRowPublishState& candidate) {
    std::string label = std::to_string(candidate.row + 1) + ". " + candidate.label;
    if (candidate.annotated_frames > 0)
        label += "  (" + std::to_string(candidate.annotated_frames) +
                 (candidate.annotated_frames == 1 ? " frame)" : " frames)");
    return label;
}

void DrawPublishRow(TrackerPanelState& state, const TrackerPanelModel& model, const TrackerRowPublishState& candidate,
                    const std::vector<int32_t>& skipped) {
    // Every row uses the same widget labels, "##tick" and "Note text"; the row number in the ID
    // scope keeps them apart.
    ImGui::PushID(candidate.row);
    // The box is drawn from a local value, so an unlinked row shows as unticked without being put
    // in the set. Once it is linked it shows ticked, unless the user had unticked it earlier.
    bool ticked = candidate.linked && state.unticked.count(candidate.row) == 0;
    ImGui::BeginDisabled(!candidate.linked);
    if (ImGui::Checkbox("##tick", &ticked)) {
        if (ticked) state.unticked.erase(candidate.row);
        else
            state.unticked.insert(candidate.row);
    }
    ImGui::EndDisabled();
    const std::string label = PublishLineLabel(candidate);
    // Taken before the label is drawn, while the checkbox is still the last item.
    TheTrackerWindowDrawn().ticks.push_back({label, LastTrackerItemRect()});
    ImGui::SameLine();
    // The label is passed through "%s" so that a percent sign in a clip's name is not read as a
    // format.
    if (candidate.linked) ImGui::TextWrapped("%s", label.c_str());
    else
        WrappedIn(kThemeSecondaryText, label + "  -  " +
                                           PublishRowReasonText(candidate.reason, candidate.linked_elsewhere,
                                                                model.summary.kind, &TrackerKindLabel));
    // Either the last report skipped the row or the row itself says it was published. The mark is
    // only text: the row keeps its tick and can still be sent.
    if (Contains(skipped, candidate.row) || RowAlreadyPublished(candidate)) {
        ImGui::SameLine();
        WrappedIn(kThemeText, "[Already published]");
    }
    if (candidate.linked) {
        if (candidate.annotated_frames > 0 && !candidate.has_media)
            WrappedIn(kThemeSecondaryText,
                      "   the media is not on this machine: the text goes, the paint-overs cannot be flattened");
        if (!candidate.preview.empty()) {
            // The condition opens the tree the first time only; without it the node would spring
            // open again each frame after the user folds it.
            ImGui::SetNextItemOpen(true, ImGuiCond_Once);
            if (ImGui::TreeNode("Note text")) {
                WrappedIn(kThemeSecondaryText, candidate.preview);
                ImGui::TreePop();
            }
        }
    }
    ImGui::PopID();
}

// "Publish notes?": the question, who signs the notes (asked here when
// nobody chose a name yet), and the button that starts it.
void DrawPublishQuestion(TrackerPanelState& state, const TrackerPanelModel& model, const std::vector<int32_t>& ticked,
                         TrackerPanelActions& actions) {
    // The text is both the title and the popup's ID, so the call that opens the box and the one
    // that begins it must share it.
    constexpr const char* kQuestion = "Publish notes?";
    OpenBoxWhileWaiting(kQuestion, state.open_publish_question);
    // EndPopup may be called only when this returned true, so the early return skips it and the
    // rest of the function runs down to it.
    if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    TrackerWindowDrawn& drawn = NoteTrackerQuestion(kQuestion);
    const TrackerPublishSummary& summary = model.summary;
    ImGui::TextUnformatted(
        PublishQuestionText(static_cast<int32_t>(ticked.size()), summary.site, summary.kind, state.dry_run).c_str());
    // A dry run does not ask for a name, even when none is known.
    const bool ask_name = summary.name_missing && !state.dry_run;
    if (!ask_name) {
        ImGui::TextUnformatted(NoteHeaderSentence(summary.reviewer_name).c_str());
    } else {
        ImGui::TextUnformatted("Your name for these notes:");
        ImGui::SameLine();
        // Focus is set on the first frame only; doing it on each frame would keep pulling it back
        // from the buttons.
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        // The width follows the font: 220 pixels at font size 13, 440 at 26.
        ImGui::SetNextItemWidth(ImGui::GetFontSize() * 220.0f / 13.0f);
        ImGui::InputText("##reviewer_name", state.reviewer_name.data(), state.reviewer_name.size());
    }
    if (state.publish_status && !state.dry_run) WrappedIn(kThemeSecondaryText, "The statuses are published too.");
    // The cleaned name decides, so input that cleans down to nothing keeps the button disabled.
    // What is handed on below is the text as typed.
    const bool unnamed = ask_name && CleanPersonName(state.reviewer_name.data()).empty();
    const DialogButtonsDrawn buttons =
        CancelAndActionAtRight("Cancel##publish", state.dry_run ? "Show the requests" : "Publish##question", !unnamed);
    if (buttons.act) {
        actions.publish = true;
        actions.rows = ticked;
        actions.publish_status = state.publish_status;
        actions.dry_run = state.dry_run;
        actions.may_ask_name = true;  // a publication from the window waits for a missing name
        // Stays empty when the name was not asked; ApplyTrackerPanelActions continues a waiting
        // publication only with a name that is not empty.
        if (ask_name) actions.reviewer_name = state.reviewer_name.data();
    }
    drawn.question_buttons.push_back({state.dry_run ? "Show the requests" : "Publish", buttons.act_rect});
    drawn.question_buttons.push_back({"Cancel", buttons.cancel_rect});
    // Publishing, Cancel and Escape end the question the same way. The flag has to be cleared
    // together with the popup, because it is what asks for the box at the top of this function on
    // each frame. The false argument ignores key repeat.
    if (buttons.act || buttons.cancel || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        state.open_publish_question = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void DrawPublishReport(const TrackerPanelModel& model) {
    const TrackerPublishSummary& summary = model.summary;
    if (summary.result_lines.empty()) return;
    ImGui::Separator();
    ImGui::TextUnformatted(summary.dry_run ? "Dry Run" : "Report");
    for (const TrackerPublishResultLine& result : summary.result_lines) {
        std::string label;
        // A result carries only its row number, so the label comes from the current summary and
        // stays empty if that row is no longer listed there.
        for (const TrackerRowPublishState& candidate : summary.rows)
            if (candidate.row == result.row) label = candidate.label;
        // The order ranks the outcomes: a failure is red whatever else happened, and a published
        // row whose status was refused is orange, not green. Anything left, such as a skipped row,
        // gets the plain text colour.
        const int slot = result.outcome == "failed"       ? kThemeRed
                         : !result.status_refusal.empty() ? kThemeOrange
                         : result.outcome == "published"  ? kThemeGreen
                                                          : kThemeText;
        WrappedIn(slot, std::to_string(result.row + 1) + ". " + label + ": " + PublishReportLine(result));
        if (result.outcome != "dry_run") continue;
        ImGui::PushID(result.row + 1);
        const bool open = ImGui::TreeNode("requests");
        TheTrackerWindowDrawn().requests.push_back({std::to_string(result.row + 1), LastTrackerItemRect()});
        if (open) {
            for (const std::string& request : result.requests) ImGui::TextWrapped("%s", request.c_str());
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

}  // namespace

namespace tracker_window_parts {

void DrawPublish(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    const TrackerPublishSummary& summary = model.summary;
    if (summary.rows.empty()) WrappedIn(kThemeSecondaryText, "No clip has a note or a stroke yet.");
    std::vector<int32_t> skipped;
    for (const TrackerPublishResultLine& result : summary.result_lines)
        if (result.outcome == "skipped") skipped.push_back(result.row);
    for (const TrackerRowPublishState& candidate : summary.rows) DrawPublishRow(state, model, candidate, skipped);
    // Computed after the rows are drawn, so a tick changed in this frame already counts for the
    // readiness check, the buttons and the question.
    const std::vector<int32_t> ticked = TickedPublishRows(summary, state.unticked);
    ToggleRowSpec status;
    status.label = "Publish status";
    status.tooltip = "Also set each clip's status on the tracker, through the site's status map";
    DrawToggleRow(status, state.publish_status, UiScale());
    if (state.publish_status)
        WrappedIn(kThemeSecondaryText, StatusMapPreviewText(summary.status_map, summary.site_statuses));
    const TrackerPublishReadinessResult ready = PublishReadinessOfTicked(summary, ticked, state.publish_status);
    // BuildTrackerPanelModel also sets publishing while a publication waits for a name, so a
    // second one cannot be started meanwhile.
    const bool disabled = ticked.empty() || model.publishing || !ready.ok;
    ImGui::BeginDisabled(disabled);
    if (ImGui::Button("Publish...")) {
        state.dry_run = false;
        state.open_publish_question = true;
    }
    TheTrackerWindowDrawn().publish = LastTrackerItemRect();
    ImGui::EndDisabled();
    // The reason is shown only when something is ticked and cannot be sent; with nothing ticked
    // the general help stays.
    TooltipEvenWhenDisabled(
        !ticked.empty() && !ready.ok
            ? ready.reason
            : "Send the ticked clips' notes and annotated frames to the tracker; a confirmation comes first");
    ImGui::SameLine();
    ImGui::BeginDisabled(disabled);
    if (ImGui::Button("Dry Run")) {
        state.dry_run = true;
        state.open_publish_question = true;
    }
    TheTrackerWindowDrawn().dry_run = LastTrackerItemRect();
    ImGui::EndDisabled();
    TooltipEvenWhenDisabled(
        "Try the publication without changing anything: shows the requests it would send; only reads go to the "
        "tracker");
    // Drawn after the buttons so that a click reaches the question in the same frame.
    DrawPublishQuestion(state, model, ticked, actions);
    DrawPublishReport(model);
}

// A publication started elsewhere (the notes panel) stopped to ask who signs
// its notes; the name typed here is kept as the user's name.
void DrawNameQuestion(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    constexpr const char* kQuestion = "Your name";
    OpenBoxWhileWaiting(kQuestion, model.asking_name);
    if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // The wait can end while the box is open. It is then closed from inside, and EndPopup is still
    // due before returning because BeginPopupModal succeeded.
    if (!model.asking_name) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    TrackerWindowDrawn& drawn = NoteTrackerQuestion(kQuestion);
    ImGui::TextUnformatted("Your name for these notes:");
    ImGui::SameLine();
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 220.0f / 13.0f);
    const bool entered = ImGui::InputText("##reviewer_name_q", state.reviewer_name.data(), state.reviewer_name.size(),
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    const bool named = !CleanPersonName(state.reviewer_name.data()).empty();
    const DialogButtonsDrawn buttons = CancelAndActionAtRight("Cancel##name", "Publish##name", named);
    drawn.question_buttons.push_back({"Publish", buttons.act_rect});
    // Enter in the field does not pass through the button, so the name has to be tested here
    // again; an empty name with Enter leaves the box open.
    if ((buttons.act || entered) && named) {
        actions.name_given = true;
        actions.reviewer_name = state.reviewer_name.data();
        ImGui::CloseCurrentPopup();
    }
    drawn.question_buttons.push_back({"Cancel", buttons.cancel_rect});
    if (buttons.cancel || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        actions.name_cancelled = true;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

}  // namespace tracker_window_parts

// Gives the rows to send, in the summary's order. Unlinked rows are left out even though they are
// not in the unticked set: with rows 0 and 2 linked, row 1 unlinked and {2} unticked, the result
// is {0}. Numbers in the set that the summary does not list have no effect.
std::vector<int32_t> TickedPublishRows(const TrackerPublishSummary& summary, const std::set<int32_t>& unticked) {
    std::vector<int32_t> ticked;
    for (const TrackerRowPublishState& candidate : summary.rows)
        if (candidate.linked && unticked.count(candidate.row) == 0) ticked.push_back(candidate.row);
    return ticked;
}
