#include "settings/role_memory.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"

namespace {

using nlohmann::json;

constexpr size_t kMostPlaylists = 64;
constexpr size_t kMostPeople = 64;
constexpr size_t kLongestKey = 1024;

bool Fail(std::string& why, const char* reason) {
    why = reason;
    return false;
}

// One person's record; false with the reason.
bool ReadPerson(const json& person, const std::vector<PersonRoles>& earlier, PersonRoles& out, std::string& why) {
    if (!person.is_object() || !person.contains("email") || !person["email"].is_string() || !person.contains("roles") ||
        !person["roles"].is_array() || person["roles"].size() > 3)
        return Fail(why, "a person");
    const std::string& email = person["email"].get_ref<const std::string&>();
    const std::string normal = NormalizeEmailAddress(email);
    if (normal.empty() || normal != email) return Fail(why, "an e-mail");
    int32_t bits = 0;
    for (const json& role : person["roles"]) {
        if (role == "decider") bits |= kRoleDecider;
        else if (role == "notes") bits |= kRoleNotes;
        else return Fail(why, "a role");
    }
    if (bits == 0) return Fail(why, "a person without a role");
    for (const PersonRoles& other : earlier)
        if (other.email == email) return Fail(why, "an e-mail twice");
    out = PersonRoles{email, bits};
    return true;
}

bool ReadPlaylist(const json& entry, const RoleMemoryList& earlier, PlaylistRoles& out, std::string& why) {
    if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string() || !entry.contains("people") ||
        !entry["people"].is_array())
        return Fail(why, "a playlist");
    const std::string& key = entry["key"].get_ref<const std::string&>();
    if (key.empty() || key.size() > kLongestKey) return Fail(why, "a playlist's key");
    if (entry["people"].size() > kMostPeople) return Fail(why, "too many people");
    for (const PlaylistRoles& other : earlier)
        if (other.key == key) return Fail(why, "a playlist twice");
    PlaylistRoles playlist{key, {}};
    for (const json& person : entry["people"]) {
        PersonRoles read;
        if (!ReadPerson(person, playlist.people, read, why)) return false;
        playlist.people.push_back(std::move(read));
    }
    if (playlist.people.empty()) return Fail(why, "a playlist without people");
    out = std::move(playlist);
    return true;
}

}  // namespace

std::string NormalizeEmailAddress(const std::string& email) {
    size_t begin = 0;
    size_t end = email.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(email[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(email[end - 1]))) --end;
    std::string out = email.substr(begin, end - begin);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string> RoleWords(int32_t roles) {
    std::vector<std::string> words;
    if (roles & kRolePilot) words.emplace_back("pilot");
    if (roles & kRoleDecider) words.emplace_back("decider");
    if (roles & kRoleNotes) words.emplace_back("notes");
    return words;
}

bool ReadRoleMemory(const json& value, RoleMemoryList& list, std::string& why) {
    if (!value.is_object()) return Fail(why, "not an object");
    if (!value.contains("version") || !value["version"].is_number_integer() || value["version"] != 1)
        return Fail(why, "version");
    if (!value.contains("playlists") || !value["playlists"].is_array()) return Fail(why, "playlists");
    if (value["playlists"].size() > kMostPlaylists) return Fail(why, "too many playlists");
    RoleMemoryList read;
    for (const json& entry : value["playlists"]) {
        PlaylistRoles playlist;
        if (!ReadPlaylist(entry, read, playlist, why)) return false;
        read.push_back(std::move(playlist));
    }
    list = std::move(read);
    return true;
}

json WriteRoleMemory(const RoleMemoryList& list) {
    json playlists = json::array();
    for (const PlaylistRoles& playlist : list) {
        json people = json::array();
        for (const PersonRoles& person : playlist.people)
            people.push_back({{"email", person.email}, {"roles", RoleWords(person.roles)}});
        playlists.push_back({{"key", playlist.key}, {"people", people}});
    }
    return {{"version", 1}, {"playlists", playlists}};
}

UnpublishedReview ReadUnpublishedReviews(const json& settings) {
    UnpublishedReview review;
    if (!settings.is_object() || !settings.contains("unpublished_review")) return review;
    const json& value = settings["unpublished_review"];
    if (!value.is_object() || !value.contains("count") || !value["count"].is_number_integer()) return review;
    const int64_t count = value["count"].get<int64_t>();
    review.count = count > 0 && count <= INT32_MAX ? static_cast<int32_t>(count) : 0;
    if (review.count > 0 && value.contains("playlist") && value["playlist"].is_string())
        review.playlist = value["playlist"].get<std::string>();
    return review;
}

json UnpublishedReviewToJson(const UnpublishedReview& review) {
    return {{"count", review.count}, {"playlist", review.playlist}};
}

RoleMemoryList& RoleMemory() {
    static RoleMemoryList list;
    return list;
}

UnpublishedReview& PendingUnpublishedReview() {
    static UnpublishedReview review;
    return review;
}

void ReadRoleMemoryKey(const json& settings) {
    RoleMemory().clear();
    if (!settings.is_object() || !settings.contains("role_memory")) return;
    std::string why;
    if (!ReadRoleMemory(settings["role_memory"], RoleMemory(), why))
        WriteDebugLog("[Session] role memory in the profile ignored: " + why);
}

void WriteRoleMemoryKey(json& settings) {
    if (!RoleMemory().empty()) settings["role_memory"] = WriteRoleMemory(RoleMemory());
}

void ReadUnpublishedReviewKey(const json& settings) { PendingUnpublishedReview() = ReadUnpublishedReviews(settings); }

void WriteUnpublishedReviewKey(json& settings) {
    if (PendingUnpublishedReview().count > 0) settings["unpublished_review"] = UnpublishedReviewToJson(PendingUnpublishedReview());
}
