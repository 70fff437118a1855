#include "export/export_recipe_request.h"

#include <gtest/gtest.h>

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

Outcome Read(const json& request) {
    Outcome out;
    out.ok = ReadRecipeRunRequest(request, {}, FindSaved, ReadFile, out.run, out.error);
    return out;
}

TEST(RecipeRunRequest, RefusalsNameTheFirstFault) {
    const std::string once =
        "give the recipe once: \"name\" (a saved recipe), \"file\" (a recipe file) or \"recipe\" (the object)";
    const std::string clips = "clips: an array of playlist indices (0-based)";
    struct Case {
        json request;
        std::string error;
    };
    const Case cases[] = {
        {json::object(), once},
        {{{"name", "Dailies"}, {"file", "/r/dailies.json"}}, once},
        {{{"name", 7}}, "no saved recipe named '?'"},
        {{{"name", "Weeklies"}}, "no saved recipe named 'Weeklies'"},
        {{{"file", "/r/missing.json"}}, "cannot read the recipe file"},
        {{{"file", 3}}, "cannot read the recipe file"},
        {{{"recipe", json::array()}}, "a recipe is a JSON object"},
        {{{"name", "Dailies"}, {"clips", {1.5}}}, clips},
        {{{"name", "Dailies"}, {"clips", {0, -1}}}, clips},
        {{{"name", "Dailies"}, {"clips", "all"}}, clips},
    };
    for (const Case& c : cases) {
        const Outcome out = Read(c.request);
        EXPECT_FALSE(out.ok) << c.request.dump();
        EXPECT_EQ(out.error, c.error) << c.request.dump();
    }
}

TEST(RecipeRunRequest, ReadsTheRecipeTheRowsAndTheTextIdentity) {
    const Outcome listed = Read({{"file", "/r/dailies.json"}, {"clips", {2, 0}}, {"recipient", "Ana"}, {"studio", 9}});
    ASSERT_TRUE(listed.ok) << listed.error;
    EXPECT_EQ(listed.run.recipe.name, "Dailies");
    EXPECT_EQ(listed.run.clips, (std::vector<int32_t>{2, 0}));
    EXPECT_TRUE(listed.run.clips_given);
    EXPECT_EQ(listed.run.identity.recipient, "Ana");
    EXPECT_EQ(listed.run.identity.studio, "");  // not a text: ignored, not refused

    const Outcome every = Read({{"recipe", kRecipe}});
    ASSERT_TRUE(every.ok) << every.error;
    EXPECT_FALSE(every.run.clips_given);  // the caller takes every row

    const Outcome none = Read({{"name", "Dailies"}, {"clips", json::array()}});
    ASSERT_TRUE(none.ok);
    EXPECT_TRUE(none.run.clips_given);
    EXPECT_TRUE(none.run.clips.empty());  // the queue refuses an empty row list itself
}

}  // namespace
