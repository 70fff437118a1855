/*
 * Checks that a recipient's name is replaced by <recipient> in the texts an export reports. The
 * name is looked for both as typed and as it appears in file names, and ScrubExportResult does
 * this for the error, the warnings and the outputs.
 */
#include "export/export_redaction.h"

#include <gtest/gtest.h>

#include "export/export_job.h"
#include "export/output_names.h"

namespace {

TEST(ScrubRecipient, TheNameAndItsFileNameFormBecomeTheToken) {
    struct ScrubCase {
        const char* text;
        const char* recipient;
        const char* scrubbed;
    };
    // An empty recipient changes nothing. In file names "/" and "#" become underscores, and a
    // leading space or trailing full stop is dropped, so " Max." has to be found as "Max" too.
    const ScrubCase cases[] = {
        {"for Ann Lee", "", "for Ann Lee"},
        {"cannot write /out/_x.mov", "", "cannot write /out/_x.mov"},
        {"Ann: /out/Ann/Ann.mov", "Ann", "<recipient>: /out/<recipient>/<recipient>.mov"},
        {"A/B wrote /out/A_B.mov", "A/B", "<recipient> wrote /out/<recipient>.mov"},
        {"Jo#1 wrote /out/Jo_1_0001.png", "Jo#1", "<recipient> wrote /out/<recipient>_0001.png"},
        {" Max. wrote /out/Max.mov", " Max.", "<recipient> wrote /out/<recipient>.mov"},
        // Names that are part of the token never rewrite one.
        {"e-mail to e", "e", "<recipient>-mail to <recipient>"},
        {"recipient 7", "recipient", "<recipient> 7"},
        {"recipient and recipient.", "recipient.", "<recipient> and <recipient>"},
        {"aaaa", "aa", "<recipient><recipient>"},
        {"left <recipient> alone", "Zoe", "left <recipient> alone"},
    };
    // Inserted tokens are not searched again: with the recipient "e", the letters e inside
    // <recipient> stay. Matches do not overlap either, so "aaaa" holds "aa" twice.
    for (const ScrubCase& c : cases) EXPECT_EQ(ScrubRecipient(c.text, c.recipient), c.scrubbed) << c.text;
}

TEST(ScrubRecipient, AnExportsReportedTextsNameNoRecipient) {
    const std::string recipient = "Studio/Ann #2";
    // The path is built by the code that names real outputs, so the scrubbing has to agree with
    // its spelling.
    const std::string written = ReplaceRecipientToken("/out/<recipient>/shot_<recipient>.mov", recipient);
    ASSERT_EQ(written, "/out/Studio_Ann _2/shot_Studio_Ann _2.mov");
    ExportResult result;
    result.error = "disk full while writing " + written;
    result.warnings = {"watermark for " + recipient};
    result.outputs = {written};
    ExportIdentity identity;
    identity.recipient = recipient;
    ScrubExportResult(result, identity);
    EXPECT_EQ(result.error, "disk full while writing /out/<recipient>/shot_<recipient>.mov");
    EXPECT_EQ(result.warnings.at(0), "watermark for <recipient>");
    EXPECT_EQ(result.outputs.at(0), "/out/<recipient>/shot_<recipient>.mov");
}

}  // namespace
