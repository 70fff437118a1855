// The crash report of a previous run is offered once, the newest recent one first.
#include "app/startup/crash_report_offer.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

// The present is a fixed number handed to each call, so the ages in these tests do not depend on
// the day they run.
constexpr std::time_t kNow = 1'800'000'000;
constexpr std::time_t kDay = 24 * 60 * 60;

class CrashReportOffer : public ::testing::Test {
protected:
    TempDir folder;
    std::string Crashes() const { return folder.Path().string(); }
    // The age of a report is told by the seconds in its name: the files are all written just now,
    // whatever time they claim.
    void Report(std::time_t written, int pid = 42) {
        WriteWholeFile(folder / ("crash-" + std::to_string(written) + "-" + std::to_string(pid) + ".txt"), "report");
    }
};

TEST_F(CrashReportOffer, PicksTheNewestReportOfTheLastSevenDays) {
    Report(kNow - 8 * kDay);
    Report(kNow - 3 * kDay);
    Report(kNow - kDay);
    // None of these names is a full "crash-seconds-pid.txt"; the last has the highest number but
    // the wrong ending.
    for (const char* other : {"crash-abc-1.txt", "crash-5.txt", "crash-.txt", "notes.txt", "crash-9999999999-1.log"})
        WriteWholeFile(folder / other, "x");
    // One day before kNow is 1799913600, so "crash-1799913600-42.txt" wins over the report two
    // days older.
    EXPECT_EQ(FindUnofferedCrashReport(Crashes(), kNow), "crash-" + std::to_string(kNow - kDay) + "-42.txt");
}

TEST_F(CrashReportOffer, NothingToOfferInAnEmptyOrMissingFolder) {
    EXPECT_EQ(FindUnofferedCrashReport(Crashes(), kNow), "");
    EXPECT_EQ(FindUnofferedCrashReport((folder / "none").string(), kNow), "");
    EXPECT_EQ(FindUnofferedCrashReport("", kNow), "");
    // One second past the seven days is already too old.
    Report(kNow - 7 * kDay - 1);
    EXPECT_FALSE(OfferCrashReport(Crashes(), kNow));
    EXPECT_FALSE(CrashReportOfferPending().load());
}

TEST_F(CrashReportOffer, EachReportIsOfferedOnceThenTheNextOlderOne) {
    Report(kNow - 2 * kDay, 7);
    Report(kNow - kDay, 8);
    EXPECT_TRUE(OfferCrashReport(Crashes(), kNow));
    EXPECT_TRUE(CrashReportOfferPending().load());
    const std::string offered = ReadWholeFile(folder / kOfferedCrashReportsFile);
    EXPECT_EQ(offered, "crash-" + std::to_string(kNow - kDay) + "-8.txt\n");
    // Looking skips the names in the offered list but adds none, so the older report can still be
    // offered next.
    EXPECT_EQ(FindUnofferedCrashReport(Crashes(), kNow), "crash-" + std::to_string(kNow - 2 * kDay) + "-7.txt");
    EXPECT_TRUE(OfferCrashReport(Crashes(), kNow));
    EXPECT_FALSE(OfferCrashReport(Crashes(), kNow));
}

}  // namespace
