/*
 * Follows the right to decide from the host's change to the guest's copy: SetSeatDecision stores
 * it, MakeSessionPolicyMessage writes it out and ReadSessionPolicyReview restores it from json. A
 * right is held under an e-mail when a usable one is given and otherwise under the seat id, and
 * the two are looked up by different rules. The last test reads an e-mail out of a token's claims.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "foundation/base64.h"
#include "session/session_policy.h"

namespace {

using nlohmann::json;

TEST(SessionPolicyRights, EmailsMatchWithoutCaseAndSeatIdsExactly) {
    SessionPolicy policy;
    EXPECT_EQ(policy.SetSeatDecision("seat-a", "Ann@Studio.example", true), SeatDecisionResult::Changed);
    EXPECT_EQ(policy.decider_emails, std::vector<std::string>{"ann@studio.example"});
    EXPECT_TRUE(policy.MayDecide("", "ANN@studio.EXAMPLE"));
    EXPECT_TRUE(policy.MayDecideSeat("seat-a", "")) << "the remembered e-mail of the seat";
    // Text that is no e-mail is not stored as one: the right goes to the seat id, which MayDecide
    // finds without an e-mail.
    EXPECT_EQ(policy.SetSeatDecision("seat-b", "not an email", true), SeatDecisionResult::Changed);
    EXPECT_TRUE(policy.MayDecide("seat-b", ""));
    EXPECT_FALSE(policy.MayDecide("SEAT-B", "")) << "sender ids compare byte for byte";
    EXPECT_EQ(policy.SetSeatDecision("seat-b", "", true), SeatDecisionResult::Unchanged);

    // Stopping a seat allowed under its e-mail removes it even when the e-mail is not given now.
    EXPECT_EQ(policy.SetSeatDecision("seat-a", "", false), SeatDecisionResult::Changed);
    EXPECT_TRUE(policy.decider_emails.empty());
    EXPECT_FALSE(policy.MayDecideSeat("seat-a", ""));
    EXPECT_EQ(policy.SetSeatDecision("seat-a", "", false), SeatDecisionResult::Unchanged);

    EXPECT_EQ(policy.SetSeatDecision("", "x@y.z", true), SeatDecisionResult::BadSeat);
    EXPECT_EQ(policy.SetSeatDecision(std::string(129, 's'), "", true), SeatDecisionResult::BadSeat);
    SessionPolicy full;
    // The 64 ids fill the list, so the next one is refused and gets no right.
    for (int k = 0; k < 64; ++k)
        ASSERT_EQ(full.SetSeatDecision("s" + std::to_string(k), "", true), SeatDecisionResult::Changed);
    EXPECT_EQ(full.SetSeatDecision("s64", "", true), SeatDecisionResult::Full);
    EXPECT_FALSE(full.MayDecide("s64", ""));
}

TEST(SessionPolicyMessage, GuestsReadOnlyTheListsTheHostSends) {
    SessionPolicy policy;
    policy.SetSeatDecision("seat-a", "ann@studio.example", true);
    policy.SetSeatDecision("seat-b", "", true);
    const json written = json::parse(MakeSessionPolicyMessage("SESS-1", "host", 2.0, policy));
    EXPECT_EQ(written["type"], "session_policy");
    EXPECT_EQ(written["policy_version"], 1);
    // seat-a was allowed under its e-mail, so its id must not appear; seat-b has none and is sent
    // as an id.
    EXPECT_FALSE(written.dump().find("seat-a") != std::string::npos) << "seat e-mails are never sent";
    const SessionPolicy read = ReadSessionPolicyReview(written);
    EXPECT_EQ(read.deciders, std::vector<std::string>{"seat-b"});
    EXPECT_EQ(read.decider_emails, std::vector<std::string>{"ann@studio.example"});
    EXPECT_FALSE(read.decide_all);

    // The string "true" is not a boolean and leaves decide_all off; list entries that are not
    // strings are skipped while the rest keep their order.
    json odd = {{"review", {{"decide_all", "true"}, {"deciders", {"a", 3, nullptr, "b"}}}}};
    const SessionPolicy lenient = ReadSessionPolicyReview(odd);
    EXPECT_FALSE(lenient.decide_all);
    EXPECT_EQ(lenient.deciders, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ReadSessionPolicyReview(json{{"type", "session_policy"}}).deciders.empty());
}

TEST(SessionPolicyMessage, TheInviteEmailComesFromTheTokensClaims) {
    // The claims are the part after the first dot, up to the second dot or the end. An empty part,
    // one outside the URL-safe alphabet, and an email that is a number each give an empty string.
    const std::string claims = Base64UrlEncode(R"({"email":"ann@studio.example","role":"web"})");
    EXPECT_EQ(EmailFromTokenClaims("head." + claims + ".signature"), "ann@studio.example");
    EXPECT_EQ(EmailFromTokenClaims("head." + claims), "ann@studio.example");
    EXPECT_EQ(EmailFromTokenClaims("head..sig"), "");
    EXPECT_EQ(EmailFromTokenClaims("no-dots"), "");
    EXPECT_EQ(EmailFromTokenClaims("h.a+b/c.s"), "") << "only the URL-safe alphabet";
    EXPECT_EQ(EmailFromTokenClaims("h." + Base64UrlEncode(R"({"email":5})") + ".s"), "");
}

}  // namespace
