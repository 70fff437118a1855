#include "export/export_recipe_request.h"

#include <nlohmann/json.hpp>

#include "export/headless_export.h"

using nlohmann::json;

namespace {

const char* const kRecipeOnce =
    "give the recipe once: \"name\" (a saved recipe), \"file\" (a recipe file) or \"recipe\" (the object)";

bool RecipeValueOf(const RecipeRunMembers& request, const RecipeValueSource& find_saved,
                   const RecipeValueSource& read_file, json& value, std::string& error) {
    const int given = static_cast<int>(request.name.has_value()) + static_cast<int>(request.file.has_value()) +
                      static_cast<int>(request.recipe != nullptr);
    if (given != 1) {
        error = kRecipeOnce;
        return false;
    }
    if (request.recipe != nullptr) {
        value = *request.recipe;
        return true;
    }
    if (request.file) {
        if (read_file && read_file(*request.file, value)) return true;
        error = "cannot read the recipe file";
        return false;
    }
    if (find_saved && find_saved(*request.name, value)) return true;
    error = "no saved recipe named '" + *request.name + "'";
    return false;
}

}  // namespace

bool ReadRecipeRunRequest(const RecipeRunMembers& request, const std::vector<ExportPreset>& presets,
                          const RecipeValueSource& find_saved, const RecipeValueSource& read_file,
                          RecipeRunRequest& run, std::string& error) {
    run = RecipeRunRequest{};
    json value;
    if (!RecipeValueOf(request, find_saved, read_file, value, error)) return false;
    std::vector<std::string> messages;
    if (!ReadExportRecipe(value, run.recipe, messages, presets)) {
        error = messages.empty() ? "not a recipe" : messages.front();
        return false;
    }
    run.clips_given = request.clips.has_value();
    if (request.clips) run.clips = *request.clips;
    run.identity.recipient = request.recipient;
    run.identity.session = request.session;
    run.identity.studio = request.studio;
    return true;
}

bool FindSavedRecipe(const std::string& name, json& value) {
    for (const RecipeFile& saved : LoadExportRecipes())
        if (saved.name == name) return ReadJsonFile(saved.path, value);
    return false;
}
