/*
 * Checks the limits that keep shared drawing within bounds: how often a sender may send, how many
 * points a seat and a frame may hold, and who may draw at all. Times are passed in as plain
 * seconds, so the tests move the clock without waiting. The limiter and the budget keep a fixed
 * number of seats and must free an old one before a new sender gets in. The last test covers the
 * packing of float colours into 24 bits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/drawing_exchange_tables.h"
#include "session/paint_rule.h"

namespace {

using nlohmann::json;

// The start x sets strokes apart: two strokes with the same points count as one when they are
// merged, so tests that expect a new stroke pass another x.
Stroke StrokeOfPoints(int points, float x = 0.0f) {
    Stroke stroke;
    for (int k = 0; k < points; ++k) stroke.points.push_back({x + 0.0001f * static_cast<float>(k), 0.5f, 1.0f});
    return stroke;
}

// The limiter gives back 4 tokens a second and holds at most 8. After the burst at 10.0 the seat
// is empty, and 0.25 s later it has 0.25 * 4 = 1 token, enough for a single draw.
TEST(SenderRateLimiter, FourASecondBurstEightAndSixtyFourSeatsWithEviction) {
    SenderRateLimiter table(4.0, 8.0);
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(table.TakeToken("s", 10.0));
    EXPECT_FALSE(table.TakeToken("s", 10.0)) << "the ninth at the same instant";
    EXPECT_TRUE(table.TakeToken("s", 10.25));
    EXPECT_FALSE(table.TakeToken("s", 10.25));

    // These 63 seats and "s" make 64. At 60.0 "s" has been idle for 60 - 10.25 = 49.75 s, which is
    // too short to lose its place; at 70.3 it is 60.05 s, so the newcomer takes it.
    for (int k = 0; k < 63; ++k) ASSERT_TRUE(table.TakeToken("seat" + std::to_string(k), 20.0 + k));
    EXPECT_EQ(table.size(), 64u);
    EXPECT_FALSE(table.TakeToken("newcomer", 60.0)) << "every seat drew within the last minute";
    EXPECT_TRUE(table.TakeToken("newcomer", 70.3)) << "the seat idle for a minute makes room";
    EXPECT_EQ(table.size(), 64u);
    table.Forget("newcomer");
    EXPECT_EQ(table.size(), 63u);
}

TEST(DrawingBudget, ChargesProposersNeverTheHostAndBoundsTheFrame) {
    DrawingBudget budget;
    FrameAnnotations frame;
    const Stroke a = StrokeOfPoints(100, 0.1f);
    // An empty reason means the merge was accepted. It marks the stroke as proposed, stores one
    // undo step and charges its 100 points to the total.
    ProposedMerge merge = MergeProposedStrokes(budget, frame, "g", {a}, false, 1.0);
    EXPECT_EQ(merge.reason, "");
    EXPECT_EQ(merge.strokes_added, 1);
    ASSERT_EQ(frame.strokes.size(), 1u);
    EXPECT_TRUE(frame.strokes[0].proposed);
    EXPECT_EQ(frame.undo.size(), 1u);
    EXPECT_EQ(budget.total, 100);

    // A merge that adds nothing must not leave an undo step either, or an undo would appear to do
    // nothing.
    merge = MergeProposedStrokes(budget, frame, "g", {a}, false, 2.0);
    EXPECT_EQ(merge.strokes_added, 0) << "a stroke the frame holds is skipped";
    EXPECT_EQ(frame.undo.size(), 1u);

    merge = MergeProposedStrokes(budget, frame, "host", {StrokeOfPoints(50, 0.2f)}, true, 2.0);
    EXPECT_EQ(merge.strokes_added, 1);
    EXPECT_FALSE(frame.strokes.back().proposed) << "the host's strokes are ordinary ones";
    EXPECT_EQ(budget.total, 100) << "the host is not charged";

    FrameAnnotations other;
    // Only 10 points are left for this seat, so a stroke of 20 is refused as a whole and not cut
    // to fit.
    budget.seats[0].points = kSeatDrawingPoints - 10;
    EXPECT_EQ(MergeProposedStrokes(budget, other, "g", {StrokeOfPoints(20, 0.3f)}, false, 3.0).reason, "budget");
    EXPECT_EQ(MergeProposedStrokes(budget, other, "h", {StrokeOfPoints(kMostFramePoints + 1)}, false, 3.0).reason,
              "full");
    EXPECT_TRUE(other.strokes.empty());

    // All 64 places are taken and none has been left, so even 5 points from a new sender are
    // refused. Once s7 is marked as having left, the newcomer gets that same place in the list.
    DrawingBudget full;
    for (int k = 0; k < 64; ++k) full.seats.push_back({"s" + std::to_string(k), 1, false, 100.0});
    FrameAnnotations third;
    EXPECT_EQ(MergeProposedStrokes(full, third, "new", {StrokeOfPoints(5)}, false, 110.0).reason, "budget");
    MarkBudgetSeatLeft(full, "s7");
    EXPECT_EQ(MergeProposedStrokes(full, third, "new", {StrokeOfPoints(5)}, false, 110.0).reason, "");
    EXPECT_EQ(full.seats[7].sender_id, "new") << "a seat that left makes room";
}

// Set returns whether the rule changed, not whether it was stored. In force means that the first
// argument is true and the session is the one the rule was set for.
TEST(PaintRuleRecord, SetsPerSessionAndReadsOnlyTheHostsRule) {
    PaintRule rule;
    EXPECT_TRUE(rule.Set("A", true));
    EXPECT_FALSE(rule.Set("A", true)) << "the same value twice is no change";
    EXPECT_TRUE(rule.InForce(true, "A"));
    EXPECT_FALSE(rule.InForce(true, "B")) << "a rule of another session is not in force";
    EXPECT_FALSE(rule.InForce(false, "A"));
    rule.author = "host";
    // The value is compared with the default of a new session, false, and not with the true left
    // over from A. It is therefore no change, yet the author of the old rule is still cleared.
    EXPECT_FALSE(rule.Set("B", false)) << "a new session counts as everyone draws before";
    EXPECT_TRUE(rule.author.empty());

    const std::string text = MakePaintRuleMessage("S", "host", 2.5, true);
    const json written = json::parse(text);
    EXPECT_EQ(written["rule_version"], 1);
    EXPECT_EQ(written["is_host"], true);
    bool driver_only = false;
    std::string error, sender;
    ASSERT_TRUE(ReadPaintRuleMessage(written, driver_only, &error, &sender));
    EXPECT_TRUE(driver_only);
    EXPECT_EQ(sender, "host");
    // A session id of 600 characters gives an empty text instead of a message, so callers have to
    // check for that before sending.
    EXPECT_EQ(MakePaintRuleMessage(std::string(600, 's'), "host", 1.0, true), "");

    struct Case {
        json message;
        bool reads;
        bool driver_only;
        const char* error;
    };
    // A driver_only that is not a boolean still reads, but as false, so an odd value does not stop
    // people from drawing. A missing is_host counts the same as false.
    const std::vector<Case> cases = {
        {{{"type", "paint_rule"}, {"is_host", true}, {"sender_id", "h"}, {"driver_only", "true"}}, true, false, ""},
        {{{"type", "paint_rule"}, {"is_host", false}, {"sender_id", "h"}, {"driver_only", true}},
         false,
         false,
         "not_host"},
        {{{"type", "paint_rule"}, {"sender_id", "h"}, {"driver_only", true}}, false, false, "not_host"},
        {{{"type", "paint_rule"}, {"is_host", true}, {"sender_id", ""}, {"driver_only", true}},
         false,
         false,
         "sender_id"},
        {{{"type", "presence"}, {"is_host", true}, {"sender_id", "h"}}, false, false, "type"},
    };
    for (const Case& item : cases) {
        error.clear();
        // Starting from true shows that the reader really writes false in the first case and does
        // not just leave the variable alone.
        driver_only = true;
        EXPECT_EQ(ReadPaintRuleMessage(item.message, driver_only, &error), item.reads) << item.message.dump();
        if (item.reads) EXPECT_EQ(driver_only, item.driver_only);
        else
            EXPECT_EQ(error, item.error) << item.message.dump();
    }
}

}  // namespace

// Each channel is limited to 0..1, multiplied by 255 and rounded: 0.5 gives 127.5 and so 128
// (0x80), 0.25 gives 63.75 and so 64 (0x40), while 1.49 / 255 gives 1. NaN ends as 0 and infinity
// as 255.
TEST(PackRgb24, ClampsEachChannelAndRoundsHalfUp) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float r, g, b;
        int32_t packed;
    };
    const std::vector<Case> cases = {
        {1.0f, 0.0f, 0.0f, 0xFF0000},           {0.0f, 1.0f, 0.0f, 0x00FF00}, {0.0f, 0.0f, 1.0f, 0x0000FF},
        {-0.5f, 2.0f, nan, 0x00FF00},           {inf, -inf, 0.5f, 0xFF0080},  {0.25f, 0.5f, 1.0f, 0x4080FF},
        {1.49f / 255.0f, 0.0f, 0.0f, 0x010000},
    };
    for (const Case& c : cases) EXPECT_EQ(PackRgb24(c.r, c.g, c.b), c.packed) << c.r << ' ' << c.g << ' ' << c.b;
}
