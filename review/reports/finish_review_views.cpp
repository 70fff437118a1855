/*
 * Draws three pieces of Dear ImGui interface: the Finish Review dialog, the banner that offers to
 * finish, and the question asked on closing. Each takes a model and returns what was clicked and
 * where things were drawn in this frame, leaving the reaction to the caller; the reviewer's name
 * is the exception, edited in place through the model's pointer. The dialog's content follows
 * model.stage, and it closes once the stage no longer calls for it. The close question instead
 * closes itself as soon as it has an answer. Both dialogs share the button row helpers.
 */
#include "review/reports/finish_review_views.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <imgui.h>

#include "foundation/main_loop_wake.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/shell/waiting_box.h"

namespace {

// ImGui shows the part before ## and uses the string for the popup's id, so opening and drawing
// must pass the same one.
constexpr const char* kDialogId = "Finish Review##finish_review";

// The false turns key repeat off, so holding a key down counts as one press and does not go on to
// answer the next stage as well.
bool FinishKeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }
bool ReturnPressed() { return FinishKeyPressed(ImGuiKey_Enter) || FinishKeyPressed(ImGuiKey_KeyPadEnter); }

// A scale of zero or below falls back to 1, which keeps the banner's margins, padding and rounding
// from collapsing.
float Scale(float scale) { return scale > 0.0f ? scale : 1.0f; }

std::string VisibleLabel(const char* label) {
    const std::string whole(label);
    // Without ## find returns npos and the whole label is kept; "Finish Review##banner" gives
    // "Finish Review".
    return whole.substr(0, whole.find("##"));
}

// One button of a dialog's row; `chosen` is set when it is clicked.
struct RowButton {
    const char* label;
    // Set on a click but not reset when there is none, so it must start out false. Null is fine in
    // a row that is merely measured with RowWidth.
    bool* chosen;
    bool primary = false;
    bool enabled = true;
    float width = 0.0f;        // 0: as wide as its label
    bool first_focus = false;  // takes the keyboard focus as the dialog appears
};

float LabelButtonWidth(const char* label) {
    // The same width ImGui gives a button by itself: the label without its ## part, plus the frame
    // padding on both sides.
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

float RowWidth(std::initializer_list<RowButton> row) {
    float total = 0.0f;
    for (const RowButton& button : row)
        total +=
            (button.width > 0.0f ? button.width : LabelButtonWidth(button.label)) + ImGui::GetStyle().ItemSpacing.x;
    // The loop adds a gap after each button, so one gap is taken off again: widths 80 and 60 with
    // a spacing of 8 give 148. The max keeps an empty row at 0 and not at minus one gap.
    return std::max(total - ImGui::GetStyle().ItemSpacing.x, 0.0f);
}

// One line of a dialog's buttons at the content's right edge, where the
// player's other dialogs keep theirs, drawn in the order given: the primary
// first, each further button on the same line. `block_width` lines up several
// lines as one column starting where the widest line starts (0: this line's own
// width). Each button is one frame high and records its rectangle under its
// visible label for the report.
void ButtonRowAtRight(std::map<std::string, ItemRect>& rects, std::initializer_list<RowButton> row,
                      float block_width = 0.0f) {
    AlignNextItemRight(block_width > 0.0f ? block_width : RowWidth(row));
    bool first = true;
    for (const RowButton& button : row) {
        if (!first) ImGui::SameLine();
        first = false;
        const ImVec2 size(button.width > 0.0f ? button.width : LabelButtonWidth(button.label), 0.0f);
        // SetKeyboardFocusHere aims at the next widget, so it must come before the button. Limited
        // to the frame in which the dialog appears, it does not pull the focus back later.
        if (button.first_focus && ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::BeginDisabled(!button.enabled);
        const bool clicked = button.primary ? PrimaryButton(button.label, size, button.enabled)
                                            : ImGui::Button(button.label, size) && button.enabled;
        ImGui::EndDisabled();
        // Taken straight after the button, before another widget becomes the last item.
        rects[VisibleLabel(button.label)] = LastItemRect();
        if (clicked) *button.chosen = true;
    }
}

// The width that makes each of `labels` as wide as the widest.
template <std::size_t N>
float CommonWidth(const std::array<const char*, N>& labels) {
    float widest = 0.0f;
    for (const char* label : labels) widest = std::max(widest, LabelButtonWidth(label));
    return widest;
}

// The dialog's status line: kept as its shown text for the report, then drawn
// in the palette slot's colour, wrapped at 30 font sizes.
void FinishStatusLine(FinishReviewDialogOutput& out, const std::string& text, int slot = kThemeText) {
    // The wrap position counts from the window's left edge, hence the cursor's x. The dialog sizes
    // itself to its content, so the text needs a wrap width that does not depend on the window.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 30.0f * ImGui::GetFontSize());
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(slot));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    out.shown_text = text;
}

bool DialogShouldShow(const FinishReviewDialogModel& model) {
    if (model.stage == FinishReviewStage::Idle) return false;
    // After "Wait" the stage goes on with the dialog hidden, until PlanFinishReviewStart clears
    // waiting_acknowledged in the state or the stage changes.
    return !(model.stage == FinishReviewStage::WaitingNoteTakers && model.waiting_acknowledged);
}

// The stage's way out: the flag Escape and the title bar's close button set,
// or null when the stage has none (the save's file dialog is open).
bool* WayOutFlag(const FinishReviewDialogModel& model, FinishReviewDialogOutput& out) {
    switch (model.stage) {
        case FinishReviewStage::Confirm: return &out.go_back;
        case FinishReviewStage::Publishing: return &out.cancel_publishing;
        case FinishReviewStage::Published:
        case FinishReviewStage::Failed: return &out.keep_working;
        case FinishReviewStage::ExportOffer: return model.save_state == kFinishReviewSaving ? nullptr : &out.not_now;
        case FinishReviewStage::WaitingNoteTakers: return &out.wait;
        case FinishReviewStage::AskName: return &out.cancel_name;
        default: return nullptr;
    }
}

void TakeWayOut(const FinishReviewDialogModel& model, FinishReviewDialogOutput& out) {
    // Sets the same flag as the stage's own button where it has one, so the caller needs no
    // separate handling for Escape or the close button.
    if (bool* flag = WayOutFlag(model, out)) *flag = true;
}

bool HasWayOut(const FinishReviewDialogModel& model) {
    // WayOutFlag needs an output to point into; this one is thrown away, so asking the question
    // does not answer it.
    FinishReviewDialogOutput scratch;
    return WayOutFlag(model, scratch) != nullptr;
}

// The three notes formats, each as wide as the widest; 0 PDF, 1 CSV, 2 HTML.
constexpr std::array<const char*, 3> kPublishedExports{"Export as PDF", "Export as CSV", "Export as HTML"};
constexpr std::array<const char*, 3> kOfferedExports{"PDF", "CSV", "HTML"};

// The position in the array becomes the format number, so labels and flags must both keep the
// order PDF, CSV, HTML. Without a click export_choice is left as it was.
void TakeExportChoice(FinishReviewDialogOutput& out, const std::array<bool, 3>& chosen) {
    for (int32_t i = 0; i < 3; ++i)
        if (chosen[static_cast<std::size_t>(i)]) out.export_choice = i;
}

void PublishedButtons(const FinishReviewDialogModel& model, FinishReviewDialogOutput& out) {
    std::array<bool, 3> chosen{};
    // The export buttons join the row once at least one shot was not linked to the site; otherwise
    // the row has just the two choices for the player.
    if (model.not_linked >= 1) {
        const float width = CommonWidth(kPublishedExports);
        ButtonRowAtRight(out.buttons, {{"Close Player", &out.close_player, true, true, 0.0f, true},
                                       {"Keep Working", &out.keep_working},
                                       {kPublishedExports[0], &chosen[0], false, true, width},
                                       {kPublishedExports[1], &chosen[1], false, true, width},
                                       {kPublishedExports[2], &chosen[2], false, true, width}});
    } else {
        ButtonRowAtRight(out.buttons, {{"Close Player", &out.close_player, true, true, 0.0f, true},
                                       {"Keep Working", &out.keep_working}});
    }
    TakeExportChoice(out, chosen);
    // Read for the whole dialog, so Enter closes the player wherever the keyboard focus has moved.
    if (ReturnPressed()) out.close_player = true;
}

// Each format is a primary on its own line, the three of one width so they
// read as one column; "Not Now" follows the last on its line.
void OfferedButtons(FinishReviewDialogOutput& out) {
    std::array<bool, 3> chosen{};
    const float width = CommonWidth(kOfferedExports);
    // Measures the last line, which is the widest, without drawing it; hence the null flags. With
    // format buttons 60 wide, "Not Now" 80 and a spacing of 8 the block is 148, and the three
    // lines start 148 from the right edge, one format under the other.
    const float block = RowWidth({{kOfferedExports[2], nullptr, true, true, width}, {"Not Now", nullptr}});
    ButtonRowAtRight(out.buttons, {{kOfferedExports[0], &chosen[0], true, true, width}}, block);
    ButtonRowAtRight(out.buttons, {{kOfferedExports[1], &chosen[1], true, true, width}}, block);
    ButtonRowAtRight(out.buttons, {{kOfferedExports[2], &chosen[2], true, true, width}, {"Not Now", &out.not_now}},
                     block);
    TakeExportChoice(out, chosen);
}

void AskNameBody(const FinishReviewDialogModel& model, FinishReviewDialogOutput& out) {
    FinishStatusLine(out, "Your name for these notes:");
    // Judged before the field is drawn, so "Continue" and Enter both go by the text as it stood
    // when this frame began. A null name pointer leaves the field out and "Continue" disabled.
    const bool valid = model.reviewer_name != nullptr && ReviewerNameValid(model.reviewer_name->data());
    bool entered = false;
    if (model.reviewer_name != nullptr) {
        // The field takes the focus back whenever no widget is active. A button being pressed is
        // the active one, so the focus is not taken from it in the middle of a click.
        if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(18.0f * ImGui::GetFontSize());
        // With this flag the call returns true on Enter and not on each edit. The size includes
        // the terminator, so a name has at most 127 bytes.
        entered = ImGui::InputText("##finish_review_name", model.reviewer_name->data(), model.reviewer_name->size(),
                                   ImGuiInputTextFlags_EnterReturnsTrue);
    }
    bool go_on = false;
    ButtonRowAtRight(out.buttons, {{"Continue", &go_on, true, valid}, {"Cancel", &out.cancel_name}});
    // Enter in the field bypasses the disabled button, so validity is tested again here.
    out.continue_name = (go_on || entered) && valid;
}

void DrawStageBody(const FinishReviewDialogModel& model, FinishReviewDialogOutput& out) {
    // The label follows what going on will do, and both the undecided-shots question and the
    // note-takers' wait use it.
    const char* anyway = model.publish_target ? "Publish Anyway" : "Finish Anyway";
    switch (model.stage) {
        case FinishReviewStage::Confirm:
            FinishStatusLine(out, PendingShotsText(model.undecided_shots) + ". Their notes and statuses are not sent.");
            ButtonRowAtRight(out.buttons, {{anyway, &out.anyway_confirm, true}, {"Go Back", &out.go_back}});
            break;
        case FinishReviewStage::Publishing:
            // This stage draws no buttons; Escape and the title bar's close button are the ways to
            // cancel.
            FinishStatusLine(out, model.progress_text.empty() ? "Publishing the review..." : model.progress_text);
            break;
        case FinishReviewStage::Published:
            FinishStatusLine(out, PublishedText(model.notes_published, model.statuses_published) +
                                      NotLinkedText(model.not_linked, model.site_name));
            PublishedButtons(model, out);
            break;
        case FinishReviewStage::Failed:
            FinishStatusLine(out, model.outcome_text, kThemeRed);
            ButtonRowAtRight(out.buttons, {{"Retry", &out.retry, true}, {"Keep Working", &out.keep_working}});
            break;
        case FinishReviewStage::ExportOffer:
            // While the save is under way there are no buttons, and WayOutFlag returns null for
            // this stage, so neither Escape nor a close button can dismiss the dialog.
            if (model.save_state == kFinishReviewSaving) {
                FinishStatusLine(out, "Choose where to save the review.");
                break;
            }
            FinishStatusLine(out, model.save_state == kFinishReviewSaved
                                      ? "Review saved. Export the review notes?"
                                      : "Review not saved. Export the review notes?");
            OfferedButtons(out);
            break;
        case FinishReviewStage::WaitingNoteTakers:
            FinishStatusLine(
                out, model.still_writing_text.empty() ? "Waiting for the note-takers..." : model.still_writing_text);
            ButtonRowAtRight(
                out.buttons,
                {{"Wait", &out.wait}, {anyway, &out.anyway_waiting, true}, {"Back to Review", &out.back_to_review}});
            break;
        case FinishReviewStage::AskName: AskNameBody(model, out); break;
        default: break;
    }
    // Checked once after the switch, so it covers the stages alike. It is reached only while the
    // modal is drawn, so Escape pressed during a hidden wait does nothing here.
    if (FinishKeyPressed(ImGuiKey_Escape)) TakeWayOut(model, out);
}

}  // namespace

FinishReviewDialogOutput DrawFinishReviewDialog(const FinishReviewDialogModel& model) {
    FinishReviewDialogOutput out;
    const bool show = DialogShouldShow(model);
    // Under another box (the close's question) it waits, and comes back once that one is answered.
    OpenBoxWhileWaiting(kDialogId, show);
    // The pivot of 0.5 puts the dialog's middle, not its corner, on the centre of the main
    // viewport. The position is set as it appears and not held afterwards.
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    // The title bar's close button is the stage's way out, like Escape.
    bool keep = true;
    // A null pointer makes ImGui draw no close button. When the button is clicked, BeginPopupModal
    // ends the popup itself and returns false with `keep` cleared, so the answer has to be taken
    // in this branch and EndPopup must not be called.
    if (!ImGui::BeginPopupModal(kDialogId, show && HasWayOut(model) ? &keep : nullptr, kFlags)) {
        if (!keep) TakeWayOut(model, out);
        return out;
    }
    // The stage can move on while ImGui still holds the popup open. CloseCurrentPopup acts on the
    // popup being drawn, so it has to run between BeginPopupModal and EndPopup.
    if (!show) {
        // This frame still draws the closing modal, empty: without another
        // frame an idle loop (or a file dialog opened from a button of it)
        // would leave that empty box on screen.
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        RequestMainLoopWake(WakeReason::Other);
        return out;
    }
    // Sized to its content, the modal settles on its place in the next frame.
    if (ImGui::IsWindowAppearing()) RequestMainLoopWake(WakeReason::Other);
    out.visible = true;
    DrawStageBody(model, out);
    // Position and size are those of the current window, so they are read before EndPopup makes
    // another window current.
    const ImVec2 min = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    out.window = ItemRect{min.x, min.y, min.x + size.x, min.y + size.y, true};
    ImGui::EndPopup();
    return out;
}

FinishReviewBannerOutput DrawFinishReviewBanner(const FinishReviewBannerModel& model, float scale) {
    FinishReviewBannerOutput out;
    if (!model.show) return out;
    const float s = Scale(scale);
    // The pivot (0.5, 1) places the middle of the banner's bottom edge. With left 100, right 900,
    // bottom 700 and a scale of 1.5 that point is (500, 688). Rounding keeps it on whole pixels.
    ImGui::SetNextWindowPos(ImVec2(std::round((model.left + model.right) / 2.0f), std::round(model.bottom - 8.0f * s)),
                            ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    // The banner is an ordinary window, so it borrows the popup background to look like one.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetStyleColorVec4(ImGuiCol_PopupBg));
    ImGui::PushStyleColor(ImGuiCol_Border, ImGui::GetStyleColorVec4(ImGuiCol_Border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f * s);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f * s, 8.0f * s));
    // NoFocusOnAppearing and NoNav leave the keyboard where it was when the banner shows up, and
    // NoSavedSettings keeps it out of ImGui's settings file.
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    // The flags and rectangles of `out` are filled in just when the banner's content is drawn;
    // otherwise they keep their defaults.
    if (ImGui::Begin("##finish_review_banner", nullptr, kFlags)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Every shot has a decision.");
        ImGui::SameLine();
        out.finish = PrimaryButton("Finish Review##banner", ImVec2(0, 0));
        // The rectangle and the hover test below refer to the item drawn last, so both must come
        // before the dismiss button.
        out.finish_button = LastItemRect();
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Save, publish every decision and note, then close or keep working");
        ImGui::SameLine();
        out.dismiss = ImGui::SmallButton("\xC3\x97##finish_review_banner_close");
        out.dismiss_button = LastItemRect();
        const ImVec2 min = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        out.banner = ItemRect{min.x, min.y, min.x + size.x, min.y + size.y, true};
    }
    // ImGui requires End after Begin even when Begin returned false. The pops after it must match
    // the two style variables and two colours pushed above.
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
    return out;
}

CloseQuestionOutput DrawCloseQuestionView(const CloseQuestionModel& model) {
    CloseQuestionOutput out;
    // The popup is opened in the one frame that asks for it; after that ImGui keeps it open until
    // an answer closes it.
    if (model.open_now) ImGui::OpenPopup(kCloseQuestionTitle);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    bool keep = true;
    if (!ImGui::BeginPopupModal(kCloseQuestionTitle, &keep, kFlags)) {
        // `keep` turns false when the title bar's close button is clicked, which counts as Cancel.
        // When the popup is simply not open it stays true and the answer remains None.
        if (!keep) out.answer = CloseQuestionAnswer::Cancel;
        return out;
    }
    if (ImGui::IsWindowAppearing()) RequestMainLoopWake(WakeReason::Other);
    out.shown = true;
    // Both texts come back empty for a count of zero or less, and their lines are then left out,
    // so the box shows just what is still pending.
    out.text = UnpublishedReviewText(model.rows_to_publish);
    out.drafts_text = UnvalidatedDraftsText(model.drafts);
    if (!out.text.empty()) ImGui::TextUnformatted(out.text.c_str());
    if (!out.drafts_text.empty()) ImGui::TextUnformatted(out.drafts_text.c_str());
    ImGui::Spacing();
    bool publish = false, close = false, cancel = false;
    // With nothing but drafts pending there is nothing to publish, so that choice is not offered.
    if (model.rows_to_publish > 0)
        ButtonRowAtRight(
            out.buttons,
            {{"Publish and Close", &publish, true}, {"Close Without Publishing", &close}, {"Cancel", &cancel}});
    else
        ButtonRowAtRight(out.buttons, {{"Close Without Publishing", &close}, {"Cancel", &cancel}});
    // The later tests overwrite the earlier ones, so Cancel wins: Enter and Escape in the same
    // frame keep the player open. Enter means publishing, and has no effect here when there are no
    // rows to publish.
    if ((publish || ReturnPressed()) && model.rows_to_publish > 0) out.answer = CloseQuestionAnswer::PublishAndClose;
    if (close) out.answer = CloseQuestionAnswer::CloseWithoutPublishing;
    if (cancel || FinishKeyPressed(ImGuiKey_Escape)) out.answer = CloseQuestionAnswer::Cancel;
    if (out.answer != CloseQuestionAnswer::None) {
        // The box closes with its answer, and the wake asks for another frame, since this one
        // still shows it and an idle loop would leave it on screen.
        ImGui::CloseCurrentPopup();
        RequestMainLoopWake(WakeReason::Other);
    }
    ImGui::EndPopup();
    return out;
}
