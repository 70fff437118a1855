/*
 * Checks the debug log writer through its public calls: what reaches the log file, what reaches
 * the console store, when the file is rotated and how lines from several threads are kept apart.
 * Most tests share a fixture that points APPDATA at a temporary folder and resets the writer,
 * because the writer and the console store keep their state between tests. A test writes lines,
 * reads the file back after a flush and compares it with the lines taken from the store. Taking
 * empties the store, so lines needed for several checks must be held in a variable.
 */
#include "foundation/debug_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "foundation/console_store.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// 8 MiB, the largest size a log may have at the first line and still be appended to; one byte more
// and it is set aside.
constexpr uintmax_t kBound = 8388608;

std::deque<ConsoleStoreLine> TakeConsoleLines() { return ConsoleStore().TakeWaiting().lines; }

// getline drops the newline and yields nothing after the final one, so "a\nb\n" gives two lines,
// not three, while an empty line in the middle is kept.
std::vector<std::string> SplitFileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each test starts a fresh writer on a profile folder of its own.
class DebugLog : public ::testing::Test {
protected:
    // Drops what an earlier test may have left: the writer's state, a forced verbose choice and
    // console lines nobody took. The folder is made here so that a test can place a log in it
    // before the first write.
    void SetUp() override {
        detail::ResetDebugLogForTest();
        detail::SetVerboseLoggingForTest(std::nullopt);
        TakeConsoleLines();
        fs::create_directories(profile_);
    }
    // Runs before the members are destroyed, so the writer is reset while the temporary folder is
    // still there.
    void TearDown() override {
        detail::ResetDebugLogForTest();
        detail::SetVerboseLoggingForTest(std::nullopt);
    }
    // Flushes first, because a written line may still be waiting in the writer.
    std::string ReadLog() {
        FlushDebugLog();
        return testsupport::ReadWholeFile(log_);
    }

    // The order of these members matters: app_data_ and the paths are built from temp_, which must
    // therefore come first and is destroyed last.
    testsupport::TempDir temp_;
    testsupport::ScopedEnv app_data_{"APPDATA", temp_.Path().string()};
    fs::path profile_ = temp_ / "DovraneReview";
    fs::path log_ = profile_ / "player_debug.log";
    fs::path rotated_ = profile_ / "player_debug.log.1";
};

TEST_F(DebugLog, WritesEachLineToTheFileAndTheConsoleStoreAsGiven) {
    WriteInfoLog("[Test] one");
    WriteInfoLog("");
    // A newline inside the text does not split the console line: the file ends up with four lines
    // for three calls, the store with three entries.
    WriteInfoLog("[Test] two\nparts");
    EXPECT_EQ(ReadLog(), "[Test] one\n\n[Test] two\nparts\n");
    std::deque<ConsoleStoreLine> lines = TakeConsoleLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].text, "[Test] two\nparts");
    EXPECT_FALSE(lines[0].verbose);
}

// Lines of the player whose callers give their level: the console shows each
// at the level given, whatever the words say.
TEST_F(DebugLog, EachWriterGivesTheLevelTheLineHadFromItsWords) {
    using Writer = void (*)(const std::string&);
    struct Case {
        Writer write;
        const char* line;
        ConsoleLevel level;
    };
    const Case cases[] = {
        {WriteErrorLog, "[AutoSave] Failed to write /reviews/day1.qjl (unknown error)", ConsoleLevel::Error},
        {WriteErrorLog, "[SendLog] crash report not sent (Don't send)", ConsoleLevel::Error},
        {WriteErrorLog, "[TLS ERROR] Certificate verification failed at depth 0: expired (code 10)",
         ConsoleLevel::Error},
        {WriteWarningLog, "[Session] a decision could not be sent: the link is down", ConsoleLevel::Warning},
        {WriteWarningLog, "[OCIO] request 4 ended after a newer choice: dropped", ConsoleLevel::Warning},
        {WriteInfoLog, "[Session] not joined: the link to the host never opened", ConsoleLevel::Info},
        {WriteInfoLog, "[Session] decisions: 64 people allowed already, nobody added", ConsoleLevel::Info},
        {WriteInfoLog, "[Window] layout reset to the factory layout", ConsoleLevel::Info},
    };
    for (const Case& c : cases) c.write(c.line);
    // A caller's level stands against the words; a verbose line stays Debug.
    WriteInfoLog("[Test] 3 failed, as the test asked");
    WriteErrorLog("[Test] finished");
    detail::SetVerboseLoggingForTest(true);
    WriteVerboseLog("[Test] the decoder failed a frame");

    // The keyword class is needed because a function of the same name hides the type. With a store
    // of its own the view drains just the lines replayed here, each with the level, time and
    // verbose flag it was written with.
    class ConsoleStore store;
    for (ConsoleStoreLine& line : TakeConsoleLines()) store.Append(line.text, line.verbose, line.time, line.level);
    ConsoleView view;
    view.DrainStore(store);
    const std::deque<ConsoleLine>& shown = view.Lines();
    ASSERT_EQ(shown.size(), std::size(cases) + 3);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(shown[i].level, cases[i].level) << shown[i].text;
    EXPECT_EQ(shown[std::size(cases)].level, ConsoleLevel::Info);
    EXPECT_EQ(shown[std::size(cases) + 1].level, ConsoleLevel::Error);
    EXPECT_EQ(shown[std::size(cases) + 2].level, ConsoleLevel::Debug);
    EXPECT_NE(ReadLog().find("[Test] finished\n"), std::string::npos) << "the file gets the text as given";
}

// The last line is on disk before `last` runs, and a line another thread
// writes meanwhile waits until it has returned (in the player it never does).
TEST_F(DebugLog, NothingIsWrittenWhileTheLastStepRuns) {
    WriteInfoLog("[Close] the process ends");
    std::atomic<bool> written{false};
    std::thread late;
    std::string on_disk;
    // Starts as true so that the test fails if the callback is never run.
    bool written_meanwhile = true;
    FlushDebugLogThen([&] {
        // Read directly, since the flush in ReadLog would hide whether the line was already on
        // disk.
        on_disk = testsupport::ReadWholeFile(log_);
        late = std::thread([&written] {
            WriteInfoLog("[Test] late");
            written = true;
        });
        // Gives the late thread time to get through if nothing holds it back. It is joined only
        // after the flush call: a join in here would wait forever, as the late write cannot return
        // before this callback does.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        written_meanwhile = written.load();
    });
    late.join();
    EXPECT_EQ(on_disk, "[Close] the process ends\n");
    EXPECT_FALSE(written_meanwhile);
}

TEST_F(DebugLog, SetsAnOversizedLogAsideAtTheFirstLine) {
    struct Case {
        uintmax_t size;
        bool rotated;
    };
    for (const Case& c : {Case{kBound, false}, Case{kBound + 1, true}}) {
        // Makes the next write a first line again, which is when the size decides; without it the
        // second case would continue the first one's run.
        detail::ResetDebugLogForTest();
        testsupport::WriteWholeFile(log_, std::string(c.size, 'o'));
        testsupport::WriteWholeFile(rotated_, "an older rotated log");

        WriteInfoLog("[Test] first line");
        const std::string log = ReadLog();
        if (c.rotated) {
            EXPECT_EQ(fs::file_size(rotated_), c.size);  // the older ".1" was replaced
            EXPECT_EQ(log, "[Test] first line\n");
        } else {
            EXPECT_EQ(testsupport::ReadWholeFile(rotated_), "an older rotated log");
            // The kept log grows by 17 characters and a newline: 8388608 + 18 = 8388626.
            EXPECT_EQ(log.size(), c.size + 18);
        }
    }
}

TEST_F(DebugLog, RotatesDuringTheRunOnlyAfterEnoughBytesAndTime) {
    testsupport::WriteWholeFile(log_, std::string(kBound, 'o'));  // exactly the bound: kept at start
    WriteInfoLog("[Test] first");                                 // the first line flushes at once
    const std::string filler(999, 'f');
    // Each call adds 999 characters and a newline, so the loop adds 300000 bytes, more than the
    // 262144 of 256 KiB. The log is now past its bound, but too little time has gone by for a
    // rotation.
    for (int i = 0; i < 300; ++i) WriteInfoLog(filler);  // more than 256 KiB, within 250 ms
    EXPECT_FALSE(fs::exists(rotated_));

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // This line still lands in the old file and the rotation follows it, so the new file starts
    // with the next line.
    WriteInfoLog("[Test] after the pause");  // flush path: size checked, file rotated
    WriteInfoLog("[Test] in the new file");

    ASSERT_TRUE(fs::exists(rotated_));
    // Strictly more than 8388608 + 300000 = 8688608, because the first line and the one after the
    // pause are in there too.
    EXPECT_GT(fs::file_size(rotated_), kBound + 300 * 1000);
    EXPECT_EQ(ReadLog(), "[Test] in the new file\n");
}

TEST_F(DebugLog, KeepsEachLineWholeAndInOneOrderAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i) {
                WriteInfoLog("[Thread " + std::to_string(t) + "] line " + std::to_string(i) + " " +
                             std::string(40, static_cast<char>('a' + t)));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    const std::vector<std::string> file_lines = SplitFileLines(ReadLog());
    std::vector<std::string> console_lines;
    for (const ConsoleStoreLine& line : TakeConsoleLines()) console_lines.push_back(line.text);
    ASSERT_EQ(file_lines.size(), static_cast<size_t>(kThreads * kLinesEach));
    // Equal sequences show that both places got the lines in the same order, however the threads
    // interleaved.
    EXPECT_EQ(file_lines, console_lines);

    // Group 3 catches one letter and \3{39} asks for 39 more of it, making the 40 written; a line
    // torn by another thread would not match.
    const std::regex whole(R"(\[Thread ([0-3])\] line ([0-9]+) ([a-d])\3{39})");
    // Threads may interleave freely, but the lines of each one must come out as 0, 1, 2 and so on.
    std::vector<int> next_of_thread(kThreads, 0);
    for (const std::string& line : file_lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        const int thread = std::stoi(match[1]);
        EXPECT_EQ(match[3].str()[0], 'a' + thread);
        EXPECT_EQ(std::stoi(match[2]), next_of_thread[thread]++);
    }
}

TEST_F(DebugLog, VerboseLinesAreWrittenOnlyWhenAskedForAndMarkedForTheConsole) {
    detail::SetVerboseLoggingForTest(false);
    WriteVerboseLog("[Test] hidden");
    EXPECT_TRUE(TakeConsoleLines().empty());

    detail::SetVerboseLoggingForTest(true);
    WriteVerboseLog("[Test] shown");
    WriteInfoLog("[Test] ordinary");
    EXPECT_EQ(ReadLog(), "[Test] shown\n[Test] ordinary\n");
    std::deque<ConsoleStoreLine> lines = TakeConsoleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].verbose);
    EXPECT_FALSE(lines[1].verbose);
}

TEST(VerboseSwitch, AnyValueButEmptyOrExactlyZeroTurnsItOn) {
    EXPECT_FALSE(detail::VerboseValueTurnsOn(nullptr));
    EXPECT_FALSE(detail::VerboseValueTurnsOn(""));
    EXPECT_FALSE(detail::VerboseValueTurnsOn("0"));
    // Only the single character "0" means off: a trailing space, a second zero or the word false
    // still turns it on.
    for (const char* value : {"0 ", "00", "false", "1"}) {
        EXPECT_TRUE(detail::VerboseValueTurnsOn(value)) << '"' << value << '"';
    }
}

TEST(DebugLogWithoutProfile, SaysOnceWhyAndStillFeedsTheConsole) {
    testsupport::TempDir temp;
    testsupport::WriteWholeFile(temp / "a_file", "");
    // APPDATA names a plain file, so no profile folder can be made below it and the log cannot be
    // opened.
    testsupport::ScopedEnv app_data("APPDATA", (temp / "a_file").string());
    detail::ResetDebugLogForTest();
    TakeConsoleLines();

    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(WriteInfoLog("[Test] first"));
    EXPECT_NO_THROW(WriteInfoLog("[Test] second"));
    FlushDebugLog();
    const std::string said = testing::internal::GetCapturedStderr();

    // One newline for two failed writes and a flush: the reason is given once, not per line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find((temp / "a_file" / "DovraneReview").string()), std::string::npos) << said;
    std::deque<ConsoleStoreLine> lines = TakeConsoleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "[Test] second");
    // No fixture cleans up here, so the failed state is cleared by hand for the next test.
    detail::ResetDebugLogForTest();
}

}  // namespace
