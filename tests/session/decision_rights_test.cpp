// The host's texts about who decides, and rights given back to people the
// playlist's last review allowed.
#include <gtest/gtest.h>

#include "session/decision_rights.h"

namespace {

// An empty name in the list is shown as Guest, and two names are joined with "and". From three
// names on, the first one stays and the rest become a number: Mira, Jon and Ana give 3 - 1 = 2
// others. The notices below are built on the same joining, so a change here shows up in their
// texts too.
TEST(DecisionRights, NamesJoinAsTheHintReadsThem) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""},
        {{"Mira"}, "Mira"},
        {{"Mira", ""}, "Mira and Guest"},
        {{"Mira", "Jon", "Ana"}, "Mira and 2 others"},
    };
    for (const auto& [names, joined] : cases) EXPECT_EQ(JoinNames(names), joined);
    EXPECT_EQ(DeciderLabel(""), "Guest") << "a seat that gave no name decides as Guest";
    EXPECT_EQ(DeciderLabel("Mira"), "Mira");
    EXPECT_EQ(DecisionsByText({}), "");
    EXPECT_EQ(GivenBackNotice({"Mira"}), "Mira decides, as in the last review");
    EXPECT_EQ(GivenBackNotice({"Mira", "Jon"}), "Mira and Jon decide, as in the last review");
}

TEST(DecisionRights, TheHeldNoticeNamesOtherSeatsThatDecide) {
    SessionPolicy policy;
    const std::vector<DecisionSeat> seats = {{"host", "h@s.t", "Host", true},
                                             {"s1", "Mira@S.t", "Mira", false},
                                             {"s2", "", "Jon", false},
                                             {"s3", "ana@s.t", "Ana", false}};
    EXPECT_EQ(DecisionsHeldNotice(policy, seats), "") << "nobody else decides: the keys work";
    policy.decider_emails = {"mira@s.t", "h@s.t"};
    policy.deciders = {"s2"};
    // Knowing the address of s3 gives no right by itself: Ana is missing from the notice until her
    // address joins decider_emails further down.
    policy.seat_emails = {{"s3", "ana@s.t"}};
    EXPECT_EQ(DecisionsHeldNotice(policy, seats),
              "Decisions by Mira and Jon. Stop Decisions in People to decide yourself.");
    policy.decider_emails.push_back("ana@s.t");
    EXPECT_EQ(DecidingSeatNames(policy, seats), (std::vector<std::string>{"Mira", "Jon", "Ana"}))
        << "the host's own seat is never named";
}

// One seat for each reason to be passed over: Jon is remembered with another role, the host needs
// no right given back, Ana was allowed under a different playlist's key, and the last seat has no
// address to look up. Only Mira is left, and she matches although her seat spells the address in
// capitals.
TEST(DecisionRights, RememberedDecidersGetTheirRightBackOnce) {
    RoleMemoryList memory;
    const std::string key = PlaylistDecisionKey("/shows/a.qjl");
    SetRememberedRoles(memory, key, "mira@s.t", kRoleDecider);
    SetRememberedRoles(memory, key, "jon@s.t", kRoleNotes);
    SetRememberedRoles(memory, key, "h@s.t", kRoleDecider);
    SetRememberedRoles(memory, PlaylistDecisionKey("/shows/b.qjl"), "ana@s.t", kRoleDecider);
    const std::vector<DecisionSeat> seats = {{"host", "h@s.t", "Host", true},
                                             {"s1", "MIRA@s.t", "Mira", false},
                                             {"s2", "jon@s.t", "Jon", false},
                                             {"s3", "ana@s.t", "Ana", false},
                                             {"s4", "", "Nobody", false}};
    SessionPolicy policy;
    // The call changes the policy as well as returning names, so the second call finds Mira listed
    // and returns nothing.
    EXPECT_EQ(GiveBackRememberedRights(policy, memory, key, seats), std::vector<std::string>{"Mira"});
    EXPECT_EQ(policy.decider_emails, std::vector<std::string>{"mira@s.t"});
    EXPECT_TRUE(GiveBackRememberedRights(policy, memory, key, seats).empty())
        << "an allowed seat is not announced again";
    EXPECT_TRUE(GiveBackRememberedRights(policy, memory, "", seats).empty());

    SessionPolicy full;
    // The addresses p0 to p63 fill all 64 places and Mira's is not among them, so it is the bound
    // that keeps her out and not a duplicate.
    for (int i = 0; i < 64; ++i) full.decider_emails.push_back("p" + std::to_string(i) + "@s.t");
    EXPECT_TRUE(GiveBackRememberedRights(full, memory, key, seats).empty()) << "a full list adds nobody";
}

TEST(DecisionRights, AllowingAnAddressReportsWhatHappened) {
    SessionPolicy policy;
    // The space in front and the capitals do not make a different address, which is why the next
    // call finds it listed already.
    EXPECT_EQ(policy.AllowDeciderEmail(" Mira@S.t"), DeciderEmailResult::Added);
    EXPECT_EQ(policy.AllowDeciderEmail("mira@s.t"), DeciderEmailResult::Listed);
    EXPECT_EQ(policy.AllowDeciderEmail("no at sign"), DeciderEmailResult::Unusable);
    // Counting starts at 1 because Mira holds the first place: 1 + 63 = 64, and the next new
    // address is turned away.
    for (int i = 1; i < 64; ++i) policy.AllowDeciderEmail("p" + std::to_string(i) + "@s.t");
    EXPECT_EQ(policy.AllowDeciderEmail("late@s.t"), DeciderEmailResult::Full);
    EXPECT_EQ(policy.decider_emails.size(), 64u);
}

}  // namespace
