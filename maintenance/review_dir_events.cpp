#include "maintenance/review_dir_events.h"

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"

namespace {

using nlohmann::json;

std::string Line(const json& value) { return JsonText(value); }

}  // namespace

std::string ReviewExportingEventJson(const std::string& folder, uint64_t pictures) {
    return Line({{"event", "review-exporting"}, {"dir", folder}, {"pictures", pictures}});
}

std::string ReviewExportedEventJson(const std::string& folder, const ReviewPublishOutcome& outcome) {
    json missing = json::array();
    for (const MissingPicture& picture : outcome.missing) {
        missing.push_back({{"row", picture.row},
                           {"shot", picture.shot},
                           {"frame", picture.frame},
                           {"display_frame", picture.display_frame},
                           {"image", picture.image},
                           {"reason", picture.reason}});
    }
    return Line({{"event", "review-exported"},
                 {"dir", folder},
                 {"complete", outcome.complete},
                 {"published", outcome.published},
                 {"written", outcome.written},
                 {"missing", missing}});
}

int ReviewDirExitStatus(const ReviewPublishOutcome& outcome) {
    return outcome.complete && outcome.published ? 0 : kExitReviewNotPublished;
}

ReviewPublishOutcome UnwrittenReviewOutcome(const std::vector<MissingPicture>& planned) {
    ReviewPublishOutcome outcome;
    outcome.missing = planned;
    for (MissingPicture& picture : outcome.missing) picture.reason = "not written";
    return outcome;
}
