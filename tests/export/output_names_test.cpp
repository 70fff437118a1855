/*
 * Checks how output file names are built from a pattern, a clip name and a frame number. The
 * functions work on text only, so none of the paths has to exist. Inserted names are cleaned
 * first, which keeps a clip or recipient from adding folders or frame placeholders to the pattern.
 */
#include <gtest/gtest.h>

#include "export/export_job.h"
#include "export/output_names.h"

namespace {

TEST(OutputNames, ClipNamesDropTrailingFrameDigits) {
    // Digits are dropped only after a dot or underscore, so "v003" and "-0042" stay. A name of
    // digits alone is kept, and one with nothing left becomes "frame".
    const std::pair<const char*, const char*> cases[] = {
        {"/seq/plate.1001.exr", "plate"},
        {"/seq/render_0001.exr", "render"},
        {"/mov/shot010_v003.mov", "shot010_v003"},
        {"/seq/0001.exr", "0001"},
        {"/seq/_0001.exr", "frame"},
        {"/mov/A001-0042.mov", "A001-0042"},
        {"C:\\seq\\plate.1001.exr", "plate"},
        {"/mov/.clip", ".clip"},
    };
    for (const auto& [path, clip] : cases) EXPECT_EQ(ClipNameForOutput(path), clip) << path;
}

TEST(OutputNames, SanitizedNamesKeepOnlyWhatAFileNameTakes) {
    // Blanks and dots are cut from both ends, then the colon and question mark become underscores.
    EXPECT_EQ(SanitizeFileName("  .Jane: Doe?. "), "Jane_ Doe_");
    EXPECT_EQ(SanitizeFileName("..."), "");
    EXPECT_EQ(SanitizeFileName("Ren\xc3\xa9\x01/x"), "Ren\xc3\xa9__x");
}

TEST(OutputNames, FramePathsNumberTheFirstPlaceholderOrNameAFolder) {
    struct Case {
        const char* pattern;
        int32_t format;
        int32_t number;
        int32_t padding;
        const char* path;
    };
    // The placeholder sets a minimum width: ## keeps all of 1001. A minus sign counts towards it,
    // so -5 in four places is -005. The padding argument matters when the pattern is only a
    // folder.
    const Case cases[] = {
        {"/out/<clip>.####.exr", kExportExr, 1001, 4, "/out/plate.1001.exr"},
        {"/out/<clip>.####.exr", kExportExr, 7, 4, "/out/plate.0007.exr"},
        {"/out/<clip>.##.exr", kExportExr, 1001, 4, "/out/plate.1001.exr"},
        {"/out/x_##_##.exr", kExportExr, 5, 4, "/out/x_05_##.exr"},
        {"/out/v.%04d.dpx", kExportDpx, 12, 4, "/out/v.0012.dpx"},
        {"/out/v.%0d.dpx", kExportDpx, 12, 4, "/out/v.12.dpx"},
        {"/out/v.####.exr", kExportExr, -5, 4, "/out/v.-005.exr"},
        {"/out", kExportExr, 1001, 4, "/out/plate.1001.exr"},
        {"/out/", kExportPng, 3, 0, "/out/plate.3.png"},
        {"/out/<clip>_<version>.####.exr", kExportExr, 1001, 4, "/out/plate_.1001.exr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFramePath(c.pattern, "plate", c.format, c.number, c.padding), c.path) << c.pattern;
}

TEST(OutputNames, InsertedNamesNeverAddFoldersOrPlaceholders) {
    EXPECT_EQ(ExpandOutputNamePattern("/out/<clip>_<version>.mov", "a/b#1%02d", "v#1"), "/out/a_b_1_02d_v_1.mov");
    EXPECT_EQ(ExportFramePath("/out/<clip>.####.exr", "sh#t", kExportExr, 3, 4), "/out/sh_t.0003.exr");
    // An inserted value is not expanded again.
    EXPECT_EQ(ExpandOutputNamePattern("<clip>", "<clip>", ""), "<clip>");
    EXPECT_EQ(ReplaceRecipientToken("/out/<recipient>/r_<recipient>.mov", "North/South #1"),
              "/out/North_South _1/r_North_South _1.mov");
}

}  // namespace
