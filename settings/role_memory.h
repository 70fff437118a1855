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

// The settings file's members read and written here, as their entries in the
// catalogue (settings/preference_declarations.cpp) name them.
inline constexpr const char* kRoleMemoryKey = "role_memory";
inline constexpr const char* kUnpublishedReviewKey = "unpublished_review";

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

// Per-key address lists, least recently used first, at most 64 keys.
struct KeyedAddressLists : std::vector<PlaylistRoles> {
    using std::vector<PlaylistRoles>::vector;
    // The entry of `key` moved to the end with its people, or a new empty one
    // appended there (the least recently used key dropped when 64 are held).
    PlaylistRoles& Touch(const std::string& key);
};
using RoleMemoryList = KeyedAddressLists;

struct UnpublishedReview {
    int32_t count = 0;  // 0: nothing to remind
    std::string playlist;
    bool operator==(const UnpublishedReview&) const = default;
};

// The one form in which the session code compares addresses: spaces and tabs
// trimmed, ASCII letters lower-cased; empty unless 3 to 254 bytes with one
// at sign, neither first nor last, and no control byte, space or DEL.
std::string NormalizeEmailAddress(const std::string& email);
// "pl1:" + the 64-bit FNV-1a hash of the playlist file's path in 16 hex
// digits; empty for an empty path. People's roles are kept under it.
std::string PlaylistDecisionKey(const std::string& path);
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

// The roles of an address under a key (0 when none).
int32_t RememberedRoles(const RoleMemoryList& list, const std::string& key, const std::string& email);
// Keeps only the decider and notes bits; with none left the address goes (and
// a key without people). The touched key moves to the end, the oldest key or
// person making room. False (nothing changed) for a key of 0 or over 1024
// bytes or an address that does not normalise.
bool SetRememberedRoles(RoleMemoryList& list, const std::string& key, const std::string& email, int32_t roles);
// Allow: the decider bit for the address under the playlist's key; true only
// when it was not set. Not allow: `WithdrawDecisionsForEmail`.
bool AllowDecisionsForEmail(RoleMemoryList& list, const std::string& playlist_path, const std::string& email,
                            bool allow);
// The decider bit of the address cleared under every key; true when any was.
bool WithdrawDecisionsForEmail(RoleMemoryList& list, const std::string& email);

// The process's records (main thread).
RoleMemoryList& RoleMemory();
UnpublishedReview& PendingUnpublishedReview();

// The settings file's readers and writers of both keys.
void ReadRoleMemoryKey(const nlohmann::json& settings);
void WriteRoleMemoryKey(nlohmann::json& settings);
void ReadUnpublishedReviewKey(const nlohmann::json& settings);
void WriteUnpublishedReviewKey(nlohmann::json& settings);
