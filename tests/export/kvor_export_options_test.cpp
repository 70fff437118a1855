/*
 * Checks the small functions that turn an ExportJob into coder choices, option texts and the
 * colour names put on a file. They work on the job's fields alone, so no picture is read or
 * written. A recurring rule is that a stored setting and its effect are separate: switching the
 * profile changes what is shown or enabled and leaves the stored value as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "export/export_job.h"
#include "export/kvor_export_options.h"

TEST(KvorExportOptions, ProfileTextPicksTheCoder) {
    // Case is ignored but blanks are not, so "RAW " is not raw. The whole word must match, and
    // whatever is not recognised falls back to wavelet, as does an empty text.
    const std::pair<const char*, int32_t> cases[] = {
        {"", kKvorCoderWavelet},     {"wavelet", kKvorCoderWavelet},   {"HTJ2K", kKvorCoderHtj2k},
        {"htj2k", kKvorCoderHtj2k},  {"Lossless", kKvorCoderLossless}, {"raw", kKvorCoderRaw},
        {"RAW ", kKvorCoderWavelet}, {"ht", kKvorCoderWavelet},        {"jpeg", kKvorCoderWavelet},
    };
    for (const auto& [text, coder] : cases) {
        ExportJob job;
        job.compression = text;
        EXPECT_EQ(KvorCoderFromName(job), coder) << text;
    }
}

// A group is named only when the profile is HTJ2K and its length is above 1; a length of 1 means
// that every picture stands alone. The BC6H part is added independently of the profile.
TEST(KvorExportOptions, SummaryShowsTheGroupOnlyForHtj2k) {
    struct Case {
        const char* profile;
        int32_t gop;
        bool bc6h;
        const char* expected;
    } const cases[] = {
        {"htj2k", 8, false, "GOP 8"},
        {"HTJ2K", 12, true, "GOP 12 \u00b7 BC6H"},
        {"htj2k", 1, false, "intra only"},
        {"wavelet", 8, false, "intra only"},
        {"raw", 0, true, "intra only \u00b7 BC6H"},
    };
    for (const Case& c : cases) {
        ExportJob job;
        job.compression = c.profile;
        job.temporal_gop = c.gop;
        job.bc6h = c.bc6h;
        EXPECT_EQ(KvorOptionsSummary(job), c.expected) << c.profile << " " << c.gop;
    }
}

namespace {

// The display names and the scene colour space differ, so a result shows which of them was used.
ExportJob JobWithOcioDisplay() {
    ExportJob job;
    job.output_colour.use_display_names = true;
    job.output_colour.display = "sRGB - Display";
    job.output_colour.view = "ACES 1.0 - SDR Video";
    job.output_colour.display_colour_space = "sRGB - Display";
    job.output_colour.config_label = "studio.ocio";
    job.output_colour.builtin_output_index = 0;
    job.output_colour.ocio_colour_space = "ACES - ACEScg";
    return job;
}

}  // namespace

TEST(KvorExportOptions, OutputColourFollowsTheViewerChoice) {
    ExportJob job = JobWithOcioDisplay();
    // The flags after the job say whether the pictures are display-referred and, at the end,
    // whether an OCIO processor was applied. With one, the names come from the job's OCIO choice
    // and the index 2 has no influence.
    EXPECT_EQ(
        ExportOutputColour(job, true, 2, true),
        (KvorOutputColour{"sRGB - Display", "sRGB - Display", "ACES 1.0 - SDR Video", "studio.ocio", true, "sRGB"}));
    // Without a processor the OCIO display's names are not what the pictures went through.
    EXPECT_EQ(ExportOutputColour(job, true, 2, false),
              (KvorOutputColour{"Rec. 709 (Gamma 2.4)", "Rec. 709 (Gamma 2.4)", "", "", true, "sRGB"}));

    // Scene-referred in the job's input space: the viewer's OCIO colour space no longer applies.
    job.input_space = "ARRI LogC4";
    // The input space replaces the colour space and the last name only; display, view and config
    // still describe the viewer.
    EXPECT_EQ(
        ExportOutputColour(job, false, 2, true),
        (KvorOutputColour{"ARRI LogC4", "sRGB - Display", "ACES 1.0 - SDR Video", "studio.ocio", true, "ARRI LogC4"}));
    // Without an input space the job keeps the viewer's output space.
    job.input_space.clear();
    EXPECT_EQ(ExportOutputColour(job, false, 2, true).colour_space, "ACES - ACEScg");
}

// The indexes 9 and -1 yield no built-in name, so the job's own text is used, and sRGB when that
// text is empty or holds a control character.
TEST(KvorExportOptions, OutputColourFallsBackOnTheJobsOwnNames) {
    ExportJob job;
    job.display_space = "Rec.2020 custom";
    EXPECT_EQ(ExportOutputColour(job, true, 9, true), (KvorOutputColour{"Rec.2020 custom", "", "", "", false, ""}));
    job.display_space.clear();
    EXPECT_EQ(ExportOutputColour(job, true, 9, false).colour_space, "sRGB");
    job.display_space = "bad\x01";
    EXPECT_EQ(ExportOutputColour(job, true, -1, false).colour_space, "sRGB");

    job.input_space = "mystery space";
    EXPECT_EQ(ExportOutputColour(job, false, 1, false), (KvorOutputColour{"mystery space", "", "", "", false, ""}));
    job.input_space = "bad\x01";
    // Scene-referred pictures have no sRGB fallback: an unusable input name leaves all fields at
    // their defaults.
    EXPECT_EQ(ExportOutputColour(job, false, 1, false), KvorOutputColour{});
}

TEST(KvorExportOptions, TheOptionsBlockFollowsTheProfile) {
    ExportJob job;
    EXPECT_EQ(KvorQualityText(job), "q90");
    EXPECT_TRUE(KvorGrainAware(job));
    EXPECT_TRUE(KvorProtectBlacks(job));
    EXPECT_FALSE(KvorProtectBlacksEnabled(job)) << "protecting blacks needs HTJ2K";

    job.compression = "HTJ2K";
    EXPECT_TRUE(KvorProtectBlacksEnabled(job));
    EXPECT_EQ(NoiseFloorFadeText(job), "0,0.5");
    SetKvorProtectBlacks(job, false);
    EXPECT_EQ(NoiseFloorFadeText(job), "off");
    SetKvorProtectBlacks(job, true);
    // A noise floor of 0 turns grain-aware coding off, which disables the protection without
    // clearing its stored fade.
    job.noise_floor = 0.0f;
    EXPECT_FALSE(KvorProtectBlacksEnabled(job)) << "nor without grain-aware coding";
    EXPECT_TRUE(KvorProtectBlacks(job)) << "the fade stays stored";

    job.compression = "lossless";
    // The lossless profile shows "exact" and ignores the 60 without overwriting it, so the value
    // returns with the wavelet profile below.
    job.quality = 60;
    EXPECT_EQ(KvorQualityText(job), "exact");
    EXPECT_EQ(job.quality, 60);
    job.compression = "wavelet";
    EXPECT_EQ(KvorQualityText(job), "q60") << "a stored value is shown until the track is touched";
    // The track runs from 0 to 1 over qualities 85 to 97 and positions outside are limited to its
    // ends. A stored 60 therefore lies below anything the track can set.
    EXPECT_EQ(KvorQualityAt(0.0f), 85);
    EXPECT_EQ(KvorQualityAt(1.0f), 97);
    EXPECT_EQ(KvorQualityAt(-3.0f), 85);
    // Group lengths are limited to 0 to 64.
    EXPECT_EQ(ClampKvorGop(100), 64);
    EXPECT_EQ(ClampKvorGop(-3), 0);
}
