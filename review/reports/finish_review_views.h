#pragma once
// The views of Finish Review: the modal dialog of its stages, the banner that
// invites it once every shot has a decision, and the question a close asks
// while notes and statuses are still unpublished. Immediate-mode, main
// thread; each records its buttons' rectangles for the automation report.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "model/item_rect.h"
#include "review/reports/finish_review.h"

struct FinishReviewDialogModel {
    FinishReviewStage stage = FinishReviewStage::Idle;
    bool publish_target = false;  // a tracker site is connected
    int32_t undecided_shots = 0;
    std::string progress_text;
    std::string still_writing_text;
    bool waiting_acknowledged = false;
    std::string outcome_text;
    int32_t save_state = kFinishReviewNotSaved;
    int32_t notes_published = 0;
    int32_t statuses_published = 0;
    int32_t not_linked = 0;
    std::string site_name;
    std::array<char, 128>* reviewer_name = nullptr;  // edited in place in the ask-name stage
    float scale = 1.0f;
};

struct FinishReviewDialogOutput {
    bool anyway_confirm = false;
    bool go_back = false;
    bool close_player = false;
    bool keep_working = false;
    bool retry = false;
    int32_t export_choice = -1;  // 0 PDF, 1 CSV, 2 HTML
    bool not_now = false;
    bool wait = false;
    bool anyway_waiting = false;
    bool back_to_review = false;
    bool continue_name = false;
    bool cancel_name = false;
    bool cancel_publishing = false;  // Escape while the tracker publishes
    bool visible = false;
    std::string shown_text;
    std::map<std::string, ItemRect> buttons;
    ItemRect window;  // the dialog's whole window, its title bar included
};

FinishReviewDialogOutput DrawFinishReviewDialog(const FinishReviewDialogModel& model);

struct FinishReviewBannerModel {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool show = false;
};

struct FinishReviewBannerOutput {
    bool finish = false;
    bool dismiss = false;
    ItemRect banner;
    ItemRect finish_button;
    ItemRect dismiss_button;
};

FinishReviewBannerOutput DrawFinishReviewBanner(const FinishReviewBannerModel& model, float scale);

inline constexpr const char* kCloseQuestionTitle = "Publish your review before closing?";

struct CloseQuestionModel {
    int32_t rows_to_publish = 0;
    int32_t drafts = 0;
    bool open_now = false;
};

enum class CloseQuestionAnswer { None, PublishAndClose, CloseWithoutPublishing, Cancel };

struct CloseQuestionOutput {
    bool shown = false;
    CloseQuestionAnswer answer = CloseQuestionAnswer::None;
    std::string text;
    std::string drafts_text;
    std::map<std::string, ItemRect> buttons;
};

CloseQuestionOutput DrawCloseQuestionView(const CloseQuestionModel& model);
