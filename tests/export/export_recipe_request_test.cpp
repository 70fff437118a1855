/*
 * Checks how a request to run an export recipe is read into a recipe, a list of rows and an
 * identity. The recipe may come by name, from a file or inline, and exactly one of these has to be
 * given. The two lookups are passed in as functions, so FindSaved and ReadFile answer from one
 * fixed recipe without touching a store or the disk.
 */
#include "export/export_recipe_request.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

const json kRecipe = {{"dovrane_export_recipe", 1},
                      {"name", "Dailies"},
                      {"outputs", {{{"preset", "client_h264"}, {"output", "/o/<clip>.mp4"}}}}};

// A saved recipe named "Dailies" and a readable file "/r/dailies.json".
bool FindSaved(const std::string& name, json& value) {
    if (name != "Dailies") return false;
    value = kRecipe;
    return true;
}
bool ReadFile(const std::string& path, json& value) {
    if (path != "/r/dailies.json") return false;
    value = kRecipe;
    return true;
}

struct Outcome {
    bool ok = false;
    std::string error;
    RecipeRunRequest run;
};

Outcome Read(const RecipeRunMembers& request) {
    Outcome out;
    out.ok = ReadRecipeRunRequest(request, {}, FindSaved, ReadFile, out.run, out.error);
    return out;
}

RecipeRunMembers Named(std::string name) {
    RecipeRunMembers members;
    members.name = std::move(name);
    return members;
}

RecipeRunMembers InFile(std::string path) {
    RecipeRunMembers members;
    members.file = std::move(path);
    return members;
}

TEST(RecipeRunRequest, RefusalsNameTheFirstFault) {
    const std::string once =
        "give the recipe once: \"name\" (a saved recipe), \"file\" (a recipe file) or \"recipe\" (the object)";
    RecipeRunMembers twice = Named("Dailies");
    twice.file = "/r/dailies.json";
    // Requests hold the inline recipe by pointer, so it has to outlive every Read that uses it.
    const json inline_recipe = kRecipe;
    RecipeRunMembers named_and_inline = Named("Dailies");
    named_and_inline.recipe = &inline_recipe;
    struct Case {
        RecipeRunMembers request;
        std::string error;
    };
    // None and two sources give the same message, even when each of the two could be found by
    // itself. A single source that cannot be found gets the refusal of its own lookup.
    const Case cases[] = {
        {RecipeRunMembers{}, once},
        {twice, once},
        {named_and_inline, once},
        {Named("Weeklies"), "no saved recipe named 'Weeklies'"},
        {InFile("/r/missing.json"), "cannot read the recipe file"},
    };
    for (const Case& c : cases) {
        const Outcome out = Read(c.request);
        EXPECT_FALSE(out.ok) << c.error;
        EXPECT_EQ(out.error, c.error);
    }
}

TEST(RecipeRunRequest, ReadsTheRecipeTheRowsAndTheTextIdentity) {
    RecipeRunMembers from_file = InFile("/r/dailies.json");
    // Row 2 comes before row 0 to show that the request's order is kept, not sorted.
    from_file.clips = std::vector<int32_t>{2, 0};
    from_file.recipient = "Ana";
    const Outcome listed = Read(from_file);
    ASSERT_TRUE(listed.ok) << listed.error;
    EXPECT_EQ(listed.run.recipe.name, "Dailies");
    EXPECT_EQ(listed.run.clips, (std::vector<int32_t>{2, 0}));
    EXPECT_TRUE(listed.run.clips_given);
    EXPECT_EQ(listed.run.identity.recipient, "Ana");
    // Neither the recipe nor the request names a studio, so it stays empty.
    EXPECT_EQ(listed.run.identity.studio, "");

    const json inline_recipe = kRecipe;
    RecipeRunMembers given;
    given.recipe = &inline_recipe;
    const Outcome every = Read(given);
    ASSERT_TRUE(every.ok) << every.error;
    EXPECT_FALSE(every.run.clips_given);  // the caller takes every row

    RecipeRunMembers no_rows = Named("Dailies");
    // An empty list differs from no list: both leave run.clips empty, and only clips_given tells
    // the caller which one it was.
    no_rows.clips = std::vector<int32_t>{};
    const Outcome none = Read(no_rows);
    ASSERT_TRUE(none.ok);
    EXPECT_TRUE(none.run.clips_given);
    EXPECT_TRUE(none.run.clips.empty());  // the queue refuses an empty row list itself
}

}  // namespace
