// Step playlist files: formats, limits, names, and paths counted from the
// file's folder with addresses and FIFOs left out as empty lines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/temp_dir.h"
#include "versions/step_playlist_file.h"
#include "versions/steps_load.h"

namespace {

class StepPlaylistFile : public ::testing::Test {
protected:
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Binary mode keeps the line ends as given.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // `message` explains a failed read; `refusal` is optional and explains a row left empty in a
    // read that succeeded.
    bool Read(const std::string& path, StepsStack::Step& step, std::string& message, std::string* refusal = nullptr) {
        return StepsReadPlaylistFile(path, {}, DefaultStepSynonyms(), step, message, refusal);
    }
    testsupport::TempDir dir_;
};

// The bare 7 is no row object but still takes a place, so the third entry keeps its line number.
// Both named files contain "comp", which names the step ahead of the file's own name, "shots".
TEST_F(StepPlaylistFile, RowsKeepTheirLinesAndRelativePathsCountFromTheFile) {
    const std::string path = Write("shots.json", R"({"playlist": [{"path": "sh010_comp_v1.exr"}, 7,
        {"path": "/abs/sh030_comp_v2.exr"}]})");
    StepsStack::Step step;
    std::string message;
    ASSERT_TRUE(Read(path, step, message)) << message;
    ASSERT_EQ(step.rows.size(), 3u);
    EXPECT_EQ(step.rows[0].path, (dir_ / "sh010_comp_v1.exr").string());
    EXPECT_EQ(step.rows[0].name, "sh010_comp_v1.exr");
    EXPECT_TRUE(step.rows[1].path.empty());
    EXPECT_EQ(step.rows[2].path, "/abs/sh030_comp_v2.exr");
    EXPECT_EQ(step.name, "Comp");
    EXPECT_EQ(step.source, path);
}

// Opening a FIFO for reading normally blocks until a writer appears, and none does here, so the
// reader has to recognise it without waiting on it. Two rows are left out, but the refusal reports
// the first.
TEST_F(StepPlaylistFile, AddressesAndFifosStayEmptyLinesWithTheirReason) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe.mov").c_str(), 0600), 0);
    const std::string path = Write("anim_v3.json", R"({"playlist": [{"path": "https://host/a.mov"},
        {"path": "pipe.mov"}, {"path": "a001.mov"}]})");
    StepsStack::Step step;
    std::string message, refusal;
    ASSERT_TRUE(Read(path, step, message, &refusal)) << message;
    EXPECT_TRUE(step.rows[0].path.empty());
    EXPECT_TRUE(step.rows[1].path.empty());
    EXPECT_EQ(refusal, "line 1: https://host/a.mov is an address, not a media file");
    // The only row left names no step, so the file name without its extension is used as it
    // stands.
    EXPECT_EQ(step.name, "anim_v3");
    std::string reason;
    EXPECT_TRUE(StepRowPath("pipe.mov", dir_.Path().string(), reason).empty());
    EXPECT_EQ(reason, (dir_ / "pipe.mov").string() + " is not a regular file");
}

TEST_F(StepPlaylistFile, RefusalsOfFilesThatCannotBeSteps) {
    ASSERT_EQ(::mkfifo((dir_ / "list.json").c_str(), 0600), 0);
    const std::string fifo = (dir_ / "list.json").string();
    const std::string big = (dir_ / "big.json").string();
    std::ofstream(big).close();
    // Extending an empty file to one byte over the limit tests the size check without writing 64
    // MiB of data.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kStepFileLimit) + 1), 0);
    // The Write calls run while this table is built, so those files exist before the loop starts.
    // Rows without a path are tolerated beside usable ones, but a list with nothing else is
    // refused.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {(dir_ / "missing.json").string(), "cannot read " + (dir_ / "missing.json").string()},
        {fifo, "cannot read " + fifo + ": not a regular file"},
        {big, big + " is larger than 64 MiB"},
        {Write("bad.json", "{not json"), "no \"playlist\" rows in " + (dir_ / "bad.json").string()},
        {Write("empty.json", R"({"playlist": [{}, 3]})"), (dir_ / "empty.json").string() + " names no media"},
        {Write("shots.csv", "name\nx\n"), "no path, file, filepath or url column in the header"},
    };
    for (const auto& c : cases) {
        // A new step and message for each case keep an earlier result from passing a later check.
        StepsStack::Step step;
        std::string message;
        EXPECT_FALSE(Read(c.path, step, message)) << c.path;
        EXPECT_EQ(message, c.message);
    }
}

// Reading stops at 5001 of the 6000 rows. The one row over the limit lets AddStep see that the
// list is too long and refuse it, where a cut at 5000 would pass as a complete step. The message
// therefore says 5001, not 6000.
TEST_F(StepPlaylistFile, ALongListReadsOneRowMoreThanAStepHolds) {
    std::string text = R"({"playlist": [)";
    for (int i = 0; i < 6000; ++i) text += std::string(i ? "," : "") + R"({"path": "/m/a.mov"})";
    StepsStack::Step step;
    std::string message;
    ASSERT_TRUE(Read(Write("long.json", text + "]}"), step, message));
    EXPECT_EQ(step.rows.size(), 5001u);
    StepsStack stack;
    EXPECT_FALSE(stack.AddStep(step, message));
    EXPECT_EQ(message, "a step holds 5000 rows at most (5001 given)");
}

TEST(StepNames, RowsNameTheirStepOnlyWhenTheyAgree) {
    const auto synonyms = DefaultStepSynonyms();
    std::vector<StepsStack::Row> rows{{"/s/sh010_anim_take3.mov", "", 0, 1}, {"/s/sh020-anim-take1.mov", "", 0, 1}};
    EXPECT_EQ(StepNamedByRows(rows, synonyms), "Anim");
    // Two rows against one is no agreement: a single differing row leaves the step unnamed.
    rows.push_back({"/s/sh030_lighting_take2.exr", "", 0, 1});
    EXPECT_EQ(StepNamedByRows(rows, synonyms), "");
    // With no step in the row names, the file name is next, and without a file the given number
    // makes "Step 4". A leading dot starts no extension, so ".json" is kept whole.
    EXPECT_EQ(GuessStepName({{"/s/A001C003.mov", "", 0, 1}}, "/p/.json", synonyms, 4), ".json");
    EXPECT_EQ(GuessStepName({{"/s/A001C003.mov", "", 0, 1}}, "", synonyms, 4), "Step 4");
    EXPECT_EQ(StepOrderIndex("lgt", DefaultStepOrder(), synonyms), 6);
    EXPECT_EQ(StepOrderIndex("Lighting", DefaultStepOrder(), synonyms), 3);
    // A dot in a folder name is no extension, nor is a trailing dot; the case of the extension
    // does not matter.
    EXPECT_FALSE(IsMoviePath("C:/shots/sh010.v2/frame"));
    EXPECT_FALSE(IsMoviePath("a.mov."));
    EXPECT_TRUE(IsMoviePath("A.MOV"));
}

TEST(StepsLoad, AStackBuildStopsAtTheFirstFailureAndKeepsTheWantedStep) {
    const auto synonyms = DefaultStepSynonyms();
    StepsStack::Step screen;
    screen.source = "current";
    screen.rows = {{"/m/a.mov", "a.mov", 0, 1}};
    std::vector<StepSpec> specs{{"", true, "", {}}, {"", false, "", {"/m/sh010_comp_v1.exr"}}};
    // Step 5 is wanted but the stack has two, so the current step becomes 0.
    StepsLoadResult built = BuildStackFromSpecs(specs, screen, 5, synonyms);
    ASSERT_TRUE(built.message.empty()) << built.message;
    EXPECT_EQ(built.stack.current, 0);
    EXPECT_EQ(built.stack.steps[1].name, "Comp");
    // The unreadable file goes between two usable specs, so a good step before it does not hide
    // the failure.
    specs.insert(specs.begin() + 1, {"", false, "/nowhere/x.json", {}});
    built = BuildStackFromSpecs(specs, screen, 1, synonyms);
    EXPECT_EQ(built.message, "cannot read /nowhere/x.json");
}

TEST(StepsLoad, OnlyTheNewestWaitingStackIsBuiltAndResultsKeepTheirToken) {
    const auto synonyms = DefaultStepSynonyms();
    for (uint64_t token = 1; token <= 20; ++token)
        StartStackLoad({{"", false, "", {"/m/a.mov"}}}, {}, -1, token, synonyms);
    StartStepLoad("/nowhere/x.json", "", 21, synonyms);
    // Every load started is handed back, the replaced stacks' included.
    std::vector<StepsLoadResult> results;
    // The deadline turns a load that never finishes into a failed assertion instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Nothing is taken after the loop, so the counter must stay above 0 until the last result has
    // been handed over.
    while (StepsLoading().load() > 0 && std::chrono::steady_clock::now() < deadline) {
        for (StepsLoadResult& result : TakeFinishedStepsLoads()) results.push_back(std::move(result));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(StepsLoading().load(), 0);
    // How many stacks get replaced while waiting depends on timing. The count is only bounded: at
    // least the newest stack and the single step, at most 20 + 1.
    ASSERT_GE(results.size(), 2u);
    EXPECT_LE(results.size(), 21u);
    bool newest = false, single = false;
    // Results are searched by content because their order is not fixed.
    for (const StepsLoadResult& result : results) {
        newest = newest || (result.whole && result.token == 20);
        single = single || (!result.whole && result.message == "cannot read /nowhere/x.json");
    }
    EXPECT_TRUE(newest);
    EXPECT_TRUE(single);
}

}  // namespace
