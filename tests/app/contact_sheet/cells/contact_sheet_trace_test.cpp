/*
 * Feeds made-up draws to the contact sheet's trace, reads them back as JSON and checks how many
 * events it may hold. The trace keeps its state between calls and a read takes out what it
 * reports, so the order of arming, noting, disarming and reading decides what each report shows.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/cells/contact_sheet_trace.h"

namespace {

using nlohmann::json;

TEST(ContactSheetTrace, CapacityStaysWithinItsByteLimit) {
    const uint64_t most = TraceEventCapacity(kTraceMostEvents, kTraceMostPoints);
    EXPECT_LT(most, kTraceMostEvents);  // two million events of 64 samples would not fit
    EXPECT_GT(most, 0u);
    // A request between the bounds is granted as asked, while one for 10 events is raised to the
    // least capacity.
    EXPECT_EQ(TraceEventCapacity(5000, 1), 5000u);
    EXPECT_EQ(TraceEventCapacity(10, 1), kTraceLeastEvents);
}

TEST(ContactSheetTrace, AReadHandsOutAtMostOneHundredThousandEventsAndKeepsTheRest) {
    ArmContactSheetTrace({}, 150000);
    for (int32_t i = 0; i < 100005; ++i) NoteContactSheetTraceDraw({0.5, i, 0, i, i, i, 0, 0});
    json first = json::object();
    AddContactSheetTraceReport(first, true);
    ASSERT_EQ(first["trace"].size(), kTraceReadEvents);
    EXPECT_EQ(first["trace_more"], 5);
    EXPECT_EQ(first["trace"][0], json::parse("[0.5, 0, 0, 0, 0, 0, 0]"));
    json second = json::object();
    AddContactSheetTraceReport(second, true);
    ASSERT_EQ(second["trace"].size(), 5u);
    EXPECT_EQ(second["trace"][0][1], 100000);  // in order, none lost between reads
    EXPECT_EQ(second["trace_more"], 0);

    // Full: later draws are counted as dropped; disarming keeps what is held.
    ArmContactSheetTrace({{0.5f, 0.5f}}, 1000);
    for (int32_t i = 0; i < 1003; ++i) NoteContactSheetTraceDraw({0.0, i, 0, i, i, i, 0, 0});
    DisarmContactSheetTrace();
    // A draw noted after disarming is neither held nor counted, so the dropped count stays at 1003
    // - 1000 = 3.
    NoteContactSheetTraceDraw({0.0, 0, 0, 0, 0, 0, 0, 0});
    json full = json::object();
    AddContactSheetTraceReport(full, true);
    EXPECT_EQ(full["trace"].size(), 1000u);
    EXPECT_EQ(full["trace_dropped"], 3);
    EXPECT_EQ(full["trace_armed"], false);
}

}  // namespace
