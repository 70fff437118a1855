// Counting the notes and drawings made during a session against the state
// the session began with.
#include <gtest/gtest.h>

#include "session/session_activity.h"

namespace {

SessionActivitySnapshot Snapshot(std::map<std::string, std::string> notes, std::map<TextAndNumber, int32_t> strokes) {
    return {std::move(notes), std::move(strokes)};
}

TEST(SessionActivityCounter, CountsOnlyWhatChangedSinceTheStartAndNeverShrinks) {
    SessionActivityCounter counter;
    counter.Restart("S@1.0", Snapshot({{"a.mov", "old note"}}, {{{"a.mov", 3}, 2}}));
    EXPECT_TRUE(counter.changed_notes.empty()) << "notes brought into the session are not counted";

    // A new note on b, a stroke added on frame 3, a new drawn frame 7.
    counter.Update("S@1.0",
                   Snapshot({{"a.mov", "old note"}, {"b.mov", "new"}}, {{{"a.mov", 3}, 3}, {{"a.mov", 7}, 1}}));
    EXPECT_EQ(counter.changed_notes, (std::set<std::string>{"b.mov"}));
    EXPECT_EQ(counter.new_drawings.size(), 2u);

    // Restoring the note and erasing the strokes keeps them counted.
    counter.Update("S@1.0", Snapshot({{"a.mov", "old note"}}, {{{"a.mov", 3}, 0}}));
    EXPECT_EQ(counter.changed_notes.size(), 1u);
    EXPECT_EQ(counter.new_drawings.size(), 2u);

    // An edited old note counts; fewer strokes than at the start does not.
    counter.Update("S@1.0", Snapshot({{"a.mov", "edited"}}, {{{"a.mov", 3}, 1}}));
    EXPECT_EQ(counter.changed_notes, (std::set<std::string>{"a.mov", "b.mov"}));
    EXPECT_EQ(counter.new_drawings.size(), 2u);

    counter.Restart("S@9.0", Snapshot({{"a.mov", "edited"}}, {}));
    EXPECT_TRUE(counter.changed_notes.empty() && counter.new_drawings.empty());
}

TEST(SessionActivityCounter, TheKeyNamesTheSessionAndWhenItWasJoined) {
    EXPECT_EQ(SessionActivityKey("SESS-1", 12.5), "SESS-1@12.500000");
    EXPECT_NE(SessionActivityKey("SESS-1", 12.5), SessionActivityKey("SESS-1", 80.25)) << "a rejoin starts again";
}

TEST(LessByTextThenNumber, OrdersByMediaKeyThenFrame) {
    const std::set<TextAndNumber> pairs{{"b", 1}, {"a", 9}, {"a", 2}};
    std::string order;
    for (const TextAndNumber& pair : pairs) order += pair.text + std::to_string(pair.number) + " ";
    EXPECT_EQ(order, "a2 a9 b1 ");
}

}  // namespace
