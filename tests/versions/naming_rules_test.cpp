// The naming rules: reading "naming_rules.json" (with a line for every file
// it refuses), the step rules, and filing rows into the version matrix by
// the shot-name rule or by display name, one at a time or as a playlist
// loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "playlist/add_media_rows_hooks.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"
#include "versions/naming_regex.h"
#include "versions/naming_rules.h"
#include "versions/row_filing.h"
#include "versions/version_matrix.h"

namespace {

using nlohmann::json;

PlaylistItem Row(const std::string& path, const std::string& display_name = "", const std::string& label = "") {
    PlaylistItem row;
    row.path = path;
    row.display_name = display_name;
    row.version_label = label;
    return row;
}

class NamingRulesFile : public ::testing::Test {
protected:
    void TearDown() override {
        TheNamingRules() = NamingRules{};
        TheStepRules() = ShotSteps::Rules{{}, DefaultStepOrder(), DefaultStepSynonyms()};
    }

    // The log lines of loading `text` as the rules file.
    std::string Load(const std::string& text) {
        std::ofstream(path_, std::ios::binary) << text;
        testing::internal::CaptureStdout();
        LoadNamingRules(path_);
        return testing::internal::GetCapturedStdout();
    }

    testsupport::TempDir dir_;
    std::string path_ = (dir_ / "naming_rules.json").string();
};

TEST_F(NamingRulesFile, NoFileWritesTheDefaultOneAndKeepsTheBuiltInRule) {
    LoadNamingRules(path_);
    std::ifstream in(path_);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, DefaultNamingRulesText());
    EXPECT_EQ(json::parse(text)["regex"], kBuiltInNamingRegex);
    EXPECT_EQ(json::parse(text)["groups"]["version"], 4);
    EXPECT_NE(text.find("\n    \"groups\": {\n        \"department\": 3"), std::string::npos) << text;
    EXPECT_EQ(TheNamingRules().regex, kBuiltInNamingRegex);
}

TEST_F(NamingRulesFile, ACustomRuleAndGroupsAreTaken) {
    EXPECT_EQ(
        Load(
            R"j({"regex":"^(\\w+)-(\\w+)-(\\w+)-(\\d+)-(\\w+)","groups":{"sequence":5,"shot":true,"department":2.9,"version":4}})j"),
        "");
    EXPECT_EQ(TheNamingRules().regex, R"j(^(\w+)-(\w+)-(\w+)-(\d+)-(\w+))j");
    EXPECT_EQ(TheNamingRules().sequence_group, 5);
    EXPECT_EQ(TheNamingRules().shot_group, 1);
    EXPECT_EQ(TheNamingRules().department_group, 2);
}

TEST_F(NamingRulesFile, AnUnusableRuleIsLoggedAndTheBuiltInRuleStays) {
    const std::pair<const char*, const char*> cases[] = {
        {"{not json", "the file cannot be read or is not valid JSON"},
        {"[1]", "the file is not a JSON object"},
        {R"j({"regex":5})j", "\"regex\" is not a text"},
        {R"j({"regex":"(a)(b)","groups":{"sequence":1,"shot":"2"}})j", "group \"shot\" is not a number"},
        {R"j({"regex":"(a)(b)","groups":{"sequence":1,"shot":2}})j", "group 4 is beyond the pattern's 2 groups"},
        {R"j({"regex":"(a"})j", "\"regex\" does not compile ("},
    };
    for (const auto& [text, problem] : cases) {
        const std::string log = Load(text);
        EXPECT_NE(log.find(std::string("[Playlist] naming_rules.json: ") + problem), std::string::npos) << log;
        EXPECT_NE(log.find("built-in rules in force"), std::string::npos) << log;
        EXPECT_EQ(TheNamingRules().regex, kBuiltInNamingRegex) << text;
        EXPECT_EQ(TheNamingRules().shot_group, 2) << text;
    }
}

TEST_F(NamingRulesFile, StepRulesAreCheckedWholeBeforeTheyReplaceAnything) {
    ShotSteps::Rules rules = TheStepRules();
    std::string message;
    EXPECT_TRUE(ParseStepRules(json::parse(R"j({"step_synonyms":{"anim":["blocking"]},"step_order":["B","A"]})j"),
                               rules, message));
    EXPECT_EQ(rules.synonyms[2].name, "anim");
    EXPECT_EQ(rules.synonyms[2].aliases, std::vector<std::string>{"blocking"});
    EXPECT_EQ(rules.step_order, (std::vector<std::string>{"B", "A"}));

    const ShotSteps::Rules before = rules;
    const std::pair<json, std::string> refused[] = {
        {{{"step_synonyms", {{"Blocking", {"anm"}}}}},
         "step_synonyms \"Blocking\": alias \"anm\" already names step \"Animatic\""},
        {{{"step_order", json::array({std::string(65, 's')})}},
         "step_order holds a name that is not a string of 1 to 64 characters"},
        {{{"step_order", json(std::vector<std::string>(33, "s"))}}, "step_order has more than 32 names"},
        {{{"step_synonyms", {{std::string(70, 'k'), std::vector<std::string>(17, "a")}}}},
         "step_synonyms \"" + std::string(64, 'k') + "\" is not a name with an array of up to 16 aliases"},
    };
    for (const auto& [root, expected] : refused) {
        EXPECT_FALSE(ParseStepRules(root, rules, message));
        EXPECT_EQ(message, expected);
        EXPECT_EQ(rules.step_order, before.step_order);
        EXPECT_EQ(rules.synonyms[2].name, "anim");
    }
    EXPECT_NE(Load(R"j({"regex":"^(a)(b)(c)(d)","step_order":"x"})j")
                  .find("[Playlist] naming_rules.json: step_order is not an array\n"),
              std::string::npos);
    EXPECT_EQ(TheNamingRules().regex, "^(a)(b)(c)(d)");  // the shot-name rule of the same file is in force
}

TEST(RowFiling, TheShotNameRuleFilesRowsAndOthersGoByDisplayName) {
    VersionMatrix matrix;
    const NamingRules rules;
    EXPECT_TRUE(ApplyNamingRules(matrix, rules, Row("/r/sq010_sh0100_comp_v003.1001.exr", "sq010")));
    EXPECT_TRUE(ApplyNamingRules(matrix, rules, Row("/r/sq010_sh0100_comp_v003.1001.exr", "sq010")));
    const auto& comp = matrix.sequences.at("sq010").shots.at("sh0100").departments.at("comp").versions;
    ASSERT_EQ(comp.size(), 1u);
    EXPECT_EQ(comp[0].name, "v003");

    // Case matters, and "\" is a byte of the file name, not a separator.
    EXPECT_FALSE(ApplyNamingRules(matrix, rules, Row("/r/SQ010_SH0100_COMP_V003.exr", "SQ010_SH0100_COMP_V003")));
    EXPECT_FALSE(ApplyNamingRules(matrix, rules, Row("/r/x\\sq020_sh0100_comp_v001.exr", "x")));
    const auto& defaults = matrix.sequences.at("DefaultSeq").shots;
    EXPECT_TRUE(defaults.contains("SQ010_SH0100_COMP_V003"));
    EXPECT_TRUE(defaults.contains("x"));
    EXPECT_FALSE(matrix.sequences.contains("x\\sq020"));
}

// Rows are filed as their probes land, in any order: the department keeps
// the order the rows were added (v003 before v001 here, v002 between them
// when it is added last but placed there), and a version no row plays keeps
// its place.
TEST(RowFiling, ADepartmentKeepsItsRowsInPlaylistOrderWhateverOrderTheyAreFiledIn) {
    const std::vector<std::string> playlist = {"/r/sq010_sh0100_comp_v003.exr", "/r/sq010_sh0100_comp_v002.exr",
                                               "/r/sq010_sh0100_comp_v001.exr"};
    const RowPlaceOf place_of = [&](const std::string& path) -> int64_t {
        const auto found = std::find(playlist.begin(), playlist.end(), path);
        return found == playlist.end() ? -1 : found - playlist.begin();
    };
    VersionMatrix matrix;
    const NamingRules rules;
    for (const size_t landed : {2u, 0u, 1u})
        EXPECT_TRUE(ApplyNamingRules(matrix, rules, Row(playlist[landed]), place_of));
    const auto names = [&] {
        std::vector<std::string> got;
        for (const MatchedShot& version :
             matrix.sequences.at("sq010").shots.at("sh0100").departments.at("comp").versions)
            got.push_back(version.name);
        return got;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"v003", "v002", "v001"}));

    VersionMatrix with_pipeline;
    with_pipeline.sequences["sq010"].shots["sh0100"].departments["comp"].versions.push_back(
        MatchedShot{"pipe-7", "v007", Row("/far/sq010_sh0100_comp_v007.exr"), false});
    for (const size_t landed : {2u, 0u}) ApplyNamingRules(with_pipeline, rules, Row(playlist[landed]), place_of);
    std::vector<std::string> got;
    for (const MatchedShot& version :
         with_pipeline.sequences.at("sq010").shots.at("sh0100").departments.at("comp").versions)
        got.push_back(version.name);
    EXPECT_EQ(got, (std::vector<std::string>{"v007", "v003", "v001"}));
}

// Filing asks whether the board already plays a path without walking it
// whole; a change made elsewhere on the board (which moves the generation)
// must still count.
TEST(RowFiling, ChangesMadeElsewhereOnTheBoardCountWhenARowIsFiled) {
    VersionMatrix matrix;
    const NamingRules rules;
    const auto versions_of = [&](const std::string& shot) {
        const auto& shots = matrix.sequences["sq010"].shots;
        const auto found = shots.find(shot);
        return found == shots.end() ? 0u : found->second.departments.at("comp").versions.size();
    };
    EXPECT_TRUE(ApplyNamingRules(matrix, rules, Row("/r/sq010_sh0100_comp_v001.exr")));

    // A pipeline files a clip under its own shot name: the row that plays it is not filed twice.
    matrix.sequences["sq010"].shots["pipeline_200"].departments["comp"].versions.push_back(
        MatchedShot{"pipe-1", "v001", Row("/r/sq010_sh0200_comp_v001.exr"), true});
    VersionMatrixGeneration().fetch_add(1);
    EXPECT_TRUE(ApplyNamingRules(matrix, rules, Row("/r/sq010_sh0200_comp_v001.exr")));
    EXPECT_EQ(versions_of("sh0200"), 0u);

    // The board is cleared: the first row is filed again.
    matrix.sequences.clear();
    VersionMatrixGeneration().fetch_add(1);
    EXPECT_TRUE(ApplyNamingRules(matrix, rules, Row("/r/sq010_sh0100_comp_v001.exr")));
    EXPECT_EQ(versions_of("sh0100"), 1u);
}

// A search made before the row was placed (beside the other rows' as a long
// list loads) stands for the row's own only while the row still has the path
// and the rule the pattern it was made with; otherwise the row is searched
// again. The search ahead here is another file's, so the case that takes it
// files the row under that file's shot.
TEST(RowFiling, ASearchMadeAheadCountsOnlyForTheRowsPathAndTheRulesPattern) {
    const NamingRules rules;
    const std::string path = "/r/sq010_sh0100_comp_v003.exr";
    struct Case {
        const char* what;
        std::function<void(RowNameMatch&)> change;
        const char* sequence;
    };
    const std::vector<Case> cases = {
        {"made for the row", [&](RowNameMatch& ahead) { ahead.path = path; }, "sq020"},
        {"made for the path the row had before", [](RowNameMatch&) {}, "sq010"},
        {"made with a pattern since replaced",
         [&](RowNameMatch& ahead) {
             ahead.path = path;
             ahead.pattern = "^([a-z]+)([0-9]+)_([a-z]+)([0-9]+)";
         },
         "sq010"},
        {"left to the filing",
         [&](RowNameMatch& ahead) {
             ahead.path = path;
             ahead.searched = false;
         },
         "sq010"},
    };
    for (const Case& c : cases) {
        RowNameMatch ahead = MatchRowName(rules, "/r/sq020_sh0200_comp_v001.exr");
        ASSERT_TRUE(ahead.searched && ahead.found) << c.what;
        c.change(ahead);
        VersionMatrix matrix;
        EXPECT_TRUE(ApplyNamingRules(matrix, rules, Row(path), {}, &ahead)) << c.what;
        EXPECT_EQ(matrix.sequences.size(), 1u) << c.what;
        EXPECT_TRUE(matrix.sequences.contains(c.sequence)) << c.what;
    }
}

// A long list's rows are searched beside one another as it loads and filed
// as each is placed: a department's versions stand in the playlist's order,
// and a row no rule matches goes by its display name.
TEST(RowFiling, ALoadedListsRowsAreFiledInItsOrder) {
    testsupport::TempDir dir;
    const NamingRules rules;
    VersionMatrix matrix;
    PlaylistManager playlist;
    playlist.autosave_path = (dir / "autosave.qjl").string();
    playlist.autosave_thread_on = 1;  // AutoSave only counts a change
    std::atomic<int> searched_ahead{0};
    AddedRowServices services;
    services.row_name_search = [&] {
        return [&](const std::string& path) {
            ++searched_ahead;
            return MatchRowName(rules, path);
        };
    };
    services.apply_naming_rules = [&](PlaylistItem& row, const RowNameMatch* match) {
        const RowPlaceOf place_of = [&](const std::string& path) -> int64_t {
            for (std::size_t i = 0; i < playlist.rows().size(); ++i)
                if (playlist.rows()[i].path == path) return static_cast<int64_t>(i);
            return -1;
        };
        ApplyNamingRules(matrix, rules, row, place_of, match);
    };
    SetAddedRowServices(services);

    json rows = json::array();
    std::vector<std::string> versions;
    std::set<std::string> plates;
    for (int i = 0; i < 300; ++i) {
        const bool plate = i % 10 == 0;
        const std::string name =
            plate ? "plate" + std::to_string(i) + ".mov" : "sq010_sh0100_comp_v" + std::to_string(300 - i) + ".mov";
        const std::string file = (dir / name).string();
        testsupport::WriteWholeFile(file, "not read before its probe");
        rows.push_back({{"path", file}});
        if (plate) plates.insert(file);
        else
            versions.push_back("v" + std::to_string(300 - i));
    }
    const std::string document = (dir / "long.qjl").string();
    testsupport::WriteWholeFile(document, json{{"playlist", rows}, {"current_idx", 1}}.dump());
    const bool loaded = playlist.LoadFromJson(document, false);
    SetAddedRowServices({});
    ASSERT_TRUE(loaded);
    ASSERT_EQ(playlist.size(), 300u);
    EXPECT_GT(searched_ahead.load(), 0);

    std::vector<std::string> filed;
    for (const MatchedShot& version : matrix.sequences.at("sq010").shots.at("sh0100").departments.at("comp").versions)
        filed.push_back(version.name);
    EXPECT_EQ(filed, versions);
    std::set<std::string> by_name;
    for (const auto& [shot_name, shot] : matrix.sequences.at("DefaultSeq").shots)
        for (const MatchedShot& version : shot.departments.at("Base").versions) by_name.insert(version.item.path);
    EXPECT_EQ(by_name, plates);
}

TEST(RowFiling, SameDisplayNamesAreToldApartByFolderThenNumber) {
    VersionMatrix matrix;
    EXPECT_EQ(FileRowByDisplayName(matrix, Row("/a/N.mov", "N")), "N");
    EXPECT_EQ(FileRowByDisplayName(matrix, Row("/b/N.mov", "N")), "N (b)");
    EXPECT_EQ(FileRowByDisplayName(matrix, Row("/c/b/N.mov", "N")), "N (b) 2");
    EXPECT_EQ(FileRowByDisplayName(matrix, Row("/c/b/N.mov", "N")), "N (b) 2");
    // Two labelled versions share their shot.
    EXPECT_EQ(FileRowByDisplayName(matrix, Row("/d/M_v1.mov", "M", "v1")), "M");
    EXPECT_EQ(FileRowByDisplayName(matrix, Row("/e/M_v2.mov", "M", "v2")), "M");
    EXPECT_EQ(matrix.sequences.at("DefaultSeq").shots.at("M").departments.at("Base").versions.size(), 2u);
}

TEST(RowFiling, AGroupOfZeroIsTheWholeMatchAndANegativeOneIsEmpty) {
    VersionMatrix matrix;
    NamingRules rules;
    rules.regex = "^([a-z]+)_([0-9]+)";
    rules.sequence_group = 0;
    rules.shot_group = 2;
    rules.department_group = -1;
    rules.version_group = 2;
    EXPECT_TRUE(ApplyNamingRules(matrix, rules, Row("/m/abc_42_rest.mov")));
    EXPECT_EQ(matrix.sequences.at("abc_42").shots.at("42").departments.at("").versions.at(0).name, "v42");
}

TEST(RowFiling, ARunawayPatternFailsFastAndItsRowsGoByDisplayName) {
    VersionMatrix matrix;
    NamingRules rules;
    rules.regex = "^(a+)+$";
    rules.sequence_group = rules.shot_group = rules.department_group = rules.version_group = 1;
    // Backtracking through 5000 letters would not end: the regex engine's
    // own limit stops it, and the failure is logged once.
    const std::string name = std::string(5000, 'a') + "b";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ApplyNamingRules(matrix, rules, Row("/m/" + name, "first")));
    EXPECT_FALSE(ApplyNamingRules(matrix, rules, Row("/n/" + name, "second")));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("[Playlist] Shot-name regex failed: "), log.rfind("[Playlist] Shot-name regex failed: "));
    EXPECT_NE(log.find("[Playlist] Shot-name regex failed: "), std::string::npos);
    EXPECT_EQ(matrix.sequences.at("DefaultSeq").shots.size(), 2u);
}

// Searches on one thread share their match memory: a pattern with more
// groups than the one before, and a search after one that hit its limits,
// still give every group.
TEST(NamingRegexSearch, EachPatternGetsAllItsGroupsWhateverCameBeforeOnTheThread) {
    std::string error;
    const auto one = NamingRegex::Compile("^(a+)+$", error);
    const auto four = NamingRegex::Compile("^([a-z]+)_([a-z]+)_([a-z]+)_v([0-9]+)", error);
    ASSERT_TRUE(one && four) << error;
    RegexGroups groups;
    EXPECT_TRUE(one->Search("aaa", groups, error));
    EXPECT_FALSE(one->Search(std::string(5000, 'a') + "b", groups, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    ASSERT_TRUE(four->Search("sq_sh_comp_v007.exr", groups, error)) << error;
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(GroupText(groups, 3), "comp");
    EXPECT_EQ(GroupText(groups, 4), "007");
    EXPECT_TRUE(one->Search("a", groups, error));
    EXPECT_EQ(groups.size(), 2u);
}

TEST(RowFiling, VersionDigits) {
    const std::pair<const char*, int32_t> cases[] = {{"", -1},
                                                     {"v", -1},
                                                     {"v0", 0},
                                                     {"v012", 12},
                                                     {"V7", 7},
                                                     {"42", 42},
                                                     {"v1a", -1},
                                                     {"v_3", -1},
                                                     {"v1000000000", 1000000000},
                                                     {"v1000000001", -1},
                                                     {"12a", -1}};
    for (const auto& [text, number] : cases) EXPECT_EQ(ParseVersionDigits(text), number) << text;
}

TEST(DigitRunPattern, LowersCapitalsAndFoldsEachDigitRun) {
    EXPECT_EQ(DigitRunPattern("A1B22C"), "a#b#c");
    EXPECT_EQ(DigitRunPattern("Shot_010_v003.exr"), "shot_#_v#.exr");
    EXPECT_EQ(DigitRunPattern("007"), "#");
    EXPECT_EQ(DigitRunPattern("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9") << "bytes outside ASCII stay";
    EXPECT_EQ(DigitRunPattern(""), "");
}

}  // namespace
