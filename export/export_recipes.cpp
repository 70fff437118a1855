#include "export/export_recipes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "export/burnin/watermark_record.h"
#include "export/export_checks.h"
#include "export/export_job_json.h"
#include "export/output_names.h"
#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "foundation/text.h"
#include "settings/atomic_write.h"

using nlohmann::json;

namespace {

constexpr std::array<const char*, 10> kExcludedKeys = {"source", "sources",   "in",    "out", "output",
                                                       "preset", "watermark", "color", "cc",  "input_space"};

bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* allowed : keys) {
        if (key == allowed) return true;
    }
    return false;
}

bool ResolveRecipePreset(const std::string& name, const std::vector<ExportPreset>& presets, ExportJob& job) {
    job = ExportJob{};
    return name.empty() || FindExportPreset(name, presets, job);
}

void ReadRecipeWatermark(const json& value, ExportWatermark& mark, const std::string& prefix,
                         std::vector<std::string>& errors) {
    if (value.is_boolean()) {
        mark.enabled = value.get<bool>();
        return;
    }
    ExportJob carrier;
    carrier.watermark = mark;
    std::vector<std::string> found;
    ExportJobFromJson(json{{"watermark", value}}, carrier, found);
    for (const std::string& error : found) errors.push_back(prefix + error);
    mark = carrier.watermark;
}

void ReadOutput(const json& element, int number, ExportRecipe& recipe, const std::vector<ExportPreset>& presets,
                std::vector<std::string>& errors) {
    const std::string prefix = "output " + std::to_string(number) + ": ";
    if (!element.is_object()) {
        errors.push_back(prefix + "an object");
        return;
    }
    for (const auto& item : element.items()) {
        if (!IsOneOf(item.key(), {"name", "preset", "overrides", "watermark", "output"}))
            errors.push_back(prefix + "unknown key '" + item.key() + "'");
    }
    RecipeOutput output;
    if (element.contains("name") && element["name"].is_string()) output.name = element["name"].get<std::string>();
    if (element.contains("preset")) {
        if (element["preset"].is_string()) {
            output.preset = element["preset"].get<std::string>();
        } else {
            errors.push_back(prefix + "preset: a preset's name");
        }
    }
    if (!ResolveRecipePreset(output.preset, presets, output.job))
        errors.push_back(prefix + "unknown preset '" + output.preset + "'");
    if (const auto overrides = element.find("overrides"); overrides != element.end()) {
        if (overrides->is_object()) {
            for (const char* key : {"source", "sources", "in", "out", "output", "watermark"}) {
                if (overrides->contains(key))
                    errors.push_back(prefix + "overrides: '" + key + "' does not belong in a recipe's overrides");
            }
            std::vector<std::string> found;
            ExportJobFromJson(*overrides, output.job, found);
            for (const std::string& error : found) errors.push_back(prefix + error);
        } else {
            errors.push_back(prefix + "overrides: an object of job fields");
        }
    }
    if (const auto mark = element.find("watermark"); mark != element.end() && !mark->is_null())
        ReadRecipeWatermark(*mark, output.job.watermark, prefix, errors);
    if (const auto path = element.find("output"); path != element.end()) {
        if (path->is_string()) {
            output.job.output = path->get<std::string>();
        } else {
            errors.push_back(prefix + "output: a path");
        }
    }
    output.job.preset = output.preset;
    recipe.outputs.push_back(std::move(output));
}

void ReadChoice(const json& object, const char* key, std::initializer_list<std::pair<const char*, int32_t>> choices,
                int32_t& target, const std::string& message, std::vector<std::string>& errors) {
    const auto found = object.find(key);
    if (found == object.end()) return;
    for (const auto& [word, value] : choices) {
        if (found->is_string() && found->get<std::string>() == word) {
            target = value;
            return;
        }
    }
    errors.push_back(message);
}

void ReadString(const json& object, const char* key, std::string& target, std::vector<std::string>& errors) {
    const auto found = object.find(key);
    if (found == object.end()) return;
    if (found->is_string()) {
        target = found->get<std::string>();
    } else {
        errors.push_back(std::string(key) + ": a string");
    }
}

json WatermarkJson(const ExportWatermark& mark) {
    ExportJob carrier;
    carrier.watermark = mark;
    return ExportJobToJson(carrier)["watermark"];
}

}  // namespace

bool ReadExportRecipe(const json& value, ExportRecipe& recipe, std::vector<std::string>& errors,
                      const std::vector<ExportPreset>& presets) {
    recipe = ExportRecipe{};
    const std::size_t before = errors.size();
    if (!value.is_object()) {
        errors.push_back("a recipe is a JSON object");
        return false;
    }
    const auto version = value.find("dovrane_export_recipe");
    if (version == value.end() || !(version->is_number_integer() || version->is_number_unsigned())) {
        errors.push_back("not an export recipe: no \"dovrane_export_recipe\" version");
        return false;
    }
    const int64_t number = version->get<int64_t>();
    recipe.version = static_cast<int32_t>(number);
    if (number != 1) {
        errors.push_back("recipe version " + std::to_string(number) + ": this player reads version 1");
        return false;
    }
    for (const auto& item : value.items()) {
        if (!IsOneOf(item.key(), {"dovrane_export_recipe", "name", "source", "start_from", "studio", "outputs"}))
            errors.push_back("unknown key '" + item.key() + "' (a recipe names no media nor clip)");
    }
    ReadString(value, "name", recipe.name, errors);
    ReadString(value, "studio", recipe.studio, errors);
    ReadChoice(value, "source", {{"playlist", kRecipeSourcePlaylist}, {"clip", kRecipeSourceClip}}, recipe.source,
               "source: \"playlist\" or \"clip\"", errors);
    ReadChoice(value, "start_from", {{"grade_as_shown", kRecipeStartGradeAsShown}, {"source", kRecipeStartSource}},
               recipe.start_from, "start_from: \"grade_as_shown\" or \"source\"", errors);
    const auto outputs = value.find("outputs");
    if (outputs == value.end() || !outputs->is_array()) {
        errors.push_back("outputs: an array of outputs");
        return false;
    }
    int number_of_output = 0;
    for (const json& element : *outputs) ReadOutput(element, ++number_of_output, recipe, presets, errors);
    return errors.size() == before;
}

json RecipeOverridesToJson(const ExportJob& job, const ExportJob& preset_job) {
    const json mine = ExportJobToJson(job);
    const json base = ExportJobToJson(preset_job);
    json overrides = json::object();
    for (const auto& item : mine.items()) {
        if (std::find_if(kExcludedKeys.begin(), kExcludedKeys.end(),
                         [&](const char* key) { return item.key() == key; }) != kExcludedKeys.end())
            continue;
        if (base.contains(item.key()) && base[item.key()] == item.value()) continue;
        overrides[item.key()] = item.value();
    }
    return overrides;
}

json ExportRecipeToJson(const ExportRecipe& recipe, const std::vector<ExportPreset>& presets) {
    json outputs = json::array();
    for (const RecipeOutput& output : recipe.outputs) {
        ExportJob base;
        if (!output.preset.empty()) FindExportPreset(output.preset, presets, base);
        outputs.push_back({{"name", output.name},
                           {"preset", output.preset},
                           {"overrides", RecipeOverridesToJson(output.job, base)},
                           {"watermark", WatermarkJson(output.job.watermark)},
                           {"output", output.job.output}});
    }
    return {{"dovrane_export_recipe", 1},
            {"name", recipe.name},
            {"source", recipe.source == kRecipeSourceClip ? "clip" : "playlist"},
            {"start_from", recipe.start_from == kRecipeStartGradeAsShown ? "grade_as_shown" : "source"},
            {"studio", recipe.studio},
            {"outputs", outputs}};
}

std::string ExportRecipesFolder() {
    std::string folder, error;
    FindProfileFolder(folder, error);
    return folder + "/export_recipes";
}

std::string RecipeFileStem(const std::string& name) {
    std::string stem;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = byte < 128 && (std::isalnum(byte) || c == ' ' || c == '-' || c == '_');
        stem += kept ? c : '_';
    }
    const std::size_t first = stem.find_first_not_of(" _");
    if (first == std::string::npos) return "recipe";
    return stem.substr(first, stem.find_last_not_of(" _") - first + 1);
}

std::string UniqueRecipeName(const std::string& wanted, const std::vector<std::string>& taken) {
    std::set<std::string> stems;
    for (const std::string& name : taken) stems.insert(RecipeFileStem(name));
    if (stems.count(RecipeFileStem(wanted)) == 0) return wanted;
    for (int n = 2; n <= 999; ++n) {
        const std::string candidate = wanted + " " + std::to_string(n);
        if (stems.count(RecipeFileStem(candidate)) == 0) return candidate;
    }
    return wanted;
}

std::vector<RecipeFile> LoadExportRecipes() {
    return LoadExportRecipesFrom(ExportRecipesFolder(), LoadUserExportPresets());
}

std::vector<RecipeFile> LoadExportRecipesFrom(const std::string& folder, const std::vector<ExportPreset>& presets) {
    std::vector<RecipeFile> recipes;
    std::error_code code;
    std::filesystem::directory_iterator entries(folder, code);
    if (code) return recipes;
    for (const auto& entry : entries) {
        if (entry.path().extension() != ".json" || !entry.is_regular_file(code)) continue;
        const std::string file_name = entry.path().filename().string();
        std::ifstream stream(entry.path(), std::ios::binary);
        if (!stream) continue;
        RecipeFile file;
        try {
            const json value = json::parse(stream, nullptr, true, false);
            std::vector<std::string> errors;
            if (!ReadExportRecipe(value, file.recipe, errors, presets)) {
                WriteWarningLog("[Export] recipe " + file_name +
                                " ignored: " + (errors.empty() ? "unreadable" : errors.front()));
                continue;
            }
        } catch (const json::exception& failure) {
            WriteWarningLog("[Export] recipe " + file_name + " is not valid JSON: " + failure.what());
            continue;
        }
        file.path = entry.path().string();
        file.name = file.recipe.name.empty() ? entry.path().stem().string() : file.recipe.name;
        recipes.push_back(std::move(file));
    }
    std::sort(recipes.begin(), recipes.end(), [](const RecipeFile& a, const RecipeFile& b) { return a.name < b.name; });
    return recipes;
}

bool SaveExportRecipe(const ExportRecipe& recipe, std::string& path, std::string& error) {
    const std::string folder = ExportRecipesFolder();
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    path = folder + "/" + RecipeFileStem(recipe.name) + ".json";
    // Through a temporary file, flushed to disk and renamed: a crash never
    // leaves half a recipe.
    if (!WriteFileAtomically(path, ExportRecipeToJson(recipe, LoadUserExportPresets()))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string RecipeOutputTitle(const RecipeOutput& output) {
    if (!output.name.empty()) return output.name;
    return output.preset.empty() ? "Custom" : ExportPresetLabel(output.preset);
}

std::string CheckRecipeOutput(const RecipeOutput& output) {
    const ExportJob& job = output.job;
    const bool names_clip = job.output.find("<clip>") != std::string::npos;
    if (job.output.empty()) return "No path: choose where the files go.";
    if (IsMovieExportFormat(job.format) && !names_clip)
        return "Put <clip> in the file name, so that each clip gets its own file.";
    if (!IsMovieExportFormat(job.format) && HasFramePlaceholder(job.output) && !names_clip)
        return "Put <clip> in the pattern, or give a folder, so that each clip gets its own files.";
    if (job.watermark.enabled && job.format != kExportJpg && !IsMovieExportFormat(job.format))
        return "Watermarks are for review formats; plates stay clean.";
    const std::vector<std::string> problems = CheckExportJob(job, false);
    if (problems.empty()) return {};
    std::string sentence = problems.front();
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    if (sentence.back() != '.') sentence += '.';
    return sentence;
}

bool RecipeNeedsRecipient(const ExportRecipe& recipe) {
    for (const RecipeOutput& output : recipe.outputs) {
        const ExportJob& job = output.job;
        if (job.watermark.enabled && WatermarkUsesRecipient(job.watermark.text)) return true;
        if (job.output.find("<recipient>") != std::string::npos) return true;
    }
    return false;
}

std::string CheckRecipeOutputs(const ExportRecipe& recipe, int32_t clip_count, bool recipient_given) {
    if (recipe.outputs.empty()) return "Add an output: each one is a file per clip.";
    if (clip_count <= 0)
        return recipe.source == kRecipeSourceClip ? "No clip on screen." : "Tick a clip of the playlist.";
    for (const RecipeOutput& output : recipe.outputs) {
        if (const std::string problem = CheckRecipeOutput(output); !problem.empty())
            return RecipeOutputTitle(output) + ": " + problem;
    }
    for (std::size_t i = 0; i < recipe.outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < recipe.outputs.size(); ++j) {
            if (recipe.outputs[i].job.output == recipe.outputs[j].job.output)
                return RecipeOutputTitle(recipe.outputs[i]) + " and " + RecipeOutputTitle(recipe.outputs[j]) +
                       " write the same files: give one another path.";
        }
    }
    if (!recipient_given && RecipeNeedsRecipient(recipe))
        return "Say who receives the export: a watermark or a file name asks for the recipient.";
    return {};
}

std::vector<std::pair<int32_t, int32_t>> RecipeSourceOutputPairs(int32_t clip_count, int32_t output_count) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t clip = 0; clip < clip_count; ++clip) {
        for (int32_t output = 0; output < output_count; ++output) pairs.emplace_back(clip, output);
    }
    return pairs;
}

ExportJob RecipeOutputJob(const ExportRecipe& recipe, int32_t output_index, const ExportIdentity& identity) {
    const bool known = output_index >= 0 && output_index < static_cast<int32_t>(recipe.outputs.size());
    ExportJob job = known ? recipe.outputs[static_cast<std::size_t>(output_index)].job : ExportJob{};
    job.color = recipe.start_from != kRecipeStartSource ? kColorViewer : kColorSource;
    job.input_space.clear();
    job.source.clear();
    job.sources.clear();
    job.in = -1;
    job.out = -1;
    job.identity = identity;
    if (job.identity.studio.empty()) job.identity.studio = recipe.studio;
    job.preset = known ? recipe.outputs[static_cast<std::size_t>(output_index)].preset : std::string();
    return job;
}

std::vector<ExportJob> ExpandRecipeJobs(const ExportRecipe& recipe, const std::vector<std::string>& sources,
                                        const ExportIdentity& identity) {
    std::vector<ExportJob> jobs;
    for (const auto& [source, output] :
         RecipeSourceOutputPairs(static_cast<int32_t>(sources.size()), static_cast<int32_t>(recipe.outputs.size()))) {
        ExportJob job = RecipeOutputJob(recipe, output, identity);
        job.source = sources[static_cast<std::size_t>(source)];
        jobs.push_back(std::move(job));
    }
    return jobs;
}

std::string RecipeCountSummary(int32_t clip_count, int32_t output_count) {
    const auto counted = [](int32_t n, const char* word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    const int32_t files = clip_count > 0 && output_count > 0 ? clip_count * output_count : 0;
    return counted(clip_count, "clip") + " \u00d7 " + counted(output_count, "output") + " = " + counted(files, "file");
}
