/*
 * Follows export recipes from JSON to jobs. Reading lays each output's overrides over its preset,
 * and writing keeps only those differences. CheckRecipeOutputs then gives one reason why a run
 * cannot start, or an empty text, and a run makes a job for every pairing of source and output.
 * Two tests share kDailies, whose second output has no name and asks for a recipient; the last
 * test builds its recipe by hand.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "export/export_recipes.h"

namespace export_recipes_test {

using nlohmann::json;

struct Read {
    ExportRecipe recipe;
    std::vector<std::string> errors;
    bool ok = false;
};

// Keeps the errors beside the recipe, so a test can compare the whole list and its order.
Read ReadRecipe(const json& value) {
    Read read;
    read.ok = ReadExportRecipe(value, read.recipe, read.errors, {});
    return read;
}

const json kDailies = {
    {"dovrane_export_recipe", 1},
    {"name", "Dailies"},
    {"studio", "North"},
    {"outputs",
     {{{"name", "master"}, {"preset", "master_prores_hq"}, {"output", "/o/<clip>_m.mov"}},
      {{"preset", "client_h264"}, {"overrides", {{"crf", 23}}}, {"output", "/o/<clip>_<recipient>.mp4"}}}}};

TEST(ExportRecipes, OutputsArePresetsWithTheirOverrides) {
    const Read read = ReadRecipe(kDailies);
    ASSERT_TRUE(read.ok) << read.errors.front();
    ASSERT_EQ(read.recipe.outputs.size(), 2u);
    EXPECT_EQ(read.recipe.outputs[0].job.codec, kCodecProresHq);
    EXPECT_EQ(read.recipe.outputs[1].job.crf, 23);
    EXPECT_EQ(read.recipe.outputs[1].job.codec, kCodecH264);
    EXPECT_EQ(read.recipe.outputs[1].job.preset, "client_h264");
    // Written back, an output keeps only what differs from its preset, and
    // never the run's own keys.
    const json written = ExportRecipeToJson(read.recipe, {});
    // Only crf differs from client_h264; the codec and the rest come from the preset again on
    // reading.
    EXPECT_EQ(written["outputs"][1]["overrides"], (json{{"crf", 23}}));
    // An output with no differences is still written with an empty object.
    EXPECT_EQ(written["outputs"][0]["overrides"], json::object());
    EXPECT_EQ(ReadRecipe(written).recipe.outputs[1].job.crf, 23);
}

TEST(ExportRecipes, BadRecipesNameEveryProblem) {
    // A value of the wrong kind or version ends the reading with that one error; the empty outputs
    // of the version 2 recipe add none.
    EXPECT_EQ(ReadRecipe(json::array()).errors, std::vector<std::string>{"a recipe is a JSON object"});
    EXPECT_EQ(ReadRecipe({{"dovrane_export_recipe", 2}, {"outputs", json::array()}}).errors,
              std::vector<std::string>{"recipe version 2: this player reads version 1"});
    // Six faults in one document show that reading goes on after each. Outputs are numbered from 1
    // in the messages, and the second has three faults of its own: its preset, its override and
    // its path.
    const Read read = ReadRecipe(json::parse(R"({"dovrane_export_recipe": 1, "clips": [], "source": "reel",
        "outputs": [3, {"preset": "nope", "overrides": {"in": 4}, "output": 7}]})"));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.errors,
              (std::vector<std::string>{
                  "unknown key 'clips' (a recipe names no media nor clip)", "source: \"playlist\" or \"clip\"",
                  "output 1: an object", "output 2: unknown preset 'nope'",
                  "output 2: overrides: 'in' does not belong in a recipe's overrides", "output 2: output: a path"}));
}

TEST(ExportRecipes, ChecksAndJobsOfARun) {
    // The number of clips comes second and whether a recipient is known comes third. The recipient
    // is asked for here because the second output's path holds <recipient>.
    const ExportRecipe recipe = ReadRecipe(kDailies).recipe;
    EXPECT_EQ(CheckRecipeOutputs(recipe, 2, false),
              "Say who receives the export: a watermark or a file name asks for the recipient.");
    EXPECT_EQ(CheckRecipeOutputs(recipe, 0, true), "Tick a clip of the playlist.");
    EXPECT_EQ(CheckRecipeOutputs(recipe, 2, true), "");
    EXPECT_EQ(CheckRecipeOutputs(ExportRecipe{}, 2, true), "Add an output: each one is a file per clip.");
    ExportRecipe same = recipe;
    same.outputs[1].job.output = same.outputs[0].job.output;
    // Format and audio are changed to suit the .mov path, so that the clash is what gets reported.
    // The message calls the unnamed output by its preset's label.
    same.outputs[1].job.format = kExportMov;
    same.outputs[1].job.audio = kAudioPcm;
    EXPECT_EQ(CheckRecipeOutputs(same, 1, true),
              "master and Client \xC2\xB7 H.264 write the same files: give one another path.");
    ExportRecipe no_clip = recipe;
    // Refused even for a single clip, as the 1 below shows.
    no_clip.outputs[0].job.output = "/o/m.mov";
    EXPECT_EQ(CheckRecipeOutputs(no_clip, 1, true),
              "master: Put <clip> in the file name, so that each clip gets its own file.");

    // Each pair is source, then output, and the output runs fastest, so one source is finished
    // before the next begins.
    EXPECT_EQ(RecipeSourceOutputPairs(2, 3),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    ExportIdentity identity;
    identity.recipient = "Jane";
    // The identity carries no studio, so the recipe's "North" fills in, while the recipient comes
    // from the identity.
    const ExportJob job = RecipeOutputJob(recipe, 1, identity);
    EXPECT_EQ(job.color, kColorViewer);
    EXPECT_EQ(job.identity.studio, "North");
    EXPECT_EQ(job.identity.recipient, "Jane");
    EXPECT_EQ(RecipeCountSummary(2, 3), "2 clips \u00d7 3 outputs = 6 files");
    EXPECT_EQ(RecipeCountSummary(1, 1), "1 clip \u00d7 1 output = 1 file");
    // Spaces stay, while the full stop and the slash become one underscore each. The middle dot is
    // two bytes in UTF-8 and each byte is replaced, hence the double underscore.
    EXPECT_EQ(RecipeFileStem("Client \u00b7 H.264 / final"), "Client __ H_264 _ final");
    // With nothing usable left in the name, a fixed stem takes its place.
    EXPECT_EQ(RecipeFileStem("\xc3\x9c"), "recipe");
}

TEST(ExportRecipes, ANewNameNeverTakesAnotherRecipesFile) {
    // Names are compared by file stem: the colon and the question mark both become an underscore,
    // so the two "Dailies" names would share a file. For "New Recipe" the number 2 is taken as
    // well, which leaves 3.
    const std::vector<std::string> taken = {"Dailies: Client", "New Recipe", "New Recipe 2"};
    const std::pair<std::string, std::string> cases[] = {
        {"Dailies? Client", "Dailies? Client 2"},  // the same stem as the saved recipe
        {"New Recipe", "New Recipe 3"},
        {"Master", "Master"},
    };
    for (const auto& [wanted, unique] : cases) EXPECT_EQ(UniqueRecipeName(wanted, taken), unique) << wanted;

    // With every number from 2 to 999 taken, the search gives up and returns the wanted name as it
    // is, so a result is not proof of a free name.
    std::vector<std::string> all = {"Full"};
    for (int n = 2; n <= 999; ++n) all.push_back("Full " + std::to_string(n));
    EXPECT_EQ(UniqueRecipeName("Full", all), "Full");
}

}  // namespace export_recipes_test

TEST(ExportRecipes, ExpandingARecipeGivesEveryOutputOfEachSourceInTurn) {
    ExportRecipe recipe;
    recipe.studio = "North";
    for (const char* name : {"one", "two", "three"}) {
        RecipeOutput output;
        output.name = name;
        output.preset = std::string("preset-") + name;
        output.job.output = std::string("/out/<clip>_") + name + ".mov";
        // A source and an in point left in the recipe's job must not reach the run: the source is
        // replaced and the in point goes back to -1.
        output.job.source = "/stale/source.mov";
        output.job.in = 10;
        recipe.outputs.push_back(output);
    }
    // Makes the third output's format differ from the first's, so a mix-up between outputs would
    // show.
    recipe.outputs[2].job.format = recipe.outputs[0].job.format + 1;
    ExportIdentity identity;
    std::vector<ExportJob> jobs = ExpandRecipeJobs(recipe, {"/a.mov", "/b.mov"}, identity);
    ASSERT_EQ(jobs.size(), 6u);
    // Two sources with three outputs each make six jobs, grouped by source.
    const char* order[6][2] = {{"/a.mov", "one"}, {"/a.mov", "two"}, {"/a.mov", "three"},
                               {"/b.mov", "one"}, {"/b.mov", "two"}, {"/b.mov", "three"}};
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].source, order[i][0]) << i;
        EXPECT_EQ(jobs[i].preset, std::string("preset-") + order[i][1]) << i;
        EXPECT_EQ(jobs[i].output, std::string("/out/<clip>_") + order[i][1] + ".mov")
            << "the output keeps its own path";
        EXPECT_EQ(jobs[i].in, -1);
        EXPECT_EQ(jobs[i].identity.studio, "North") << "no studio given: the recipe's";
        EXPECT_EQ(jobs[i].color, kColorViewer);
    }
    EXPECT_EQ(jobs[2].format, recipe.outputs[2].job.format) << "each output keeps its format";

    // Switches the jobs from the viewer's colour to the source's own.
    recipe.start_from = kRecipeStartSource;
    identity.studio = "South";
    jobs = ExpandRecipeJobs(recipe, {"/a.mov"}, identity);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].color, kColorSource);
    EXPECT_EQ(jobs[1].identity.studio, "South") << "a given studio wins";
    // Without sources there is nothing to multiply, so no job is made.
    EXPECT_TRUE(ExpandRecipeJobs(recipe, {}, identity).empty());
}
