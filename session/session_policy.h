#pragma once
// Who besides the host may record review decisions in an online review: the
// host keeps one policy per session and sends it as "session_policy"; a guest
// keeps the last one received and checks its own right before deciding.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

inline constexpr std::size_t kMostPolicyEntries = 64;
inline constexpr std::size_t kMostSeatEmails = 256;

enum class SeatDecisionResult : int { Changed = 0, Unchanged = 1, Full = 2, BadSeat = 3 };
enum class DeciderEmailResult : int { Added = 0, Listed = 1, Full = 2, Unusable = 3 };

struct SessionPolicy {
    bool decide_all = false;
    std::vector<std::string> deciders;                             // sender ids, compared byte for byte
    std::vector<std::string> decider_emails;                       // lower case
    std::vector<std::pair<std::string, std::string>> seat_emails;  // host only; never sent

    bool MayDecide(const std::string& sender_id, const std::string& email) const;
    bool MayDecideSeat(const std::string& sender_id, const std::string& email) const;
    std::string KnownEmailOfSeat(const std::string& sender_id) const;
    SeatDecisionResult SetSeatDecision(const std::string& sender_id, const std::string& email, bool allow);
    // The normalised address joins `decider_emails` unless it is listed, 64
    // are, or it does not normalise.
    DeciderEmailResult AllowDeciderEmail(const std::string& email);
    std::size_t AllowedCount() const { return deciders.size() + decider_emails.size(); }

private:
    bool RememberSeatEmail(const std::string& sender_id, const std::string& email);
};

// The compact "session_policy" text ("policy_version" 1, "review" holding the
// three lists the guests read).
std::string MakeSessionPolicyMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                     const SessionPolicy& policy);
// An empty policy unless the message holds a "review" object; string entries
// only, at most 64 of each list.
SessionPolicy ReadSessionPolicyReview(const nlohmann::json& message);

// The "email" claim of a signed link token's middle part; empty when there is none.
std::string EmailFromTokenClaims(const std::string& token);
