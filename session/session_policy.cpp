/*
 * Decides which seats may record review decisions, and turns those rights into a JSON message and
 * back. SetSeatDecision and AllowDeciderEmail edit the lists, MakeSessionPolicyMessage writes them
 * out, and ReadSessionPolicyReview rebuilds a policy that MayDecide can query. A right hangs on an
 * email address where a usable one is given and on the sender id otherwise; seat_emails ties the
 * two together, so a seat can be judged, or lose its right, by id alone. EmailFromTokenClaims
 * reads an address out of a token's text and touches no policy.
 */
#include "session/session_policy.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"
#include "foundation/text.h"
#include "settings/role_memory.h"
#include "settings/user_identity.h"

using nlohmann::json;

namespace {

// The casts to unsigned char matter: std::tolower is undefined for negative values other than EOF,
// which a plain char above 127 can give.
bool SameFolded(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Usable for a decider: 3 to 254 bytes, one at sign neither first nor last,
// no control byte, space or DEL. Lower-cased; empty when not usable.
std::string UsableEmail(const std::string& email) { return IsPlausibleEmail(email) ? Lower(email) : std::string(); }

// Removes the first match only, which is enough because the adding methods search for an item
// before they push it. An empty item removes nothing, so a caller may pass an address it doesn't
// have.
bool EraseOne(std::vector<std::string>& list, const std::string& item) {
    if (item.empty()) return false;
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

std::vector<std::string> ReadStringListUpTo64(const json& review, const char* key) {
    std::vector<std::string> out;
    auto list = review.find(key);
    if (list == review.end() || !list->is_array()) return out;
    for (const json& item : *list) {
        // The cap counts the strings kept, so entries of other types are skipped without using up
        // a place.
        if (out.size() >= kMostPolicyEntries) break;
        if (item.is_string()) out.push_back(item.get<std::string>());
    }
    return out;
}

int Base64UrlValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

bool SessionPolicy::MayDecide(const std::string& sender_id, const std::string& email) const {
    if (decide_all) return true;
    // An empty address is not compared, so an empty entry in a received list gives no right to a
    // seat without one. Case is folded on both sides because ReadSessionPolicyReview keeps
    // addresses as they came.
    if (!email.empty())
        for (const std::string& allowed : decider_emails)
            if (SameFolded(allowed, email)) return true;
    if (!sender_id.empty() && std::find(deciders.begin(), deciders.end(), sender_id) != deciders.end()) return true;
    return false;
}

bool SessionPolicy::MayDecideSeat(const std::string& sender_id, const std::string& email) const {
    if (MayDecide(sender_id, email)) return true;
    // Falls back on the address remembered for the seat when the id and the given address don't
    // suffice. An exact compare works because SetSeatDecision puts the same lower-cased text in
    // both lists.
    for (const auto& [seat, known] : seat_emails)
        if (seat == sender_id)
            return std::find(decider_emails.begin(), decider_emails.end(), known) != decider_emails.end();
    return false;
}

DeciderEmailResult SessionPolicy::AllowDeciderEmail(const std::string& email) {
    const std::string normal = NormalizeEmailAddress(email);
    if (normal.empty()) return DeciderEmailResult::Unusable;
    if (std::find(decider_emails.begin(), decider_emails.end(), normal) != decider_emails.end())
        return DeciderEmailResult::Listed;
    // Tested after the search, so an address already present gives Listed even when the list is
    // full.
    if (decider_emails.size() >= kMostPolicyEntries) return DeciderEmailResult::Full;
    decider_emails.push_back(normal);
    return DeciderEmailResult::Added;
}

std::string SessionPolicy::KnownEmailOfSeat(const std::string& sender_id) const {
    for (const auto& [seat, known] : seat_emails)
        if (seat == sender_id) return known;
    return {};
}

bool SessionPolicy::RememberSeatEmail(const std::string& sender_id, const std::string& email) {
    // No address means nothing to store, which counts as success so that a grant by sender id
    // alone goes through. An address remembered earlier stays.
    if (email.empty()) return true;
    for (auto& [seat, known] : seat_emails)
        if (seat == sender_id) {
            known = email;
            return true;
        }
    // A full table first drops the pairs whose address is not on the decider list, since they give
    // no right in MayDecideSeat. If all 256 are still in use, the new seat is turned away.
    if (seat_emails.size() >= kMostSeatEmails) {
        std::erase_if(seat_emails, [this](const auto& pair) {
            return std::find(decider_emails.begin(), decider_emails.end(), pair.second) == decider_emails.end();
        });
        if (seat_emails.size() >= kMostSeatEmails) return false;
    }
    seat_emails.emplace_back(sender_id, email);
    return true;
}

SeatDecisionResult SessionPolicy::SetSeatDecision(const std::string& sender_id, const std::string& email, bool allow) {
    const std::string usable = UsableEmail(email);
    if (allow) {
        if (sender_id.empty() || sender_id.size() > 128) return SeatDecisionResult::BadSeat;
        // The list and the item are chosen together: seat "s1" with no usable address puts "s1" in
        // deciders, while with a usable one only the lower-cased address joins decider_emails.
        std::vector<std::string>& list = usable.empty() ? deciders : decider_emails;
        const std::string& item = usable.empty() ? sender_id : usable;
        // The seat is remembered even when the item is already listed, because a second seat may
        // share the address.
        if (std::find(list.begin(), list.end(), item) != list.end())
            return RememberSeatEmail(sender_id, usable) ? SeatDecisionResult::Unchanged : SeatDecisionResult::Full;
        // Room is tested before RememberSeatEmail runs, and the push comes last, so a Full result
        // leaves both decider lists as they were.
        if (list.size() < kMostPolicyEntries && RememberSeatEmail(sender_id, usable)) {
            list.push_back(item);
            return SeatDecisionResult::Changed;
        }
        return SeatDecisionResult::Full;
    }
    // Must be read before the pairs are erased, or the address granted earlier could not be
    // withdrawn. Seats sharing that address lose the right with it; decide_all is not touched.
    const std::string remembered = KnownEmailOfSeat(sender_id);
    std::erase_if(seat_emails, [&](const auto& pair) { return pair.first == sender_id; });
    bool removed = EraseOne(deciders, sender_id);
    // EraseOne stands left of || so that it runs even when something was already removed; the
    // other way round, short-circuiting would leave the address listed.
    removed = EraseOne(decider_emails, remembered) || removed;
    removed = EraseOne(decider_emails, usable) || removed;
    return removed ? SeatDecisionResult::Changed : SeatDecisionResult::Unchanged;
}

std::string MakeSessionPolicyMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                     const SessionPolicy& policy) {
    json deciders = json::array(), emails = json::array();
    // By default nlohmann's dump throws on text that isn't valid UTF-8, so ids and addresses are
    // sanitised before they enter the message.
    for (const std::string& id : policy.deciders) deciders.push_back(SanitizeUtf8(id));
    for (const std::string& email : policy.decider_emails) emails.push_back(SanitizeUtf8(email));
    const json message = {
        {"type", "session_policy"},
        {"session_id", SanitizeUtf8(session_id)},
        {"sender_id", SanitizeUtf8(sender_id)},
        {"timestamp", timestamp},
        {"policy_version", 1},
        {"review", {{"decide_all", policy.decide_all}, {"deciders", deciders}, {"decider_emails", emails}}}};
    return JsonText(message);
}

SessionPolicy ReadSessionPolicyReview(const json& message) {
    SessionPolicy policy;
    if (!message.is_object()) return policy;
    auto review = message.find("review");
    if (review == message.end() || !review->is_object()) return policy;
    auto all = review->find("decide_all");
    // A missing or non-boolean value counts as false, so a malformed message doesn't open
    // decisions to everyone.
    policy.decide_all = all != review->end() && all->is_boolean() && all->get<bool>();
    policy.deciders = ReadStringListUpTo64(*review, "deciders");
    policy.decider_emails = ReadStringListUpTo64(*review, "decider_emails");
    return policy;
}

std::string EmailFromTokenClaims(const std::string& token) {
    const std::size_t first = token.find('.');
    if (first == std::string::npos) return {};
    const std::size_t second = token.find('.', first + 1);
    const std::string middle =
        token.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (middle.empty()) return {};
    std::string bytes;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : middle) {
        if (c == '=') break;
        const int value = Base64UrlValue(c);
        if (value < 0) return {};
        // Six bits enter per character and a byte leaves once eight are waiting. For "ey" the
        // values are 30 and 50: 30 * 64 + 50 = 1970 holds 12 bits, and 1970 >> 4 = 123 is "{",
        // with 4 bits left over. Older bits falling off the top do no harm, as their bytes are
        // already out.
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // With exceptions turned off, bad JSON gives a discarded value, which fails the object test
    // below.
    const json claims = json::parse(bytes, nullptr, false);
    if (!claims.is_object()) return {};
    auto email = claims.find("email");
    return email != claims.end() && email->is_string() ? email->get<std::string>() : std::string();
}
