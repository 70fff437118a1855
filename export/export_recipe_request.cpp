#include "export/export_recipe_request.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "export/headless_export.h"

using nlohmann::json;

namespace {

const char* const kRecipeOnce =
    "give the recipe once: \"name\" (a saved recipe), \"file\" (a recipe file) or \"recipe\" (the object)";

void ReadTextMember(const json& request, const char* key, std::string& target) {
    const auto found = request.find(key);
    if (found != request.end() && found->is_string()) target = found->get<std::string>();
}

bool RecipeValueOf(const json& request, const RecipeValueSource& find_saved, const RecipeValueSource& read_file,
                   json& value, std::string& error) {
    const int given = static_cast<int>(request.contains("name")) + static_cast<int>(request.contains("file")) +
                      static_cast<int>(request.contains("recipe"));
    if (given != 1) {
        error = kRecipeOnce;
        return false;
    }
    if (request.contains("recipe")) {
        value = request["recipe"];
        return true;
    }
    if (const auto file = request.find("file"); file != request.end()) {
        if (file->is_string() && read_file && read_file(file->get<std::string>(), value)) return true;
        error = "cannot read the recipe file";
        return false;
    }
    const json& name = request["name"];
    if (name.is_string() && find_saved && find_saved(name.get<std::string>(), value)) return true;
    error = "no saved recipe named '" + (name.is_string() ? name.get<std::string>() : std::string("?")) + "'";
    return false;
}

bool ReadClips(const json& request, RecipeRunRequest& run, std::string& error) {
    const auto clips = request.find("clips");
    if (clips == request.end()) return true;
    const bool listed = clips->is_array() && std::all_of(clips->begin(), clips->end(), [](const json& index) {
                            return (index.is_number_integer() || index.is_number_unsigned()) &&
                                   index.get<int64_t>() >= 0 && index.get<int64_t>() <= INT32_MAX;
                        });
    if (!listed) {
        error = "clips: an array of playlist indices (0-based)";
        return false;
    }
    for (const json& index : *clips) run.clips.push_back(static_cast<int32_t>(index.get<int64_t>()));
    run.clips_given = true;
    return true;
}

}  // namespace

bool ReadRecipeRunRequest(const json& request, const std::vector<ExportPreset>& presets,
                          const RecipeValueSource& find_saved, const RecipeValueSource& read_file,
                          RecipeRunRequest& run, std::string& error) {
    run = RecipeRunRequest{};
    if (!request.is_object()) {
        error = kRecipeOnce;
        return false;
    }
    json value;
    if (!RecipeValueOf(request, find_saved, read_file, value, error)) return false;
    std::vector<std::string> messages;
    if (!ReadExportRecipe(value, run.recipe, messages, presets)) {
        error = messages.empty() ? "not a recipe" : messages.front();
        return false;
    }
    if (!ReadClips(request, run, error)) return false;
    ReadTextMember(request, "recipient", run.identity.recipient);
    ReadTextMember(request, "session", run.identity.session);
    ReadTextMember(request, "studio", run.identity.studio);
    return true;
}

bool FindSavedRecipe(const std::string& name, json& value) {
    for (const RecipeFile& saved : LoadExportRecipes())
        if (saved.name == name) return ReadJsonFile(saved.path, value);
    return false;
}
