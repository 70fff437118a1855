// A watermark text split into plain text and export tokens, and its one-line summary.
#include <gtest/gtest.h>

#include <cmath>

#include "export/burnin/watermark_segments.h"
#include "model/watermark_tokens.h"

namespace watermark_segments_test {

using Segments = std::vector<WatermarkSegment>;

TEST(WatermarkSegments, KnownExportTokensAreSplitOutAndTheRestStaysAsWritten) {
    // A token's segment holds its name in lower case without braces, and the flag tells it from
    // plain text that happens to read the same.
    EXPECT_EQ(SplitWatermarkSegments("{Recipient}-{DATE}"),
              (Segments{{"recipient", true}, {"-", false}, {"date", true}}));
    // {shot} is a token in the list for 1 below but not in the export list, so it stays in one
    // segment with the text after it.
    EXPECT_EQ(SplitWatermarkSegments("{shot} A"), (Segments{{"{shot} A", false}})) << "not an export token";
    EXPECT_EQ(SplitWatermarkSegments("Hello {"), (Segments{{"Hello {", false}}));
    EXPECT_EQ(SplitWatermarkSegments("Hello }"), (Segments{{"Hello }", false}}));
    // The first brace opens the name "a{date", which is unknown, so the {date} inside is not
    // found.
    EXPECT_EQ(SplitWatermarkSegments("{a{date} x"), (Segments{{"{a{date} x", false}})) << "no nesting";
    EXPECT_TRUE(SplitWatermarkSegments("").empty());

    EXPECT_EQ(WatermarkTokenNamesFor(1), (std::vector<std::string>{"user", "email", "ip", "date", "time", "shot",
                                                                   "version", "frame", "timecode", "session"}));
    EXPECT_EQ(ExportWatermarkTokenNames(), (std::vector<std::string>{"recipient", "date", "time", "clip", "version",
                                                                     "frame", "timecode", "session", "studio"}));
}

TEST(WatermarkSegments, TheRowTextSumsTheWatermarkUp) {
    struct Case {
        bool enabled;
        std::string text;
        int32_t position;
        std::string row;
    };
    // Tokens show as bare names. Off wins over both text and tiling, and a text of blanks counts
    // as none.
    const Case cases[] = {
        {true, "{recipient} \u00b7 {date} \u00b7 CONFIDENTIAL", 8, "recipient \u00b7 date \u00b7 CONFIDENTIAL"},
        {true, "{Recipient}-{DATE}", 0, "recipient-date"},
        {true, "   ", 8, "No text"},
        {false, "PREVIEW", 9, "Off"},
        {true, "PREVIEW", 9, "PREVIEW (tiled)"},
    };
    for (const Case& c : cases) {
        ExportWatermark mark;
        mark.enabled = c.enabled;
        mark.text = c.text;
        mark.position = c.position;
        EXPECT_EQ(WatermarkRowText(mark), c.row) << c.text;
    }
    EXPECT_EQ(WatermarkSizeText(3.0f), "3 % of height");
    EXPECT_EQ(WatermarkSizeText(2.5f), "2.5 % of height");
    // The size is held to 1 to 20 percent, as it is when drawn.
    EXPECT_EQ(WatermarkSizeText(25.0f), "20 % of height");
    EXPECT_EQ(WatermarkSizeText(0.0f), "1 % of height");
    // NaN compares false with both limits, so it needs an answer of its own.
    EXPECT_EQ(WatermarkSizeText(NAN), "3 % of height");
    // Rounding to one decimal comes before the ".0" is dropped: 4.97 becomes 5.0, then 5.
    EXPECT_EQ(WatermarkSizeText(4.97f), "5 % of height");
}

}  // namespace watermark_segments_test
