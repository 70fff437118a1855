#include "app/windows/crash_report_offer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "maintenance/crash_offer.h"
#include "platform/crash_handler.h"
#include "tests/support/temp_dir.h"

namespace {

// A run that ends before the crash question is answered asks it again; an
// answer records the report so that it is never asked about twice.
TEST(CrashReportOffer, TheReportCountsAsOfferedOnlyOnceTheQuestionIsAnswered) {
    testsupport::TempDir temp;
    const std::time_t now = std::time(nullptr);
    char stamp[16];
    FormatUtcStamp(now - 60, stamp, sizeof(stamp));
    const std::string name = std::string(kCrashReportPrefix) + stamp + "-1.0.0630" + kCrashReportSuffix;
    const std::string profile = temp.Path().string();
    std::filesystem::create_directories(temp / "crashes");
    testsupport::WriteWholeFile(temp / "crashes" / name, "report");

    ASSERT_TRUE(OfferCrashReport(profile, now));
    CrashReportOfferPending().store(false);
    EXPECT_EQ(ReadOfferedCrashName(profile + "/crashes"), "") << "asked, not answered yet";
    EXPECT_TRUE(OfferCrashReport(profile, now)) << "the next start asks again";
    CrashReportOfferPending().store(false);

    MarkPendingCrashOffered();
    EXPECT_EQ(ReadOfferedCrashName(profile + "/crashes"), name);
    EXPECT_FALSE(OfferCrashReport(profile, now));
    MarkPendingCrashOffered();  // nothing pending: nothing changes
    EXPECT_EQ(ReadOfferedCrashName(profile + "/crashes"), name);
}

}  // namespace
