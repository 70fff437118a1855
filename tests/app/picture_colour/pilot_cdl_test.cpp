// The pilot's CDL as a following seat keeps it: what it draws, when the
// viewer must work its CDL out again, and the refusals it logs.
#include <gtest/gtest.h>

#include <string>

#include "app/picture_colour/cdl_rows.h"

namespace {

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class PilotCdlStore : public ::testing::Test {
protected:
    ~PilotCdlStore() override {
        DropPilotCdl();
        TakePendingCdlChange();
    }
    // Whether the call moved the CDL change count.
    static bool Changes(const PilotCdl& cdl) {
        TakePendingCdlChange();
        const uint64_t before = CdlChangeCount();
        StorePilotCdl(cdl);
        TakePendingCdlChange();
        return CdlChangeCount() != before;
    }
};

TEST_F(PilotCdlStore, MovesTheChangeCountOnlyWhenWhatIsDrawnChanges) {
    PilotCdl warm;
    warm.a_on = true;
    warm.a.slope = {1.25, 1.0, 0.75};
    EXPECT_TRUE(Changes(warm)) << "the first CDL received";
    EXPECT_FALSE(Changes(warm)) << "the same again";

    PilotCdl off_b_moved = warm;
    off_b_moved.b.saturation = 0.2;  // B is off: its values do not count
    EXPECT_FALSE(Changes(off_b_moved));

    PilotCdl warmer = warm;
    warmer.a.slope[0] = 1.5;
    EXPECT_TRUE(Changes(warmer));
    PilotCdl off;
    EXPECT_TRUE(Changes(off)) << "A switched off";
}

TEST_F(PilotCdlStore, LogsEachRefusalOnceUntilAnotherComes) {
    PilotCdl refused;
    refused.a_refusal = "the slope 0 is not above 0";
    testing::internal::CaptureStdout();
    StorePilotCdl(refused);
    StorePilotCdl(refused);
    PilotCdl other = refused;
    other.a_refusal.clear();
    other.b_refusal = "the saturation -1 is not between 0 and 4";
    StorePilotCdl(other);
    StorePilotCdl(other);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountOf(log, "[CDL] the driver's CDL is refused: the slope 0 is not above 0"), 1) << log;
    EXPECT_EQ(CountOf(log, "[CDL] the driver's CDL is refused: the saturation -1"), 1) << log;
}

// Following, the panel's line speaks of the pilot's CDL, not of the row here.
TEST_F(PilotCdlStore, ThePanelLineNamesThePilotsCdlWhileFollowing) {
    PilotCdl warm;
    warm.a_on = true;
    StorePilotCdl(warm);
    EXPECT_EQ(DrawCdlSection().rfind("CDL of the session's pilot", 0), 0u) << DrawCdlSection();
    StorePilotCdl(PilotCdl{});
    EXPECT_EQ(DrawCdlSection(), "") << "the pilot's track A has none";
}

TEST(CdlDriverNote, IsAddedToALineOnlyWhenTheDriverRefusedTheCdlStage) {
    const std::string note = "\nNot shown in the viewer: this GPU's driver refused the CDL shader.";
    EXPECT_EQ(AppendCdlDriverNote("CDL sh010", false), "CDL sh010" + note);
    EXPECT_EQ(AppendCdlDriverNote("CDL sh010", true), "CDL sh010");
    EXPECT_EQ(AppendCdlDriverNote("", false), "");
}

}  // namespace
