// The other seats' laser pointers: senders beyond the cap never grow the map,
// a known sender keeps pointing, and another session starts afresh.
#include "app/shared_state/session/session_lasers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(SessionLasers, InventedSendersStopAtTheCapAndKnownOnesKeepPointing) {
    SessionLasers lasers;
    for (int i = 0; i < 100; ++i)
        ApplyLaserPointer(lasers, "s1", "seat" + std::to_string(i), 0.5f, 0.5f, true, 10.0f, 1u, i);
    EXPECT_EQ(lasers.pointers.size(), kMostLaserPointers);
    EXPECT_EQ(lasers.trails.size(), kMostLaserPointers);
    EXPECT_EQ(lasers.pointers.count("seat70"), 0u);

    EXPECT_TRUE(UpdateLaserState(lasers, "s1", "seat3", 0.25f, 0.75f, true, 12.0f, 2u, 200.0));
    EXPECT_EQ(lasers.pointers["seat3"].x, 0.25f);
    EXPECT_EQ(lasers.pointers["seat3"].message_count, 2u);
    EXPECT_FALSE(UpdateLaserState(lasers, "s1", "stranger", 0.1f, 0.1f, true, 10.0f, 1u, 201.0));

    // Another session empties the pointers and their trails first.
    EXPECT_TRUE(UpdateLaserState(lasers, "s2", "stranger", 0.1f, 0.1f, true, 10.0f, 1u, 202.0));
    EXPECT_EQ(lasers.pointers.size(), 1u);
    EXPECT_TRUE(lasers.trails.empty());
}

// "laser-status" lists only the current session's pointers seen within the
// limit, names them from the participants, and reports their age in ms.
TEST(SessionLasers, TheStatusListKeepsToTheSessionAndTheAgeLimit) {
    std::map<std::string, LaserPointerState> pointers;
    pointers["a"] = {0.1f, 0.2f, true, 8.0f, 5u, 10.0, 3};
    pointers["b"] = {0.3f, 0.4f, false, 9.0f, 6u, 7.0, 1};  // 3 s old
    pointers["c"] = {0.5f, 0.6f, true, 9.0f, 7u, 10.5, 1};  // stamped after now
    const std::map<std::string, std::string> names{{"a", "Ana"}};
    EXPECT_TRUE(ListLaserPointers(pointers, "old", "s1", names, 10.0, 2000.0).empty()) << "another session's map";

    const std::vector<LaserStatusEntry> listed = ListLaserPointers(pointers, "s1", "s1", names, 10.0015, 2000.0);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].sender_id, "a");
    EXPECT_EQ(listed[0].name, "Ana");
    EXPECT_EQ(listed[0].age_ms, 2) << "1.5 ms rounds to 2";
    EXPECT_EQ(listed[0].samples, 3u);
    EXPECT_EQ(listed[1].sender_id, "c");
    EXPECT_EQ(listed[1].name, "") << "an unknown sender has no name";
    EXPECT_EQ(listed[1].age_ms, 0) << "a stamp after now is no age";
    EXPECT_EQ(ListLaserPointers(pointers, "s1", "s1", names, 10.0, 5000.0).size(), 3u);
}

TEST(SessionLasers, TheStatusAgeLimitAndTheLabelText) {
    EXPECT_EQ(LaserStatusMaxAge(false, 0.0), 2000.0);
    EXPECT_EQ(LaserStatusMaxAge(true, 5000000.0), 3600000.0);
    EXPECT_EQ(LaserStatusMaxAge(true, -4.0), 0.0);
    EXPECT_EQ(LaserStatusMaxAge(true, 250.7), 250.0);

    const struct {
        std::string name, label;
    } cases[] = {
        {"  Ana\t\r\n", "Ana"},
        {" \t ", ""},
        {std::string(24, 'x'), std::string(24, 'x')},
        {std::string(30, 'x'), std::string(21, 'x') + "..."},
        {"\xC3\xA9" + std::string(24, 'e'), "\xC3\xA9" + std::string(20, 'e') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(LaserLabelText(c.name), c.label) << c.name;
}
