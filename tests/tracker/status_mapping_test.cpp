/*
 * Checks how a site's statuses are matched to the three review decisions, and the texts that
 * describe the result or a missing status.
 */
#include <gtest/gtest.h>

#include "tracker/status_mapping.h"

namespace {

TEST(StatusMapping, EachDecisionTakesTheStatusOfItsEarliestSynonymOnce) {
    const std::vector<TrackerStatus> kitsu = {
        {"todo", "Todo", "1"}, {"wfa", "Waiting For Approval", "2"}, {"done", "Done", "3"}, {"retake", "Retake", "4"}};
    const auto proposed = ProposeStatusMap(kitsu);
    EXPECT_EQ(proposed, (std::map<std::string, std::string>{
                            {"pending", "wfa"}, {"approved", "done"}, {"not_approved", "retake"}}));
    EXPECT_EQ(DescribeStatusMap(proposed), "pending -> wfa, approved -> done, not_approved -> retake");

    // An unmatched decision has no entry in the map; the description still lists it, as (none).
    const auto only_review = ProposeStatusMap({{"review", "In Review", "9"}});
    EXPECT_EQ(DescribeStatusMap(only_review), "pending -> review, approved -> (none), not_approved -> (none)");
    // One status never serves two decisions: "Approved" named by code and name alike.
    const auto shared = ProposeStatusMap({{"apr", "Rejected", "5"}});
    EXPECT_EQ(shared.size(), 1u);
    EXPECT_TRUE(ProposeStatusMap({}).empty());
    // The decision's key not_approved is shown to the user as Not Approved.
    EXPECT_EQ(MissingStatusMessage("Flow", "not_approved"),
              "Flow has no status for \"Not Approved\". Pick one in File > Tracker > Status map, or create it in Flow "
              "(Admin > Status List).");
}

}  // namespace
