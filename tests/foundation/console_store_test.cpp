/*
 * Follows a log line from a bounded store into the view: the store cuts it to a byte limit, and
 * the drain splits it into numbered lines that share its level and time. Store and view each hold
 * at most 10000 lines, and the store counts what it lost so that the drain can report it. The text
 * helpers for trimming, clock times and UTF-8 cuts are tested alongside.
 */
#include "foundation/console_store.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// The console shows a line at the level its writer gave, never at one its
// words suggest: much of a line's text is a library's reason or a path.
TEST(ConsoleView, ShowsEachLineAtTheLevelItWasGivenWhateverItsWords) {
    struct Case {
        const char* text;
        bool verbose;
        ConsoleLevel given;
        ConsoleLevel shown;
    };
    // The verbose flag wins over the given level: the last case is given as Error and shown as
    // Debug.
    const Case cases[] = {
        {"[Export] /shots/failed takes/a.mov: done", false, ConsoleLevel::Info, ConsoleLevel::Info},
        {"[Export] finished 3 clips", false, ConsoleLevel::Error, ConsoleLevel::Error},
        {"[Cache] no errors, nothing dropped", false, ConsoleLevel::Warning, ConsoleLevel::Warning},
        {"[Decode] fatal: frame 3 crashed", true, ConsoleLevel::Error, ConsoleLevel::Debug},
    };
    // The class keyword selects the type even where a function of the same name is visible.
    class ConsoleStore store;
    for (const Case& c : cases) store.Append(c.text, c.verbose, "10:00:00", c.given);
    store.Append("[Decode] frame 3 failed", false, "10:00:00");  // no level given: info
    ConsoleView view;
    view.DrainStore(store);
    ASSERT_EQ(view.Lines().size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(view.Lines()[i].level, cases[i].shown) << cases[i].text;
    EXPECT_EQ(view.Lines().back().level, ConsoleLevel::Info);
}

TEST(TrimConsoleText, RemovesBlanksAtBothEndsOnly) {
    EXPECT_EQ(TrimConsoleText(" \t\r\nplay  now\r\n"), "play  now");
    EXPECT_EQ(TrimConsoleText(" \t\r\n"), "");
}

TEST(FormatClockTime, PadsAndClamps) {
    EXPECT_EQ(FormatClockTime(7, 5, 9), "07:05:09");
    // Each part is clamped on its own, without a carry: 24 becomes 23, 60 becomes 59 and -1
    // becomes 0.
    EXPECT_EQ(FormatClockTime(24, 60, -1), "23:59:00");
    EXPECT_TRUE(std::regex_match(CurrentClockTime(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")));
}

TEST(TruncateUtf8, CutsAtACharacterBoundaryWithAnEllipsis) {
    // The limit counts bytes and includes the three dots, so a limit of 6 leaves 3 for text. With
    // a letter and two euro signs, those 3 bytes would split the first sign, so it is left out
    // whole.
    EXPECT_EQ(TruncateUtf8("abcdef", 6), "abcdef");
    EXPECT_EQ(TruncateUtf8("abcdefg", 6), "abc...");
    EXPECT_EQ(TruncateUtf8("\xE2\x82\xAC\xE2\x82\xAC", 5), "...");  // two euro signs: none fits whole
    EXPECT_EQ(TruncateUtf8("a\xE2\x82\xAC\xE2\x82\xAC", 6), "a...");
    EXPECT_EQ(TruncateUtf8("a\xE2\x82\xAC\xE2\x82\xAC!", 7), "a\xE2\x82\xAC...");
    std::string euros;
    for (int i = 0; i < 1000; ++i) euros += "\xE2\x82\xAC";
    // 2048 - 3 leaves 2045 bytes. 681 signs of 3 bytes fill 2043 of them, and the other two stay
    // unused.
    const std::string cut = TruncateUtf8(euros, 2048);
    EXPECT_EQ(cut.size(), 2043u + 3u);  // 681 whole characters, then "..."
    EXPECT_EQ(cut.substr(2043), "...");
    EXPECT_EQ(cut.substr(0, 2043), euros.substr(0, 2043));
}

TEST(ConsoleLevelName, GivesTheTagOfEachLevel) {
    EXPECT_EQ(ConsoleLevelName(ConsoleLevel::Error), "ERR");
    EXPECT_EQ(ConsoleLevelName(ConsoleLevel::Warning), "WARN");
    EXPECT_EQ(ConsoleLevelName(ConsoleLevel::Info), "INFO");
    EXPECT_EQ(ConsoleLevelName(ConsoleLevel::Debug), "DBG");
    EXPECT_EQ(ConsoleLevelName(ConsoleLevel::Command), "CMD");
    EXPECT_EQ(ConsoleLevelName(ConsoleLevel::Reply), "");
    EXPECT_EQ(ConsoleLevelName(ConsoleLevel::ReplyError), "ERR");
    EXPECT_EQ(ConsoleLevelName(ConsoleLevel::Notice), "");
    EXPECT_EQ(ConsoleLevelName(ConsoleLevel::InputWarning), "WARN");
    // A value past the last level gets an empty tag.
    EXPECT_EQ(ConsoleLevelName(static_cast<ConsoleLevel>(9)), "");
}

TEST(ConsoleStore, KeepsTheNewest10000LinesAndReportsTheDroppedOnes) {
    class ConsoleStore store;
    for (int i = 1; i <= 10005; ++i) store.Append("line " + std::to_string(i), false, "12:00:00");
    ConsoleView view;
    view.DrainStore(store);

    // The report follows the surviving lines: put first, it would be pushed out of the full view at once.
    ASSERT_EQ(view.Lines().size(), 10000u);
    const ConsoleLine& report = view.Lines().back();
    EXPECT_EQ(report.level, ConsoleLevel::Warning);
    EXPECT_EQ(report.text, "[Console] 5 log lines dropped while the interface was not drawn (the log file has them)");
    EXPECT_EQ(view.Lines().front().text, "line 7");
    EXPECT_EQ(view.Lines()[9998].text, "line 10005");
    EXPECT_EQ(view.Lines()[9998].time, "12:00:00");

    // The drain emptied the store and its count: nothing more arrives.
    view.DrainStore(store);
    EXPECT_EQ(view.Lines().size(), 10000u);
    EXPECT_EQ(view.Lines().back().id, 10001u);
}

TEST(ConsoleStore, CutsLongLinesAndOneTrailingCarriageReturn) {
    class ConsoleStore store;
    store.Append("abc\r\r", false, "01:02:03");
    // 2045 letters and the three dots make 2048 bytes, the most that is kept of one text.
    store.Append(std::string(3000, 'x'), true, "01:02:03");
    ConsoleStoreBatch batch = store.TakeWaiting();
    ASSERT_EQ(batch.lines.size(), 2u);
    EXPECT_EQ(batch.lines[0].text, "abc\r");
    EXPECT_EQ(batch.lines[1].text, std::string(2045, 'x') + "...");
    EXPECT_TRUE(batch.lines[1].verbose);
    EXPECT_EQ(batch.dropped, 0u);
}

TEST(ConsoleView, SplitsMultiLineLogTextsKeepingOneLevelAndTime) {
    class ConsoleStore store;
    // A final line break yields an empty last line, which is why this text gives three. In
    // "abc\r\n" the \r is not at the end of the text, yet it is gone as well once the text is
    // split.
    store.Append("a\nb\n", false, "10:00:00");
    store.Append("abc\r\n", false, "10:00:01");
    store.Append("abc\r", false, "10:00:02");
    store.Append("[Decode] frame 3 failed\nretrying", false, "10:00:03", ConsoleLevel::Error);
    ConsoleView view;
    view.DrainStore(store);

    std::vector<std::string> texts;
    for (const ConsoleLine& line : view.Lines()) texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "", "abc", "", "abc", "[Decode] frame 3 failed", "retrying"}));
    EXPECT_EQ(view.Lines()[2].time, "10:00:00");
    EXPECT_EQ(view.Lines()[7].level, ConsoleLevel::Error);  // the level of the whole text
    EXPECT_EQ(view.Lines()[7].time, "10:00:03");
}

TEST(ConsoleView, NumbersLinesFromOneAndDropsTheOldest) {
    ConsoleView view;
    // An empty text still adds one line, not none.
    view.AddLines(ConsoleLevel::Notice, "", "09:00:00");
    ASSERT_EQ(view.Lines().size(), 1u);
    EXPECT_EQ(view.Lines().front().id, 1u);
    EXPECT_EQ(view.Lines().front().text, "");

    // Ids 2 to 10001 join id 1, which is one line too many, so id 1 leaves. Ids are not reused:
    // the next one follows the newest, however many lines are kept.
    for (int i = 2; i <= 10001; ++i) view.AddLine(ConsoleLevel::Info, std::to_string(i), "09:00:00");
    ASSERT_EQ(view.Lines().size(), 10000u);
    EXPECT_EQ(view.Lines().front().id, 2u);
    EXPECT_EQ(view.Lines().back().id, 10001u);
    EXPECT_EQ(view.NextId(), 10002u);
}

}  // namespace
