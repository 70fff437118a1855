// The notices' find box: wrapping search both ways, ASCII-only folding, the
// count of overlapping matches and the selection handed to the text box.
#include <gtest/gtest.h>

#include "maintenance/notices_find.h"

namespace {

TEST(NoticesFind, WrapsAroundForwardAndBackward) {
    // Without regard to case, "abc" stands at 1 and at 4. The search carries on from the match
    // kept in the state, so the third forward call wraps to 1. Backward, a fresh state begins at
    // the end of the text: 4, then 1, then 4 again.
    const std::string text = "xabcABC";
    NoticesFind find;
    for (const int64_t expected : {1, 4, 1}) {
        FindInNotices(find, text, "abc", false);
        EXPECT_EQ(find.match, expected);
        EXPECT_TRUE(find.found);
    }
    NoticesFind back;
    FindInNotices(back, text, "abc", true);
    EXPECT_EQ(back.match, 4);
    FindInNotices(back, text, "abc", true);
    EXPECT_EQ(back.match, 1);
    FindInNotices(back, text, "abc", true);
    EXPECT_EQ(back.match, 4);
}

TEST(NoticesFind, MissesAndQueriesLongerThanTheTextAreNotFound) {
    for (const char* query : {"zzz", "xabcabcx"}) {
        NoticesFind find;
        // A leftover match shows that a miss clears the old position. The second query has eight
        // characters against seven in the text.
        find.match = 2;
        FindInNotices(find, "xabcabc", query, false);
        EXPECT_EQ(find.match, -1) << query;
        EXPECT_TRUE(find.not_found) << query;
    }
    // An empty query is no search at all, so it is not reported as a miss.
    NoticesFind untouched;
    FindInNotices(untouched, "xabcabc", "", false);
    EXPECT_EQ(untouched.match, -1);
    EXPECT_FALSE(untouched.not_found);
}

TEST(NoticesFind, CountsOverlappingMatchesFoldingOnlyAsciiCapitals) {
    EXPECT_EQ(CountNoticeMatches("xabcabc", "ABC"), 2u);
    // Matches start at 0, 1 and 2: the count moves on by one byte, not by the query's length.
    EXPECT_EQ(CountNoticeMatches("aaaa", "aa"), 3u);
    // "É" is not folded to "é".
    EXPECT_EQ(CountNoticeMatches("\xc3\x89t\xc3\xa9", "\xc3\xa9"), 1u);
    EXPECT_EQ(CountNoticeMatches("abc", ""), 0u);
    NoticesFind find;
    // Recounting also takes back a "not found" left by an earlier query.
    find.not_found = true;
    RecountNoticeMatches(find, "xabcabc", "abc");
    EXPECT_EQ(find.count, 2u);
    EXPECT_FALSE(find.not_found);
}

TEST(NoticesFind, TheSelectionCoversTheMatchOnceAndStaysInTheText) {
    NoticesFind find;
    find.match = 5;
    find.select_request = true;
    int32_t start = -1, end = -1;
    // The match at 5 with length 3 would end at 8, so the end is held to the text's length, 7.
    ASSERT_TRUE(SelectFoundText(find, 3, 7, start, end));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 7);
    EXPECT_FALSE(SelectFoundText(find, 3, 7, start, end));  // the request was used up
    // With no match the request is used up as well, so it cannot select something later.
    find.select_request = true;
    find.match = -1;
    EXPECT_FALSE(SelectFoundText(find, 3, 7, start, end));
    EXPECT_FALSE(find.select_request);
}

}  // namespace
