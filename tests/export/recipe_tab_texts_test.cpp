// The Recipe tab's and the Watermark window's texts and rules, apart from drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/dialogs/recipe_tab.h"
#include "export/dialogs/watermark_editor.h"

namespace {

TEST(RecipeTabTexts, CountsAndLinesReadAsShown) {
    // The first two numbers are the rows shown and the total, so 12 - 9 = 3 are left over; with
    // all 12 shown that part disappears. The escapes are the UTF-8 bytes of a middle dot.
    EXPECT_EQ(RecipeSelectionLine(9, 12, 4), "+ 3 more \xC2\xB7 4 of 12 selected");
    EXPECT_EQ(RecipeSelectionLine(12, 12, 4), "4 of 12 selected");
    // The count is clips times outputs, 3 x 2 = 6. Only exactly one file takes the singular, so
    // zero reads "files".
    EXPECT_EQ(RecipeRunLabel(3, 2), "Export 6 files");
    EXPECT_EQ(RecipeRunLabel(1, 1), "Export 1 file");
    EXPECT_EQ(RecipeRunLabel(0, 4), "Export 0 files");
    EXPECT_EQ(RecipeCountSummary(1, 1), "1 clip \xC3\x97 1 output = 1 file");
    EXPECT_EQ(RecipeInputSpaceLine({}), "As each clip");
    // The empty name and the repeated ACEScg are skipped and the bracketed part is cut. That
    // leaves three spaces, of which two are named and the third becomes the dots.
    EXPECT_EQ(RecipeInputSpaceLine({"ACEScg (AP1)", "", "ACEScg (AP1)", "sRGB", "Rec.709"}),
              "As each clip \xC2\xB7 ACEScg, sRGB...");
}

TEST(RecipeTabTexts, TicksFollowPositionsAndCountTheRun) {
    std::vector<bool> ticked{true, false, true};
    FitRecipeTicks(ticked, 5);
    EXPECT_EQ(ticked, (std::vector<bool>{true, false, true, true, true})) << "new rows start ticked";
    // Shrinking drops ticks from the end and keeps the remaining ones as they were.
    FitRecipeTicks(ticked, 2);
    EXPECT_EQ(ticked, (std::vector<bool>{true, false}));
    ExportRecipe recipe;
    // By default the ticks decide: {true, false} counts one clip, even with -1 as the clip
    // position.
    EXPECT_EQ(RecipeClipCount(recipe, ticked, -1), 1);
    recipe.source = kRecipeSourceClip;
    // With a single clip as the source the ticks no longer matter. Position -1 means no clip and
    // counts 0, while position 1 counts 1 although its row is unticked.
    EXPECT_EQ(RecipeClipCount(recipe, ticked, -1), 0);
    EXPECT_EQ(RecipeClipCount(recipe, ticked, 1), 1);
    EXPECT_EQ(CheckRecipeOutputs(recipe, 0, true), "Add an output: each one is a file per clip.");
}

TEST(RecipeTabTexts, CardsNameTheirOutput) {
    ExportJob job;
    job.format = kExportMov;
    job.codec = kCodecH264;
    // The output takes over the job under the preset's name but drops what belongs to one clip:
    // the in point returns to -1 and the output path is emptied.
    RecipeOutput output = RecipeOutputFromPreset("client_h264", job);
    EXPECT_TRUE(output.name.empty());
    EXPECT_EQ(output.job.preset, "client_h264");
    EXPECT_EQ(output.job.in, -1);
    EXPECT_TRUE(output.job.output.empty());
    // The title falls back in steps: the output's own name, then the preset's label, then
    // "Custom".
    EXPECT_EQ(RecipeOutputTitle(output), ExportPresetLabel("client_h264"));
    output.name = "Client";
    EXPECT_EQ(RecipeOutputTitle(output), "Client");
    EXPECT_EQ(RecipeOutputTitle(RecipeOutput{}), "Custom");
    EXPECT_EQ(RecipeFormatLabel(job), "MOV \xC2\xB7 H.264");
    EXPECT_EQ(RecipeSizeLabel(job), "Source");
    job.resize_w = 1920;
    EXPECT_EQ(RecipeSizeLabel(job), "1920 wide");
    EXPECT_EQ(RecipeOutSpaceText(job, kRecipeStartSource), "Source, no grade");
    EXPECT_EQ(RecipeOutSpaceText(job, kRecipeStartGradeAsShown), "As the grade");
    EXPECT_EQ(RecipeBurnInText(job), "None");
    job.burn_in = true;
    EXPECT_EQ(RecipeBurnInText(job), "Info Bar");
}

TEST(WatermarkEditorRules, ChipsCellsAndSliders) {
    // A space is put before the token only when the text is not empty and does not already end in
    // one.
    EXPECT_EQ(AppendWatermarkToken("CONFIDENTIAL", "date"), "CONFIDENTIAL {date}");
    EXPECT_EQ(AppendWatermarkToken("", "date"), "{date}");
    EXPECT_EQ(AppendWatermarkToken("CONFIDENTIAL ", "date"), "CONFIDENTIAL {date}");
    EXPECT_EQ(ToggledTiledPosition(ToggledTiledPosition(0)), 8) << "tiled twice from the top left ends bottom right";
    // Sizes snap to steps of 0.5 with halves going up: 2.74 is 5.48 steps and gives 2.5, while
    // 2.75 is 5.5 steps and gives 3.0. NaN cannot be rounded to a step and yields 3.0.
    EXPECT_FLOAT_EQ(SnapWatermarkSize(2.74f), 2.5f);
    EXPECT_FLOAT_EQ(SnapWatermarkSize(2.75f), 3.0f);
    EXPECT_FLOAT_EQ(SnapWatermarkSize(NAN), 3.0f);
    // The text shows 10 % for a value of 5, so a value below the range is not shown as it stands.
    EXPECT_EQ(WatermarkOpacityText(5), "10 %");
    EXPECT_EQ(WatermarkOpacityText(55), "55 %");
    EXPECT_EQ(WatermarkEditorGeometryFor({0, 0, 1920, 1080}, 1.0f).height, 730.0f);
    // The height shrinks with the area but not without limit: an area 150 high still gives 168,
    // more than the area itself.
    EXPECT_EQ(WatermarkEditorGeometryFor({0, 0, 1920, 150}, 1.0f).height, 168.0f);
    EXPECT_EQ(WatermarkEditorGeometryFor({0, 0, 1920, 1080}, 1.0f).width, 540.0f);
}

TEST(WatermarkEditorRules, OpeningTakesTheJobsWatermarkAndFormat) {
    ExportWatermarkEditorState state;
    ExportJob job;
    job.format = kExportExr;
    job.watermark.enabled = true;
    job.watermark.text = "PLATE";
    // The text is copied even where the format allows no watermark; only the allowed flag tells
    // the two cases apart.
    OpenExportWatermarkEditor(state, job, "Plates", 2);
    EXPECT_TRUE(state.open);
    EXPECT_FALSE(state.allowed) << "plates stay clean";
    EXPECT_EQ(state.watermark.text, "PLATE");
    EXPECT_EQ(state.output_index, 2);
    job.format = kExportJpg;
    // Opening again on the same state decides allowed afresh, so the earlier refusal for EXR does
    // not stick.
    OpenExportWatermarkEditor(state, job, "Review", -1);
    EXPECT_TRUE(state.allowed);
    EXPECT_FALSE(state.placed);
}

}  // namespace
