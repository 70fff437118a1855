#include "dictation/dictation_service.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using DictationThread::Phrase;
using DictationThread::Service;

TEST(DictationService, PhrasesAreTakenOnceInOrderAndNothingWaitingLeavesTheListAlone) {
    Service service;
    std::vector<Phrase> taken{{1, 2, "kept", "en"}};
    EXPECT_FALSE(service.TakePhrases(taken));
    ASSERT_EQ(taken.size(), 1u);

    service.AddPhrase({10, 20, "more grain", "en"});
    service.AddPhrase({30, 40, "plus de grain", "fr"});
    EXPECT_TRUE(service.TakePhrases(taken));
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].text, "kept");
    EXPECT_EQ(taken[1].text, "more grain");
    EXPECT_EQ(taken[2].language, "fr");
    EXPECT_EQ(taken[2].start_ns, 30);
    EXPECT_FALSE(service.TakePhrases(taken));
    EXPECT_EQ(taken.size(), 3u);
}

TEST(DictationService, PhrasesFiledByAnotherThreadAllArrive) {
    Service service;
    constexpr int kPhrases = 2000;
    std::thread dictation([&service] {
        for (int i = 0; i < kPhrases; ++i) service.AddPhrase({i, i, std::to_string(i), "en"});
    });
    std::vector<Phrase> taken;
    while (taken.size() < static_cast<size_t>(kPhrases)) service.TakePhrases(taken);
    dictation.join();
    for (int i = 0; i < kPhrases; ++i) ASSERT_EQ(taken[static_cast<size_t>(i)].text, std::to_string(i));
}

TEST(DictationService, ChangesAreToldUntilTheServiceStops) {
    Service service;
    service.NotifyChanged();  // no callback yet
    int told = 0;
    service.SetChangeCallback([&told] { ++told; });
    service.NotifyChanged();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(service.IsStopping());
    service.BeginStopping();
    EXPECT_TRUE(service.IsStopping());
    service.NotifyChanged();
    EXPECT_EQ(told, 1);
}

}  // namespace
