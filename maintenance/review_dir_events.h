#pragma once
// What a pipeline tool that started the player on a review folder learns at
// the close: "review-exporting" with the number of pictures to write, then
// "review-exported" with what was written and what is missing. The player
// ends non-zero unless the folder is complete and published, so a tool that
// only reads the exit status never takes an unfinished review for done.
#include <cstdint>
#include <string>
#include <vector>

struct MissingPicture {
    uint64_t row = 0;
    std::string shot;
    int32_t frame = 0;
    int32_t display_frame = 0;
    std::string image;
    std::string reason;
};

struct ReviewPublishOutcome {
    bool complete = false;
    bool published = false;
    std::vector<std::string> written;
    std::vector<MissingPicture> missing;
};

// The exit status of a close with a review folder that was not complete and published.
inline constexpr int kExitReviewNotPublished = 74;

// Compact JSON lines, keys in ascending order, invalid UTF-8 as U+FFFD.
std::string ReviewExportingEventJson(const std::string& folder, uint64_t pictures);
std::string ReviewExportedEventJson(const std::string& folder, const ReviewPublishOutcome& outcome);

// 0 for a complete, published folder; kExitReviewNotPublished otherwise.
int ReviewDirExitStatus(const ReviewPublishOutcome& outcome);

// A review that was never written (an empty playlist): nothing is published
// and every planned picture is missing as "not written".
ReviewPublishOutcome UnwrittenReviewOutcome(const std::vector<MissingPicture>& planned);
