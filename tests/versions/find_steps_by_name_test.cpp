// Finding steps by name from the version matrix and the rows of a shot.
#include <gtest/gtest.h>

#include "versions/find_steps_by_name.h"

namespace {

MatchedShot FoundByNameVersion(const std::string& name, const std::string& path, bool available = true) {
    MatchedShot shot;
    shot.name = name;
    shot.item.path = path;
    shot.available = available;
    return shot;
}

ShotSteps::Rules FindRules() { return {{}, DefaultStepOrder(), DefaultStepSynonyms()}; }

std::vector<StepsStack::Row> FindRowsOf(const std::vector<RowNamingKeys>& keys) {
    std::vector<StepsStack::Row> rows;
    for (const RowNamingKeys& key : keys) rows.push_back({key.path, key.path, 0, 1});
    return rows;
}

TEST(FindStepsByName, ThePlaylistBecomesItsOwnStepBetweenTheOthersInStepOrder) {
    VersionMatrix matrix;
    auto& shot = matrix.sequences["sq010"].shots["sh010"];
    shot.departments["lighting"].versions = {FoundByNameVersion("v2", "/g/v2"), FoundByNameVersion("v10", "/g/v10", false)};
    shot.departments["anim"].versions = {FoundByNameVersion("v001", "/a/1"), FoundByNameVersion("v002", "/a/2"), FoundByNameVersion("v003", "/a/3")};
    shot.departments["layout"].versions = {FoundByNameVersion("v001", "/l/1")};
    const std::vector<RowNamingKeys> keys{{"/a/1", "", "", "v001"}, {"/a/2", "", "", "v002"}, {"/a/3", "", "", "v003"}};
    const FoundStepsResult result = FindStepsByNameIn(matrix, keys, FindRowsOf(keys), FindRules());
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(result.stack.steps.size(), 3u);
    EXPECT_EQ(result.stack.steps[0].name, "Layout");
    EXPECT_EQ(result.stack.steps[1].name, "Anim");
    EXPECT_EQ(result.stack.steps[1].source, "current");
    EXPECT_EQ(result.stack.clock, 1);
    EXPECT_EQ(result.stack.current, 1);
    // v10 is not on this computer: v2 plays on every line.
    ASSERT_EQ(result.stack.steps[2].rows.size(), 3u);
    EXPECT_EQ(result.stack.steps[2].rows[2].path, "/g/v2");
}

TEST(FindStepsByName, TheRulesFixTheOrderAndTheStepsARow) {
    VersionMatrix matrix;
    auto& shot = matrix.sequences["sq010"].shots["sh010"];
    shot.departments["lighting"].versions = {FoundByNameVersion("v2", "/g/v2"), FoundByNameVersion("v10", "/g/v10")};
    shot.departments["anim"].versions = {FoundByNameVersion("v001", "/a/1")};
    shot.departments["layout"].versions = {FoundByNameVersion("v001", "/l/1")};
    const std::vector<RowNamingKeys> keys{{"/a/1", "", "", "v001"}};
    ShotSteps::Rules rules = FindRules();
    rules.fixed_order = {"lighting", "anim", "layout"};
    rules.steps_per_row = 2;
    const FoundStepsResult result = FindStepsByNameIn(matrix, keys, FindRowsOf(keys), rules);
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(result.stack.steps.size(), 2u) << "two steps a row; Layout is left out";
    EXPECT_EQ(result.stack.steps[0].name, "Lighting");
    EXPECT_EQ(result.stack.steps[1].name, "Anim");
    ASSERT_EQ(result.stack.steps[0].rows.size(), 1u);
    EXPECT_EQ(result.stack.steps[0].rows[0].path, "/g/v10") << "the newest version";
}

TEST(FindStepsByName, Refusals) {
    VersionMatrix matrix;
    matrix.sequences["sq010"].shots["sh010"].departments["anim"].versions = {FoundByNameVersion("v001", "/a/1")};
    const std::vector<RowNamingKeys> own{{"/a/1", "", "", "v001"}};
    EXPECT_EQ(FindStepsByNameIn(matrix, own, FindRowsOf(own), FindRules()).message, "only one step (Anim) was found by name");
    const std::vector<RowNamingKeys> none{{"/x/1", "", "", ""}};
    EXPECT_EQ(FindStepsByNameIn(matrix, none, FindRowsOf(none), FindRules()).message,
              "no shot of the playlist has steps found by name");
    EXPECT_EQ(FindStepsByNameIn(matrix, own, {}, FindRules()).message, "the playlist changed meanwhile");
    EXPECT_EQ(BuildStackFromFoundSteps({}, {}, {}).message, "the playlist is empty");
}

TEST(FindStepsByName, RowsOfATrackedShotOutsideTheMatrixOfferEachOther) {
    VersionMatrix matrix;
    const std::vector<RowNamingKeys> keys{{"/p/anim.mov", "sh020", "anim", "v1"},
                                          {"/p/comp.mov", " SH020 ", "comp", "v3"}};
    const FoundStepsResult result = FindStepsByNameIn(matrix, keys, FindRowsOf(keys), FindRules());
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(result.stack.steps.size(), 2u);
    EXPECT_EQ(result.stack.steps[0].name, "Anim");
    EXPECT_EQ(result.stack.steps[1].name, "Comp");
}

}  // namespace

namespace {

// A playlist holding one row of each department of a shot and a row of
// another shot: the playlist is one of the shot's steps, never a nameless one.
TEST(FindStepsByName, APlaylistOfMixedDepartmentsIsItsFirstStep) {
    VersionMatrix matrix;
    auto& shot = matrix.sequences["sq"].shots["sh010"];
    shot.departments["layout"].versions = {FoundByNameVersion("v1", "/l/1")};
    shot.departments["anim"].versions = {FoundByNameVersion("v1", "/a/1")};
    shot.departments["light"].versions = {FoundByNameVersion("v1", "/g/1")};
    const std::vector<RowNamingKeys> keys{
        {"/l/1", "", "", "v1"}, {"/other/sh020", "", "", "v1"}, {"/a/1", "sh010", "anim", "v1"}, {"/g/1", "sh010", "light", "v1"}};
    const FoundStepsResult result = FindStepsByNameIn(matrix, keys, FindRowsOf(keys), FindRules());
    ASSERT_TRUE(result.ok) << result.message;
    std::vector<std::string> names;
    for (const auto& step : result.stack.steps) names.push_back(step.name + "/" + step.source);
    EXPECT_EQ(names, (std::vector<std::string>{"Layout/current", "Anim/found by name", "Lighting/found by name"}));
}

}  // namespace
