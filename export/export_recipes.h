#pragma once
// Recipes: named lists of outputs made together from the same clips, each a
// preset with a few settings changed, its own watermark and its own path.
// They are JSON files in the profile folder's "export_recipes"; a recipe
// names no media, range, colour mode or grade: those come from the run.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "export/export_job.h"
#include "export/export_presets.h"

struct RecipeOutput {
    std::string name;
    std::string preset;
    ExportJob job;
};

enum RecipeSource : int32_t { kRecipeSourcePlaylist = 0, kRecipeSourceClip = 1 };
enum RecipeStart : int32_t { kRecipeStartSource = 0, kRecipeStartGradeAsShown = 1 };

struct ExportRecipe {
    int32_t version = 1;
    std::string name;
    int32_t source = kRecipeSourcePlaylist;
    int32_t start_from = kRecipeStartGradeAsShown;
    std::string studio;
    std::vector<RecipeOutput> outputs;
};

struct RecipeFile {
    std::string name;
    std::string path;
    ExportRecipe recipe;
};

// Resets the recipe and reads the value; true when no error was appended.
bool ReadExportRecipe(const nlohmann::json& value, ExportRecipe& recipe, std::vector<std::string>& errors,
                      const std::vector<ExportPreset>& presets);
nlohmann::json ExportRecipeToJson(const ExportRecipe& recipe, const std::vector<ExportPreset>& presets);
// The job keys whose values differ from the preset's, never the run's own keys.
nlohmann::json RecipeOverridesToJson(const ExportJob& job, const ExportJob& preset_job);

std::string ExportRecipesFolder();
// Letters, digits, space, "-" and "_" kept, every other byte "_", trimmed;
// "recipe" when nothing is left.
std::string RecipeFileStem(const std::string& name);
// `wanted`, or "wanted 2", "wanted 3" ... up to 999: the first whose file stem
// none of `taken` has, so a new recipe never replaces another one's file;
// `wanted` itself when every one is taken.
std::string UniqueRecipeName(const std::string& wanted, const std::vector<std::string>& taken);
// Every readable recipe of the folder, sorted by name; bad files are logged.
std::vector<RecipeFile> LoadExportRecipes();
std::vector<RecipeFile> LoadExportRecipesFrom(const std::string& folder, const std::vector<ExportPreset>& presets);
// Writes the recipe atomically and durably; `path` is set in every case.
bool SaveExportRecipe(const ExportRecipe& recipe, std::string& path, std::string& error);

// Whether the recipe can run on that many clips: the first problem, or empty.
std::string CheckRecipeOutputs(const ExportRecipe& recipe, int32_t clip_count, bool recipient_given);
std::string CheckRecipeOutput(const RecipeOutput& output);
bool RecipeNeedsRecipient(const ExportRecipe& recipe);
// The output's name, else its preset's label, else "Custom".
std::string RecipeOutputTitle(const RecipeOutput& output);
// Clip after clip, each through the outputs in order.
std::vector<std::pair<int32_t, int32_t>> RecipeSourceOutputPairs(int32_t clip_count, int32_t output_count);
// The output's job for one clip, without its source.
ExportJob RecipeOutputJob(const ExportRecipe& recipe, int32_t output_index, const ExportIdentity& identity);
// One job per source and output, all outputs of the first source before the
// second's: each the output's job for this run with `source` set to the clip.
std::vector<ExportJob> ExpandRecipeJobs(const ExportRecipe& recipe, const std::vector<std::string>& sources,
                                        const ExportIdentity& identity);
// "3 clips × 2 outputs = 6 files".
std::string RecipeCountSummary(int32_t clip_count, int32_t output_count);
