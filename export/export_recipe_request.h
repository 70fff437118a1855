#pragma once
// What a script's "export-recipe" run asks for: the recipe (saved by name, in
// a file or given inline), the playlist rows and who receives the export.
// Read without touching the playlist or the queue, so the rules can be
// checked apart from the player.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "export/export_job.h"
#include "export/export_presets.h"
#include "export/export_recipes.h"

struct RecipeRunRequest {
    ExportRecipe recipe;
    std::vector<int32_t> clips;  // playlist rows, 0-based
    bool clips_given = false;    // false: every row of the playlist
    ExportIdentity identity;
};

// Finds a recipe's JSON value by a name or a path; false when it cannot.
using RecipeValueSource = std::function<bool(const std::string& key, nlohmann::json& value)>;

// The members of a run as the request gave them, each of the kind it was
// checked to be; an absent one is unset.
struct RecipeRunMembers {
    std::optional<std::string> name;         // a saved recipe
    std::optional<std::string> file;         // a recipe file
    const nlohmann::json* recipe = nullptr;  // the recipe itself, an object
    std::optional<std::vector<int32_t>> clips;
    std::string recipient;
    std::string session;
    std::string studio;
};

// True when the request is complete; otherwise false with one message in
// `error`. Exactly one of "name", "file" and "recipe" must be given.
bool ReadRecipeRunRequest(const RecipeRunMembers& request, const std::vector<ExportPreset>& presets,
                          const RecipeValueSource& find_saved, const RecipeValueSource& read_file,
                          RecipeRunRequest& run, std::string& error);

// The first saved recipe whose name equals `name` exactly, read from its file.
bool FindSavedRecipe(const std::string& name, nlohmann::json& value);
