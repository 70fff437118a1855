/*
 * Queues a two-output recipe over a two-row playlist and checks the export tasks that result, or
 * that none do. The fixture builds the playlist and parses the recipe; each test hands both to
 * QueueRecipeRun and reads the shared queue back through CopyExportTasks. Teardown empties that
 * queue, so no test sees the tasks of another.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "export/export_queue.h"
#include "export/export_tasks.h"
#include "playlist/playlist_manager.h"
#include "tests/export/queued_export_tasks.h"
#include "tests/support/temp_dir.h"

namespace {

class RecipeQueueing : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.mov", "b.mov"}) {
            testsupport::WriteWholeFile(dir_ / name, "movie");
            PlaylistItem row = PlaylistItemForPath((dir_ / name).string());
            // The files hold only the word movie, so the video flag is set by hand.
            row.is_video = true;
            playlist_.AppendRowAsIs(row);
        }
        std::vector<std::string> errors;
        ReadExportRecipe(nlohmann::json::parse(R"({"dovrane_export_recipe": 1, "name": "R", "outputs": [
            {"name": "hq", "preset": "master_prores_hq", "output": ")" +
                                               (dir_ / "<clip>.mov").string() + R"("},
            {"preset": "dpx_10bit", "output": ")" +
                                               (dir_ / "dpx").string() + R"("}]})"),
                         recipe_, errors, {});
        ASSERT_TRUE(errors.empty());
    }
    // Queued tasks are never started here: nothing pumps the queue.
    void TearDown() override { testsupport::DropEveryExportTask(); }

    testsupport::TempDir dir_;
    PlaylistManager playlist_;
    ExportRecipe recipe_;
};

TEST_F(RecipeQueueing, EveryClipGetsEveryOutputInOrder) {
    int32_t count = 0;
    std::string error;
    // Rows are asked for as {1, 0}, so request order differs from playlist order. Tasks come
    // grouped by clip: 0 and 1 for b.mov, 2 and 3 for a.mov.
    ASSERT_TRUE(QueueRecipeRun(recipe_, {1, 0}, {}, &playlist_, 0, count, error)) << error;
    EXPECT_EQ(count, 4);
    const std::vector<ExportTask> tasks = CopyExportTasks();
    ASSERT_EQ(tasks.size(), 4u);
    EXPECT_EQ(tasks[0].job.source, (dir_ / "b.mov").string());
    EXPECT_EQ(tasks[0].preset, "hq");
    EXPECT_EQ(tasks[1].preset, "Plates \u00b7 DPX 10-bit");
    EXPECT_EQ(tasks[1].name, "b.1001.dpx");
    EXPECT_EQ(tasks[2].job.source, (dir_ / "a.mov").string());
    EXPECT_EQ(tasks[2].job.color, kColorViewer) << "the clip on screen is graded as shown";
    EXPECT_EQ(tasks[0].job.color, kColorClip) << "another row takes its own saved grade";
}

TEST_F(RecipeQueueing, OneBadClipQueuesNothing) {
    // Starting at 7 shows that a refused run sets the count to 0.
    int32_t count = 7;
    std::string error;
    EXPECT_FALSE(QueueRecipeRun(recipe_, {0, 5}, {}, &playlist_, 0, count, error));
    EXPECT_EQ(error, "no clip 5 in the playlist (2 clips)");
    EXPECT_EQ(count, 0);
    // Naming row 0 twice gives both runs the same output path, a clash found before anything is
    // queued.
    EXPECT_FALSE(QueueRecipeRun(recipe_, {0, 0}, {}, &playlist_, 0, count, error));
    EXPECT_NE(error.find("would both write"), std::string::npos) << error;
    EXPECT_FALSE(QueueRecipeRun(recipe_, {}, {}, &playlist_, 0, count, error));
    EXPECT_EQ(error, "Tick a clip of the playlist.");
    EXPECT_TRUE(CopyExportTasks().empty());
}

}  // namespace
