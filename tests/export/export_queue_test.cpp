/*
 * Runs the export queue for real: jobs are appended as tasks, PumpExportQueue is called over and
 * over to move them along, and outcomes are read from copies of the tasks and from the JSON
 * status. The queue and the current run are shared by the whole process, so the fixture stops the
 * export and clears finished tasks after each test. Waiting is done by polling against a deadline,
 * because the exports run on their own thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "export/export_queue.h"
#include "export/export_run.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

// One second at 24 frames a second gives 24 frames, the number the checks below rely on. The clip
// has no sound.
std::string SampleMovie() {
    return testsupport::SharedSample(
        "export_queue_clip.mov",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=24:duration=1", "-c:v", "libx264",
                                   "-pix_fmt", "yuv420p", testsupport::kSampleOut}));
}

// Pumps as the Export window does every frame until nothing is queued or running.
void PumpUntilIdle() {
    // Past the deadline the function just returns, so a stuck export shows in the caller's checks
    // and does not hang the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
        PumpExportQueue();
        // The status covers a run started directly with StartExportThread; the task list covers
        // tasks still waiting for a pump. The comparison counts on the queued and running states
        // having the lowest values.
        bool busy = ExportStatusJson()["state"] == "running";
        for (const ExportTask& task : CopyExportTasks()) busy = busy || task.state <= kTaskRunning;
        if (!busy) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class ExportQueue : public ::testing::Test {
protected:
    void TearDown() override {
        // The export has to end first, since clearing takes finished tasks only. It must also end
        // before dir_ is destroyed, which happens after TearDown, as the jobs write there.
        StopExportThread();
        ClearFinishedExportTasks();
    }

    ExportJob Job(const std::string& name) const {
        ExportJob job;
        job.source = SampleMovie();
        job.output = (dir_ / name).string();
        // The format is worked out from the extension, so the output has to be set before this
        // call.
        job.FormatFromOutput();
        job.audio = kAudioNone;
        return job;
    }

    testsupport::TempDir dir_;
};

TEST_F(ExportQueue, TasksRunOneAtATimeAndKeepTheirOutcome) {
    ASSERT_FALSE(SampleMovie().empty());
    std::vector<std::string> seen_running;
    ExportJob bad = Job("bad.mov");
    bad.source = (dir_ / "missing.mov").string();
    // One preset label for three jobs: the second task, which has none, is named "Custom".
    AppendExportTasks({Job("one.mov"), bad, Job("two.####.png")}, {"Master \u00b7 ProRes HQ"});
    const std::vector<ExportTask> queued = CopyExportTasks();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].name, "one.mov");
    EXPECT_EQ(queued[1].preset, "Custom");
    // A sequence is listed by its first file: numbering starts at 1001 and fills the four # signs.
    EXPECT_EQ(queued[2].name, "two.1001.png");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Does the work of PumpUntilIdle by hand, so that the running tasks can be counted between
    // pumps.
    for (bool busy = true; busy && std::chrono::steady_clock::now() < deadline;) {
        PumpExportQueue();
        int running = 0;
        busy = ExportStatusJson()["state"] == "running";
        for (const ExportTask& task : CopyExportTasks()) {
            running += task.state == kTaskRunning;
            busy = busy || task.state <= kTaskRunning;
        }
        EXPECT_LE(running, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const json queue = ExportQueueStatusJson();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0]["state"], "done");
    EXPECT_EQ(queue[0]["frames_done"], 24);
    EXPECT_EQ(queue[0]["written"], (dir_ / "one.mov").string());
    // The failure sits in the middle on purpose: the third task must still run after it.
    EXPECT_EQ(queue[1]["state"], "failed");
    EXPECT_EQ(queue[1]["error"], "cannot open " + bad.source);
    EXPECT_EQ(queue[2]["state"], "done");
    const json status = ExportStatusJson();
    EXPECT_EQ(status["state"], "done");
    EXPECT_EQ(status["outputs"].size(), 3u);  // the first frame, "..." and the last of 24
    EXPECT_EQ(status["outputs"][1], "...");
    ClearFinishedExportTasks();
    EXPECT_TRUE(CopyExportTasks().empty());
}

TEST_F(ExportQueue, StartsAreRefusedWhileOneRunsAndForClashingOutputs) {
    ASSERT_FALSE(SampleMovie().empty());
    std::string error;
    ExportJob job = Job("c.mov");
    // Both jobs form one run, so a further start is refused until the two are over.
    ASSERT_TRUE(StartExportThread({job, Job("d.mov")}, error)) << error;
    EXPECT_FALSE(StartExport(Job("e.mov"), error));
    EXPECT_EQ(error, "an export is already running");
    PumpUntilIdle();
    // The finished run is still reported, and the refused e.mov has not joined it.
    EXPECT_EQ(ExportStatusJson()["jobs"].size(), 2u);

    // A job that names its source twice would write one movie twice.
    ExportJob twin = Job("same_<clip>.mov");
    // <clip> becomes the source's name, and both jobs have the same source, so both paths come out
    // equal.
    EXPECT_FALSE(StartExportThread({twin, twin}, error));
    EXPECT_NE(error.find("would both write"), std::string::npos) << error;
    EXPECT_FALSE(StartExportThread({}, error));
    EXPECT_EQ(error, "nothing to export");

    AppendExportTasks({Job("f.mov")}, {});
    SharedExportProgress().cancel = true;  // a cancel while nothing runs is forgotten
    PumpUntilIdle();
    EXPECT_EQ(CopyExportTasks().front().state, kTaskDone);
}

TEST_F(ExportQueue, ACancelBeforeTheFirstFrameEndsTheTaskCancelledAndTheRunFailed) {
    ASSERT_FALSE(SampleMovie().empty());
    ExportProgress progress;
    // Set before the run starts, so the outcome does not depend on timing.
    progress.cancel = true;
    const ExportResult result = RunExportJob(Job("g.mov"), &progress, {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    // A cancel is told by its own flag; the error stays empty although ok is false.
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.frames_written, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "g.mov"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "g.mov.part"));
    AppendExportTasks({Job("g.mov")}, {});
    // The result is handed over without a pump, which tests only how it maps to a state: cancelled
    // must win over failed.
    FinishExportTask(CopyExportTasks().back().id, result);
    EXPECT_EQ(CopyExportTasks().back().state, kTaskCancelled);
}

// The Exports window's row actions act only on a task still in the state the
// window saw: a stale click never removes a running task or re-runs a done one.
TEST_F(ExportQueue, RemoveAndRetryActOnlyOnTheStatesThatOfferThem) {
    ExportJob bad = Job("bad.mov");
    bad.source = (dir_ / "missing.mov").string();
    AppendExportTasks({bad, Job("kept.mov"), Job("dropped.mov")}, {});
    std::vector<ExportTask> tasks = CopyExportTasks();
    ASSERT_EQ(tasks.size(), 3u);
    // Ids are kept because positions shift when a task is removed.
    const int32_t failing = tasks[0].id, kept = tasks[1].id, dropped = tasks[2].id;
    RemoveQueuedExportTask(dropped);
    RetryExportTask(kept);  // queued: nothing to retry
    tasks = CopyExportTasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[1].id, kept);
    // Leaves only the failing task for the pump to run.
    RemoveQueuedExportTask(kept);
    PumpUntilIdle();
    tasks = CopyExportTasks();
    ASSERT_EQ(tasks.size(), 1u);
    ASSERT_EQ(tasks[0].state, kTaskFailed);
    RemoveQueuedExportTask(failing);  // failed: stays
    ASSERT_EQ(CopyExportTasks().size(), 1u);
    // Retrying puts the same task back in the queue and wipes the error, time and frame count of
    // its last run.
    RetryExportTask(failing);
    tasks = CopyExportTasks();
    EXPECT_EQ(tasks[0].state, kTaskQueued);
    EXPECT_TRUE(tasks[0].error.empty());
    EXPECT_EQ(tasks[0].seconds, 0.0);
    EXPECT_EQ(tasks[0].frames_total, 0);
    // No pump has run since the retry, so the task is still queued and this time it can be
    // removed.
    RemoveQueuedExportTask(failing);
    EXPECT_TRUE(CopyExportTasks().empty());
}

TEST(ExportOutputFolder, TheFolderOfAWrittenPathOrThePathItself) {
    // The folder test is passed in, so these paths need not exist on disk.
    const auto is_folder = [](const std::string& path) { return path == "/out" || path == "/out/seq"; };
    EXPECT_EQ(OutputFolderOf("/out/a.mov", is_folder), "/out");
    EXPECT_EQ(OutputFolderOf("/out/seq", is_folder), "/out/seq");
    // A bare file name has no folder part, so the answer is empty.
    EXPECT_EQ(OutputFolderOf("a.mov", is_folder), "");
    EXPECT_EQ(OutputFolderOf("", is_folder), "");
}

}  // namespace
