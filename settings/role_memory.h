#pragma once
// Two records of the settings file that belong to review sessions and the
// tracker: the review roles given to people per playlist (given back when
// they join a later session on it), and the notes of a playlist not yet
// published to the tracker when the player last saved (the next start
// reminds of them).
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

inline constexpr int32_t kRolePilot = 1;
inline constexpr int32_t kRoleDecider = 2;
inline constexpr int32_t kRoleNotes = 4;

struct PersonRoles {
    std::string email;  // trimmed and lower-case
    int32_t roles = 0;  // bits
    bool operator==(const PersonRoles&) const = default;
};

struct PlaylistRoles {
    std::string key;  // names the playlist, 1 to 1024 bytes
    std::vector<PersonRoles> people;
    bool operator==(const PlaylistRoles&) const = default;
};

using RoleMemoryList = std::vector<PlaylistRoles>;

struct UnpublishedReview {
    int32_t count = 0;  // 0: nothing to remind
    std::string playlist;
    bool operator==(const UnpublishedReview&) const = default;
};

// Trimmed of white space and lower-cased.
std::string NormalizeEmailAddress(const std::string& email);
// "pilot", "decider", "notes" for the bits set, in that order.
std::vector<std::string> RoleWords(int32_t roles);

// The `role_memory` value: true and `list` replaced when it is accepted
// whole; false with the reason in `why` (a short phrase, never an address)
// and `list` untouched otherwise.
bool ReadRoleMemory(const nlohmann::json& value, RoleMemoryList& list, std::string& why);
nlohmann::json WriteRoleMemory(const RoleMemoryList& list);
// `unpublished_review` of the settings object; anything unusable reads as nothing.
UnpublishedReview ReadUnpublishedReviews(const nlohmann::json& settings);
nlohmann::json UnpublishedReviewToJson(const UnpublishedReview& review);

// The process's records (main thread).
RoleMemoryList& RoleMemory();
UnpublishedReview& PendingUnpublishedReview();

// The settings file's readers and writers of both keys.
void ReadRoleMemoryKey(const nlohmann::json& settings);
void WriteRoleMemoryKey(nlohmann::json& settings);
void ReadUnpublishedReviewKey(const nlohmann::json& settings);
void WriteUnpublishedReviewKey(nlohmann::json& settings);
