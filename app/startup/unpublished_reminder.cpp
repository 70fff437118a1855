/*
 * Keeps one record of review rows left unsent at close and turns it into the reminder's sentence.
 */
#include "app/startup/unpublished_reminder.h"

void RecordUnpublishedReminder(const UnpublishedCloseFacts& facts, UnpublishedReview& record) {
    // These runs leave an earlier record as it was, whereas a count of zero clears it.
    if (facts.single_shot || facts.review_folder_given) return;
    if (facts.rows_to_publish <= 0) {
        record = UnpublishedReview{};
        return;
    }
    record = UnpublishedReview{facts.rows_to_publish, facts.playlist};
}

std::string UnpublishedReminderText(const UnpublishedReview& record) {
    // An empty text means there is nothing to remind of.
    if (record.count <= 0) return {};
    std::string text = "Unpublished review: " + std::to_string(record.count) +
                       (record.count == 1 ? " row still holds" : " rows still hold") +
                       " notes or statuses not sent to the tracker";
    if (!record.playlist.empty()) text += " (" + record.playlist + ")";
    return text;
}
