/*
 * Exercises a queue of timed notices, first with times given by hand, then through the queue the
 * whole process shares. A notice goes in with a text, a colour and a time; RemoveExpired drops
 * those older than their duration, and Entries shows what remains, in order. PushToast stamps the
 * clock itself and obeys the on/off switch, so both the switch and the shared queue have to be
 * reset between tests.
 */
#include "foundation/toasts.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr ToastColour kGreen{0.2f, 0.8f, 0.3f, 1.0f};
constexpr double kForever = std::numeric_limits<double>::infinity();

std::vector<std::string> TextsOf(const std::vector<ToastEntry>& entries) {
    std::vector<std::string> texts;
    for (const ToastEntry& entry : entries) texts.push_back(entry.text);
    return texts;
}

// The process's queue and switch are shared: each test starts from an empty,
// switched-on queue.
class ProcessToasts : public ::testing::Test {
protected:
    void SetUp() override {
        SetToastsEnabled(true);
        // An infinite time makes any finite stamp infinitely old, so whatever an earlier test left
        // behind goes.
        Toasts().RemoveExpired(kForever);
    }
    // Runs after a failed assertion too, so a test that stopped while switched off does not
    // silence later ones.
    void TearDown() override { SetToastsEnabled(true); }
};

TEST(ToastQueue, KeepsTheOrderRaisedAndDropsEachFourSecondsAfterItWasRaised) {
    ToastQueue queue;
    queue.Push("first", kGreen, 100.0);
    queue.Push("second", kGreen, 101.5);

    EXPECT_EQ(queue.RemoveExpired(104.0), 0u);  // exactly its duration old: still shown
    EXPECT_EQ(TextsOf(queue.Entries()), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.RemoveExpired(104.001), 1u);
    EXPECT_EQ(TextsOf(queue.Entries()), std::vector<std::string>{"second"});
    EXPECT_EQ(queue.RemoveExpired(105.5), 0u);
    EXPECT_EQ(queue.RemoveExpired(105.501), 1u);
    EXPECT_TRUE(queue.Empty());
}

TEST(ToastQueue, PruningKeepsLaterNoticesThatOutliveEarlierOnes) {
    // Times need not be in order (each thread stamps its own): pruning goes by age alone.
    ToastQueue queue;
    queue.Push("late stamp", kGreen, 10.0);
    queue.Push("early stamp", kGreen, 5.0);
    queue.Push("later", kGreen, 10.0);
    // At 12.0 the ages are 2, 7 and 2, so the middle entry goes. A prune that stopped at the first
    // live entry would miss it.
    EXPECT_EQ(queue.RemoveExpired(12.0), 1u);
    EXPECT_EQ(TextsOf(queue.Entries()), (std::vector<std::string>{"late stamp", "later"}));
}

TEST(ToastQueue, ARepeatedNoticeIsShownOnceNewestAndItsTimeStartsOver) {
    constexpr ToastColour kRed{0.9f, 0.2f, 0.2f, 1.0f};
    ToastQueue queue;
    queue.Push("Could not open a terminal", kRed, 10.0);
    queue.Push("Exported", kGreen, 11.0);
    queue.Push("Could not open a terminal", kRed, 12.0);
    queue.Push("Could not open a terminal", kGreen, 12.5);  // another colour says something else

    const std::vector<ToastEntry> entries = queue.Entries();
    EXPECT_EQ(TextsOf(entries),
              (std::vector<std::string>{"Exported", "Could not open a terminal", "Could not open a terminal"}));
    EXPECT_EQ(entries[1].shown_at, 12.0);
    // At 15.5 "Exported" is 4.5 seconds old and goes; the repeated notice counts from 12.0 and is
    // only 3.5 old.
    EXPECT_EQ(queue.RemoveExpired(15.5), 1u);  // the first raise would have gone at 14
    EXPECT_EQ(queue.Entries().size(), 2u);
}

TEST_F(ProcessToasts, PushStampsTheSteadyClockTheDurationAndTheColour) {
    // Readings on both sides bracket the stamp, so the check needs no exact time.
    const double before = ToastClockSeconds();
    PushToast("Hand raised: Alex", kGreen);
    const double after = ToastClockSeconds();

    const std::vector<ToastEntry> entries = Toasts().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "Hand raised: Alex");
    EXPECT_GE(entries[0].shown_at, before);
    EXPECT_LE(entries[0].shown_at, after);
    EXPECT_EQ(entries[0].duration, 4.0f);
    EXPECT_EQ(entries[0].colour, kGreen);
}

TEST_F(ProcessToasts, SwitchedOffNoticesLeaveTheQueueAlone) {
    PushToast("kept", kGreen);
    // The switch stops new notices only: "kept" stays queued, and "not shown" does not turn up
    // once notices are back on.
    SetToastsEnabled(false);
    PushToast("not shown", kGreen);
    EXPECT_EQ(TextsOf(Toasts().Entries()), std::vector<std::string>{"kept"});
    SetToastsEnabled(true);
    PushToast("shown again", kGreen);
    EXPECT_EQ(TextsOf(Toasts().Entries()), (std::vector<std::string>{"kept", "shown again"}));
}

TEST_F(ProcessToasts, ThreadsRaiseNoticesWhileTheOverlayPrunesAndReads) {
    constexpr int kThreads = 8;
    constexpr int kEach = 400;
    std::atomic<bool> done{false};
    std::thread overlay([&] {
        while (!done.load()) {
            Toasts().RemoveExpired(ToastClockSeconds());  // nothing is four seconds old yet
            Toasts().Entries();
        }
    });
    std::vector<std::thread> raisers;
    for (int t = 0; t < kThreads; ++t) {
        raisers.emplace_back([t] {
            // Thread and counter make each text unique; equal text and colour would be merged into
            // one notice and upset the count.
            for (int i = 0; i < kEach; ++i) PushToast(std::to_string(t) + ":" + std::to_string(i), kGreen);
        });
    }
    // The raisers are joined before done is set, so the overlay thread goes on pruning and reading
    // while notices arrive.
    for (std::thread& raiser : raisers) raiser.join();
    done = true;
    overlay.join();

    // Every notice is there once, and each thread's notices keep their order.
    const std::vector<ToastEntry> entries = Toasts().Entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const ToastEntry& entry : entries) {
        const std::size_t colon = entry.text.find(':');
        const int thread = std::stoi(entry.text.substr(0, colon));
        // Notices of different threads may interleave, so order is checked per thread: "3:17" must
        // turn up when next[3] is 17.
        EXPECT_EQ(std::stoi(entry.text.substr(colon + 1)), next[thread]++);
    }
}

}  // namespace
