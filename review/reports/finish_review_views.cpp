#include "review/reports/finish_review_views.h"

#include <cmath>

#include <imgui.h>

#include "foundation/main_loop_wake.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

constexpr const char* kDialogId = "Finish Review##finish_review";

bool FinishKeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }
bool ReturnPressed() { return FinishKeyPressed(ImGuiKey_Enter) || FinishKeyPressed(ImGuiKey_KeyPadEnter); }

float Scale(float scale) { return scale > 0.0f ? scale : 1.0f; }

std::string VisibleLabel(const char* label) {
    const std::string whole(label);
    return whole.substr(0, whole.find("##"));
}

// A dialog button, on the same line when asked (a primary one in the accent
// colours); its rectangle is recorded under its visible label for the report.
bool FinishButton(std::map<std::string, ItemRect>& rects, const char* label, bool primary, bool same_line = false,
                  bool enabled = true) {
    if (same_line) ImGui::SameLine();
    const bool clicked = primary ? PrimaryButton(label, ImVec2(0, 0), enabled) : ImGui::Button(label);
    rects[VisibleLabel(label)] = LastItemRect();
    return clicked;
}

// The dialog's status line: kept as its shown text for the report, then drawn
// in the palette slot's colour, wrapped at 30 font sizes.
void FinishStatusLine(FinishReviewDialogOutput& out, const std::string& text, int slot = kThemeText) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 30.0f * ImGui::GetFontSize());
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(slot));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    out.shown_text = text;
}

bool DialogShouldShow(const FinishReviewDialogModel& model) {
    if (model.stage == FinishReviewStage::Idle) return false;
    return !(model.stage == FinishReviewStage::WaitingNoteTakers && model.waiting_acknowledged);
}

void ExportButtons(FinishReviewDialogOutput& out, std::map<std::string, ItemRect>& buttons, bool offer) {
    static constexpr std::array<const char*, 3> kPublishedLabels{"Export as PDF", "Export as CSV", "Export as HTML"};
    static constexpr std::array<const char*, 3> kOfferLabels{"PDF", "CSV", "HTML"};
    for (int32_t i = 0; i < 3; ++i) {
        const bool clicked = offer ? FinishButton(buttons, kOfferLabels[static_cast<std::size_t>(i)], true)
                                   : FinishButton(buttons, kPublishedLabels[static_cast<std::size_t>(i)], false, true);
        if (clicked) out.export_choice = i;
    }
}

void DrawStageBody(const FinishReviewDialogModel& model, FinishReviewDialogOutput& out) {
    std::map<std::string, ItemRect>& buttons = out.buttons;
    const char* anyway = model.publish_target ? "Publish Anyway" : "Finish Anyway";
    switch (model.stage) {
        case FinishReviewStage::Confirm:
            FinishStatusLine(out, PendingShotsText(model.undecided_shots) + ". Their notes and statuses are not sent.");
            if (FinishButton(buttons, anyway, true)) out.anyway_confirm = true;
            if (FinishButton(buttons, "Go Back", false, true) || FinishKeyPressed(ImGuiKey_Escape)) out.go_back = true;
            break;
        case FinishReviewStage::Publishing:
            FinishStatusLine(out, model.progress_text.empty() ? "Publishing the review..." : model.progress_text);
            if (FinishKeyPressed(ImGuiKey_Escape)) out.cancel_publishing = true;
            break;
        case FinishReviewStage::Published:
            FinishStatusLine(out, PublishedText(model.notes_published, model.statuses_published) +
                                      NotLinkedText(model.not_linked, model.site_name));
            if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
            if (FinishButton(buttons, "Close Player", true) || ReturnPressed()) out.close_player = true;
            if (FinishButton(buttons, "Keep Working", false, true) || FinishKeyPressed(ImGuiKey_Escape))
                out.keep_working = true;
            if (model.not_linked >= 1) ExportButtons(out, buttons, false);
            break;
        case FinishReviewStage::Failed:
            FinishStatusLine(out, model.outcome_text, kThemeRed);
            if (FinishButton(buttons, "Retry", true)) out.retry = true;
            if (FinishButton(buttons, "Keep Working", false, true) || FinishKeyPressed(ImGuiKey_Escape))
                out.keep_working = true;
            break;
        case FinishReviewStage::ExportOffer:
            if (model.save_state == kFinishReviewSaving) {
                FinishStatusLine(out, "Choose where to save the review.");
                break;
            }
            FinishStatusLine(out, model.save_state == kFinishReviewSaved
                                      ? "Review saved. Export the review notes?"
                                      : "Review not saved. Export the review notes?");
            ExportButtons(out, buttons, true);
            if (FinishButton(buttons, "Not Now", false, true) || FinishKeyPressed(ImGuiKey_Escape)) out.not_now = true;
            break;
        case FinishReviewStage::WaitingNoteTakers:
            FinishStatusLine(
                out, model.still_writing_text.empty() ? "Waiting for the note-takers..." : model.still_writing_text);
            if (FinishButton(buttons, "Wait", false) || FinishKeyPressed(ImGuiKey_Escape)) out.wait = true;
            if (FinishButton(buttons, anyway, true, true)) out.anyway_waiting = true;
            if (FinishButton(buttons, "Back to Review", false, true)) out.back_to_review = true;
            break;
        case FinishReviewStage::AskName: {
            FinishStatusLine(out, "Your name for these notes:");
            const bool valid = model.reviewer_name != nullptr && ReviewerNameValid(model.reviewer_name->data());
            bool entered = false;
            if (model.reviewer_name != nullptr) {
                if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
                ImGui::SetNextItemWidth(18.0f * ImGui::GetFontSize());
                entered = ImGui::InputText("##finish_review_name", model.reviewer_name->data(),
                                           model.reviewer_name->size(), ImGuiInputTextFlags_EnterReturnsTrue);
            }
            if ((FinishButton(buttons, "Continue", true, false, valid) || entered) && valid) out.continue_name = true;
            if (FinishButton(buttons, "Cancel", false, true) || FinishKeyPressed(ImGuiKey_Escape))
                out.cancel_name = true;
            break;
        }
        default: break;
    }
}

}  // namespace

FinishReviewDialogOutput DrawFinishReviewDialog(const FinishReviewDialogModel& model) {
    FinishReviewDialogOutput out;
    const bool show = DialogShouldShow(model);
    if (show && !ImGui::IsPopupOpen(kDialogId)) ImGui::OpenPopup(kDialogId);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::BeginPopupModal(kDialogId, nullptr, kFlags)) return out;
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
    ImGui::EndPopup();
    return out;
}

FinishReviewBannerOutput DrawFinishReviewBanner(const FinishReviewBannerModel& model, float scale) {
    FinishReviewBannerOutput out;
    if (!model.show) return out;
    const float s = Scale(scale);
    ImGui::SetNextWindowPos(ImVec2(std::round((model.left + model.right) / 2.0f), std::round(model.bottom - 8.0f * s)),
                            ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetStyleColorVec4(ImGuiCol_PopupBg));
    ImGui::PushStyleColor(ImGuiCol_Border, ImGui::GetStyleColorVec4(ImGuiCol_Border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f * s);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f * s, 8.0f * s));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##finish_review_banner", nullptr, kFlags)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Every shot has a decision.");
        ImGui::SameLine();
        out.finish = PrimaryButton("Finish Review##banner", ImVec2(0, 0));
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
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
    return out;
}

CloseQuestionOutput DrawCloseQuestionView(const CloseQuestionModel& model) {
    CloseQuestionOutput out;
    if (model.open_now) ImGui::OpenPopup(kCloseQuestionTitle);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::BeginPopupModal(kCloseQuestionTitle, nullptr, kFlags)) return out;
    if (ImGui::IsWindowAppearing()) RequestMainLoopWake(WakeReason::Other);
    out.shown = true;
    out.text = UnpublishedReviewText(model.rows_to_publish);
    out.drafts_text = UnvalidatedDraftsText(model.drafts);
    if (!out.text.empty()) ImGui::TextUnformatted(out.text.c_str());
    if (!out.drafts_text.empty()) ImGui::TextUnformatted(out.drafts_text.c_str());
    ImGui::Spacing();
    std::map<std::string, ItemRect>& buttons = out.buttons;
    bool first = true;
    if (model.rows_to_publish > 0) {
        if (FinishButton(buttons, "Publish and Close", true) || ReturnPressed())
            out.answer = CloseQuestionAnswer::PublishAndClose;
        first = false;
    }
    if (FinishButton(buttons, "Close Without Publishing", false, !first))
        out.answer = CloseQuestionAnswer::CloseWithoutPublishing;
    if (FinishButton(buttons, "Cancel", false, true) || FinishKeyPressed(ImGuiKey_Escape))
        out.answer = CloseQuestionAnswer::Cancel;
    if (out.answer != CloseQuestionAnswer::None) {
        ImGui::CloseCurrentPopup();
        RequestMainLoopWake(WakeReason::Other);
    }
    ImGui::EndPopup();
    return out;
}
