/*
 * Keeps roles per playlist and address, and a pending notes count, in process-wide objects filled
 * from the settings JSON and written back to it. Addresses are compared in normalised form and
 * playlists by key, and list order records how recently a key was given roles, so eviction takes
 * the front. Reading refuses the whole role record over one bad entry, so code that changes the
 * list has to leave nothing the reader rejects.
 */
#include "settings/role_memory.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/fnv1a.h"
#include "platform/main_thread.h"

namespace {

using nlohmann::json;

// Limits shared by the reader and the code that adds entries: a list grown past them in memory
// would be saved and then refused whole when read again.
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
    // A stored address is refused rather than repaired: "A@b" normalises to "a@b", differs, and
    // fails. That lets the duplicate test below and later lookups compare plain strings.
    if (normal.empty() || normal != email) return Fail(why, "an e-mail");
    int32_t bits = 0;
    for (const json& role : person["roles"]) {
        if (role == "decider") bits |= kRoleDecider;
        else if (role == "notes")
            bits |= kRoleNotes;
        else
            return Fail(why, "a role");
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
    while (begin < end && (email[begin] == ' ' || email[begin] == '\t')) ++begin;
    while (end > begin && (email[end - 1] == ' ' || email[end - 1] == '\t')) --end;
    std::string out = email.substr(begin, end - begin);
    if (out.size() < 3 || out.size() > 254) return {};
    const size_t at = out.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == out.size() || out.find('@', at + 1) != std::string::npos)
        return {};
    for (char& c : out) {
        // Where char is signed, a byte above 127 would be negative and fail the test for 32 or
        // less; as unsigned, such bytes pass unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte == 127) return {};
        if (byte >= 'A' && byte <= 'Z') c = static_cast<char>(byte - 'A' + 'a');
    }
    return out;
}

std::string PlaylistDecisionKey(const std::string& path) {
    if (path.empty()) return {};
    const uint64_t hash = Fnv1a64(path);
    static const char kHex[] = "0123456789abcdef";
    std::string key = "pl1:";
    // Takes four bits at a time from the top, which keeps leading zeros: a hash of 0x2A gives
    // "pl1:000000000000002a".
    for (int shift = 60; shift >= 0; shift -= 4) key += kHex[(hash >> shift) & 0xF];
    return key;
}

// The returned reference points into the vector and holds only until the list next changes. A new
// entry has no people, and the caller has to add one before the list is saved, since ReadPlaylist
// refuses an empty one.
PlaylistRoles& KeyedAddressLists::Touch(const std::string& key) {
    const auto found = std::find_if(begin(), end(), [&](const PlaylistRoles& entry) { return entry.key == key; });
    if (found != end()) {
        std::rotate(found, found + 1, end());
    } else {
        if (size() >= kMostPlaylists) erase(begin());
        push_back(PlaylistRoles{key, {}});
    }
    return back();
}

// Looking up does not count as use: the order of the list stays. A 0 can mean an invalid address,
// an unknown key or an unknown person.
int32_t RememberedRoles(const RoleMemoryList& list, const std::string& key, const std::string& email) {
    const std::string normal = NormalizeEmailAddress(email);
    if (normal.empty()) return 0;
    for (const PlaylistRoles& playlist : list) {
        if (playlist.key != key) continue;
        for (const PersonRoles& person : playlist.people)
            if (person.email == normal) return person.roles;
    }
    return 0;
}

bool SetRememberedRoles(RoleMemoryList& list, const std::string& key, const std::string& email, int32_t roles) {
    const std::string normal = NormalizeEmailAddress(email);
    if (key.empty() || key.size() > kLongestKey || normal.empty()) return false;
    // Drops the pilot bit, whose word ReadPerson would refuse. A call with kRolePilot alone (1 & 6
    // = 0) therefore takes the removal path below and deletes the address's record.
    roles &= kRoleDecider | kRoleNotes;
    auto entry = std::find_if(list.begin(), list.end(), [&](const PlaylistRoles& p) { return p.key == key; });
    if (roles == 0) {
        if (entry == list.end()) return true;
        std::erase_if(entry->people, [&](const PersonRoles& person) { return person.email == normal; });
        if (entry->people.empty()) list.erase(entry);
        return true;
    }
    PlaylistRoles& touched = list.Touch(key);
    // The old record goes before the size test, so a known person in a full list of 64 is replaced
    // without pushing out anyone else; a new one displaces the person at the front.
    std::erase_if(touched.people, [&](const PersonRoles& person) { return person.email == normal; });
    if (touched.people.size() >= kMostPeople) touched.people.erase(touched.people.begin());
    touched.people.push_back({normal, roles});
    return true;
}

bool AllowDecisionsForEmail(RoleMemoryList& list, const std::string& playlist_path, const std::string& email,
                            bool allow) {
    if (!allow) return WithdrawDecisionsForEmail(list, email);
    const std::string key = PlaylistDecisionKey(playlist_path);
    if (key.empty() || NormalizeEmailAddress(email).empty()) return false;
    // Reading the present roles first keeps the notes bit, as SetRememberedRoles replaces the
    // stored value: 4 becomes 4 | 2 = 6. An address that already has the decider bit returns false
    // without moving its key.
    const int32_t roles = RememberedRoles(list, key, email);
    if ((roles & kRoleDecider) != 0) return false;
    return SetRememberedRoles(list, key, email, roles | kRoleDecider);
}

bool WithdrawDecisionsForEmail(RoleMemoryList& list, const std::string& email) {
    const std::string normal = NormalizeEmailAddress(email);
    if (normal.empty()) return false;
    bool changed = false;
    for (PlaylistRoles& playlist : list) {
        // Walks backwards because erase returns the position after the removed person, which was
        // already visited; the decrement at the top of the loop then lands on the one before it.
        for (auto person = playlist.people.end(); person != playlist.people.begin();) {
            --person;
            if (person->email != normal || (person->roles & kRoleDecider) == 0) continue;
            person->roles &= ~kRoleDecider;
            changed = true;
            if (person->roles == 0) person = playlist.people.erase(person);
        }
    }
    // An entry emptied above must go, or the saved record would be refused whole for a playlist
    // without people.
    std::erase_if(list, [](const PlaylistRoles& playlist) { return playlist.people.empty(); });
    return changed;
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
    // Starts as an explicit array, since a default json is null and the reader's is_array test
    // would refuse that for an empty list.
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
    if (!settings.is_object() || !settings.contains(kUnpublishedReviewKey)) return review;
    const json& value = settings[kUnpublishedReviewKey];
    if (!value.is_object() || !value.contains("count") || !value["count"].is_number_integer()) return review;
    const int64_t count = value["count"].get<int64_t>();
    // Compared as 64 bits before narrowing: 3000000000 is above INT32_MAX and gives 0 instead of a
    // wrong 32-bit count.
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
    DOVRANE_MAIN_THREAD_STATIC(list);
    return list;
}

UnpublishedReview& PendingUnpublishedReview() {
    static UnpublishedReview review;
    DOVRANE_MAIN_THREAD_STATIC(review);
    return review;
}

void ReadRoleMemoryKey(const json& settings) {
    // Clearing first matters because ReadRoleMemory leaves its list alone on refusal: roles from
    // an earlier read would otherwise stay after a missing or bad record.
    RoleMemory().clear();
    if (!settings.is_object() || !settings.contains(kRoleMemoryKey)) return;
    std::string why;
    if (!ReadRoleMemory(settings[kRoleMemoryKey], RoleMemory(), why))
        WriteWarningLog("[Session] role memory in the profile ignored: " + why);
}

void WriteRoleMemoryKey(json& settings) {
    // An empty list writes nothing and removes nothing, so cleared roles leave the file only if
    // `settings` came in without this key.
    if (!RoleMemory().empty()) settings[kRoleMemoryKey] = WriteRoleMemory(RoleMemory());
}

void ReadUnpublishedReviewKey(const json& settings) { PendingUnpublishedReview() = ReadUnpublishedReviews(settings); }

void WriteUnpublishedReviewKey(json& settings) {
    if (PendingUnpublishedReview().count > 0)
        settings[kUnpublishedReviewKey] = UnpublishedReviewToJson(PendingUnpublishedReview());
}
