// Finding steps by name from the version matrix and the rows of a shot.
#include <gtest/gtest.h>

#include "versions/find_steps_by_name.h"

namespace {

// A version as the matrix holds it. With available set to false it is listed but its file is not
// on this computer.
MatchedShot FoundByNameVersion(const std::string& name, const std::string& path, bool available = true) {
    MatchedShot shot;
    shot.name = name;
    shot.item.path = path;
    shot.available = available;
    return shot;
}

// The default order and synonyms with no fixed order, so a test that sets fixed_order changes only
// that.
ShotSteps::Rules FindRules() { return {{}, DefaultStepOrder(), DefaultStepSynonyms()}; }

// One stack row for each key, in the same order. The two lists must agree in length: one key with
// no rows is refused as a playlist that changed meanwhile.
std::vector<StepsStack::Row> FindRowsOf(const std::vector<RowNamingKeys>& keys) {
    std::vector<StepsStack::Row> rows;
    for (const RowNamingKeys& key : keys) rows.push_back({key.path, key.path, 0, 1});
    return rows;
}

TEST(FindStepsByName, ThePlaylistBecomesItsOwnStepBetweenTheOthersInStepOrder) {
    VersionMatrix matrix;
    auto& shot = matrix.sequences["sq010"].shots["sh010"];
    // v10 is the newer of the two but is not available, so the search has to fall back to v2.
    shot.departments["lighting"].versions = {FoundByNameVersion("v2", "/g/v2"),
                                             FoundByNameVersion("v10", "/g/v10", false)};
    shot.departments["anim"].versions = {FoundByNameVersion("v001", "/a/1"), FoundByNameVersion("v002", "/a/2"),
                                         FoundByNameVersion("v003", "/a/3")};
    shot.departments["layout"].versions = {FoundByNameVersion("v001", "/l/1")};
    // The shot and department of these keys are empty, so the rows can be tied to sh010 only by
    // finding their paths in the matrix.
    const std::vector<RowNamingKeys> keys{{"/a/1", "", "", "v001"}, {"/a/2", "", "", "v002"}, {"/a/3", "", "", "v003"}};
    const FoundStepsResult result = FindStepsByNameIn(matrix, keys, FindRowsOf(keys), FindRules());
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(result.stack.steps.size(), 3u);
    // The departments were entered as lighting, anim, layout. The default order turns them round,
    // and the steps carry display names.
    EXPECT_EQ(result.stack.steps[0].name, "Layout");
    EXPECT_EQ(result.stack.steps[1].name, "Anim");
    // "current" marks the step that stands for the playlist itself; steps taken from the matrix
    // say "found by name".
    EXPECT_EQ(result.stack.steps[1].source, "current");
    // Both are indexes into steps, so they point at Anim, the second of the three.
    EXPECT_EQ(result.stack.clock, 1);
    EXPECT_EQ(result.stack.current, 1);
    // v10 is not on this computer: v2 plays on every line.
    ASSERT_EQ(result.stack.steps[2].rows.size(), 3u);
    // The playlist has three rows and lighting one playable version, so that version is repeated
    // until the steps are equally long.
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
    // Names departments in the reverse of the default order, so a result that follows the defaults
    // would put Layout first.
    rules.fixed_order = {"lighting", "anim", "layout"};
    rules.steps_per_row = 2;
    const FoundStepsResult result = FindStepsByNameIn(matrix, keys, FindRowsOf(keys), rules);
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(result.stack.steps.size(), 2u) << "two steps a row; Layout is left out";
    EXPECT_EQ(result.stack.steps[0].name, "Lighting");
    EXPECT_EQ(result.stack.steps[1].name, "Anim");
    ASSERT_EQ(result.stack.steps[0].rows.size(), 1u);
    // As text, "v10" sorts before "v2", so a plain text comparison would pick /g/v2 here.
    EXPECT_EQ(result.stack.steps[0].rows[0].path, "/g/v10") << "the newest version";
}

TEST(FindStepsByName, Refusals) {
    VersionMatrix matrix;
    matrix.sequences["sq010"].shots["sh010"].departments["anim"].versions = {FoundByNameVersion("v001", "/a/1")};
    const std::vector<RowNamingKeys> own{{"/a/1", "", "", "v001"}};
    // The playlist's own step counts as found, but a stack needs a second one to switch to.
    EXPECT_EQ(FindStepsByNameIn(matrix, own, FindRowsOf(own), FindRules()).message,
              "only one step (Anim) was found by name");
    // This path is not in the matrix and the key names no shot, so nothing ties the row to any
    // steps.
    const std::vector<RowNamingKeys> none{{"/x/1", "", "", ""}};
    EXPECT_EQ(FindStepsByNameIn(matrix, none, FindRowsOf(none), FindRules()).message,
              "no shot of the playlist has steps found by name");
    EXPECT_EQ(FindStepsByNameIn(matrix, own, {}, FindRules()).message, "the playlist changed meanwhile");
    // With no rows at all the message is about the playlist, not about steps.
    EXPECT_EQ(BuildStackFromFoundSteps({}, {}, {}).message, "the playlist is empty");
}

TEST(FindStepsByName, RowsOfATrackedShotOutsideTheMatrixOfferEachOther) {
    VersionMatrix matrix;
    // The matrix stays empty, so the steps come from the keys alone. " SH020 " and "sh020" count
    // as one shot: outer spaces and case are ignored.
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
    // The first row is tied to sh010 by its path, the last two by path and by the names in their
    // keys, and the second belongs to no shot of the matrix. The first row's department, Layout,
    // becomes the playlist's step although Anim and Lighting rows follow.
    const std::vector<RowNamingKeys> keys{{"/l/1", "", "", "v1"},
                                          {"/other/sh020", "", "", "v1"},
                                          {"/a/1", "sh010", "anim", "v1"},
                                          {"/g/1", "sh010", "light", "v1"}};
    const FoundStepsResult result = FindStepsByNameIn(matrix, keys, FindRowsOf(keys), FindRules());
    ASSERT_TRUE(result.ok) << result.message;
    std::vector<std::string> names;
    // Name and source are joined so that one comparison covers both, together with the order and
    // the number of steps.
    for (const auto& step : result.stack.steps) names.push_back(step.name + "/" + step.source);
    EXPECT_EQ(names, (std::vector<std::string>{"Layout/current", "Anim/found by name", "Lighting/found by name"}));
}

}  // namespace

namespace {

// Rows of one shot share one working-out of its groups, and a later run
// reuses it until the matrix, the playlist or the naming rules move.
TEST(FindStepsByName, KeptGroupsAreReusedUntilAnySourceMoves) {
    VersionMatrix matrix;
    auto& shot = matrix.sequences["sq"].shots["sh030"];
    shot.departments["anim"].versions = {FoundByNameVersion("v1", "/k/a1"), FoundByNameVersion("v2", "/k/a2")};
    shot.departments["layout"].versions = {FoundByNameVersion("v1", "/k/l1")};
    const std::vector<RowNamingKeys> keys{{"/k/a1", "", "", "v1"}, {"/k/a2", "", "", "v2"}};
    // The third number moves with the playlist and the fourth with the naming rules. The first two
    // are matrix generations, now and when the row keys were read, and must agree for groups to be
    // kept.
    const FindByNameStamp base{7, 7, 40, 3};
    // Takes the difference of a running count, so groups built by earlier tests in the same
    // process do not matter.
    const auto builds_of_run = [&](const FindByNameStamp& stamp) {
        const uint64_t before = FoundGroupsBuilds();
        EXPECT_TRUE(FindStepsByNameIn(matrix, keys, FindRowsOf(keys), FindRules(), stamp).ok);
        return FoundGroupsBuilds() - before;
    };
    EXPECT_EQ(builds_of_run(base), 1u) << "two rows of one shot, one working-out";
    EXPECT_EQ(builds_of_run(base), 0u) << "nothing moved";
    struct Case {
        const char* moved;
        FindByNameStamp stamp;
    };
    // Each stamp keeps the changes before it and moves one more source, so its single new build
    // can be due to that source alone. The order of the cases therefore matters.
    const Case cases[] = {{"naming rules", {7, 7, 40, 4}}, {"playlist", {7, 7, 41, 4}}, {"matrix", {8, 8, 41, 4}}};
    for (const Case& c : cases) {
        EXPECT_EQ(builds_of_run(c.stamp), 1u) << c.moved;
        EXPECT_EQ(builds_of_run(c.stamp), 0u) << c.moved;
    }
    // Row keys read before the matrix moved: worked out every time, never kept.
    const FindByNameStamp stale{9, 8, 41, 4};
    // The two generations differ, 9 against 8. Such a run still gives its steps, but it does not
    // move the count.
    EXPECT_EQ(builds_of_run(stale), 0u);
    EXPECT_EQ(builds_of_run({8, 8, 41, 4}), 0u) << "the kept groups are still those of generation 8";
}

// The kept groups never hide a change of the rules: the run after the rules'
// generation moved follows the new order.
TEST(FindStepsByName, ANamingChangeShowsInTheNextRun) {
    VersionMatrix matrix;
    auto& shot = matrix.sequences["sq"].shots["sh040"];
    shot.departments["anim"].versions = {FoundByNameVersion("v1", "/n/a1")};
    shot.departments["layout"].versions = {FoundByNameVersion("v1", "/n/l1")};
    const std::vector<RowNamingKeys> keys{{"/n/a1", "", "", "v1"}};
    ShotSteps::Rules rules = FindRules();
    const FoundStepsResult first =
        FindStepsByNameIn(matrix, keys, FindRowsOf(keys), rules, FindByNameStamp{1, 1, 1, 1});
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_EQ(first.stack.steps.front().name, "Layout");
    // The matrix and the keys stay as they were; only the rules and the last number of the stamp
    // change. Groups reused from the first run would put Layout in front again.
    rules.fixed_order = {"anim", "layout"};
    const FoundStepsResult second =
        FindStepsByNameIn(matrix, keys, FindRowsOf(keys), rules, FindByNameStamp{1, 1, 1, 2});
    ASSERT_TRUE(second.ok) << second.message;
    EXPECT_EQ(second.stack.steps.front().name, "Anim");
}

}  // namespace
