/*
 * Overwrites the kept record whole on an ordinary close, so a count of zero clears an older
 * reminder.
 */
#include "app/close/unpublished_reminder.h"

void RecordUnpublishedReminder(const UnpublishedCloseFacts& facts, UnpublishedReview& record) {
    if (facts.single_shot || facts.review_folder_given) return;
    if (facts.rows_to_publish <= 0) {
        record = UnpublishedReview{};
        return;
    }
    record = UnpublishedReview{facts.rows_to_publish, facts.playlist};
}
