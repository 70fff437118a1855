// The newest crash report of the last seven days is offered once.
#include "maintenance/crash_offer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/crash_handler.h"
#include "tests/support/crash_report_names.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::WriteWholeFile;

// A fixed time is passed in as the present, so the seven-day limit does not depend on the clock of
// the machine.
constexpr int64_t kNow = 1'800'000'000;
constexpr int64_t kWeek = 7 * 24 * 60 * 60;

// The crashes folder does not exist until Report makes it, and the first search in the once-only
// test relies on that.
class CrashOffer : public ::testing::Test {
protected:
    testsupport::TempDir profile;
    std::filesystem::path Crashes() const { return profile / "crashes"; }
    // The given time goes into the file name; the file's own time is left as the moment of
    // writing.
    std::string Report(int64_t written, const std::string& version = "1.0.0630") {
        std::filesystem::create_directories(Crashes());
        const std::string name = testsupport::CrashReportNameAt(written, version);
        WriteWholeFile(Crashes() / name, "report");
        return name;
    }
    std::string Find() const { return FindUnofferedCrash(profile.Path().string(), kNow); }
};

TEST_F(CrashOffer, ReportStampsAreTheUtcTime) {
    char stamp[16];
    ASSERT_EQ(FormatUtcStamp(0, stamp, sizeof(stamp)), 15u);
    EXPECT_STREQ(stamp, "19700101-000000");
    FormatUtcStamp(1'700'000'000, stamp, sizeof(stamp));
    EXPECT_STREQ(stamp, "20231114-221320");
    char small[15];
    // The stamp has 15 characters and needs a sixteenth byte for the closing NUL, so this buffer
    // is one too small and the result is 0.
    EXPECT_EQ(FormatUtcStamp(0, small, sizeof(small)), 0u);
}

TEST_F(CrashOffer, OffersTheNewestWithinSevenDaysOnce) {
    EXPECT_EQ(Find(), "");  // no folder at all
    Report(kNow - kWeek - 1);
    EXPECT_EQ(Find(), "");  // a week and a second old
    // The limit is inclusive: exactly seven days old still counts.
    const std::string at_cutoff = Report(kNow - kWeek);
    WriteWholeFile(Crashes() / "crash-.dmp", "too short a name");
    EXPECT_EQ(Find(), at_cutoff);

    ASSERT_TRUE(RecordOfferedCrash(Crashes().string(), at_cutoff));
    struct stat info {};
    ASSERT_EQ(::stat((Crashes() / kOfferedCrashFile).c_str(), &info), 0);
    // The record can be read and written by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(Crashes() / (std::string(kOfferedCrashFile) + ".tmp")));
    // The report itself is still in the folder; the record is what keeps it from being offered
    // again.
    EXPECT_EQ(Find(), "");

    const std::string newer = Report(kNow - 60);
    EXPECT_EQ(Find(), newer);
}

TEST_F(CrashOffer, RecordIsReadLeniently) {
    const std::string name = Report(kNow - 60);
    // The record works as a mark in time, not just as a name to skip: a stamp of the year 9999
    // lies after the report's, so nothing is offered. Text that is no crash name sets no mark.
    const std::pair<std::string, std::string> cases[] = {
        {name + " \r\n", ""},                 // trailing blanks and a CR LF still match
        {"something else\n", name},           // not a crash name: counts as empty
        {"crash-99991231-000000-x.dmp", ""},  // a newer one was offered already
    };
    for (const auto& [record, expected] : cases) {
        WriteWholeFile(Crashes() / kOfferedCrashFile, record);
        EXPECT_EQ(Find(), expected) << record;
    }
}

}  // namespace
