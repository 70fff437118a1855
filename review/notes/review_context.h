#pragma once
// The review context of a playlist row: project, sequence, shot, version,
// department and artist, derived from the row and its shot group, with the
// texts a script stored for the row's media laid over them.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct ReviewContext {
    std::string project;
    std::string sequence;
    std::string shot;
    std::string version;
    std::string department;
    std::string artist;

    bool operator==(const ReviewContext&) const = default;
};

// The six keys in their order: "project", "sequence", "shot", "version",
// "department", "artist".
inline constexpr std::array<const char*, 6> kReviewContextKeys = {"project", "sequence",   "shot",
                                                                  "version", "department", "artist"};
std::string& ContextText(ReviewContext& context, size_t index);
const std::string& ContextText(const ReviewContext& context, size_t index);

// Derived from row `row` of the player's playlist and its shot group; empty
// for a row out of range. The project only ever comes from a stored context.
ReviewContext ComputeRowContext(int32_t row);
// Text by text, the preferred one when it is not empty, else the fallback's.
ReviewContext MergeRowContext(const ReviewContext& preferred, const ReviewContext& fallback);

// The contexts scripts stored this run ("set-review-context"), by media path
// with "/" separators. Main thread only.
std::map<std::string, ReviewContext>& StoredReviewContexts();
// The stored context of the row's media merged over the derived one.
ReviewContext ShotContextOfRow(int32_t row);

// {"project" ... "artist": the row's texts, "index": the row, "given": the
// keys the stored context fills, in key order}.
nlohmann::json ReviewContextJson(int32_t row);
