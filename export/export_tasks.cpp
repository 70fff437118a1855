/*
 * Expands a recipe into export jobs and queues them as one group. Rows whose path is empty drop
 * out first, then each pair of clip and recipe output becomes a job that is completed from the
 * playlist and checked. The jobs gather in a local list that reaches the queue only after the last
 * one has passed and no two write the same output, so a failure at any step adds no task.
 */
#include "export/export_tasks.h"

#include "export/export_checks.h"
#include "export/export_queue.h"
#include "export/export_run.h"
#include "export/export_source_resolution.h"
#include "export/output_names.h"
#include "playlist/playlist_manager.h"

namespace {

std::string ShotName(const PlaylistItem& row) {
    return row.display_name.empty() ? ExportFileName(row.path) : row.display_name;
}

// The job of one clip: its source from the row (or the clip on screen),
// completed and checked.
bool CompleteJob(ExportJob& job, const PlaylistManager* playlist, int32_t row, int32_t current_row,
                 std::string& error) {
    const uint64_t rows = playlist ? playlist->size() : 0;
    std::string shot;
    // A negative row leaves the job's source as it came, and messages then carry no shot name.
    if (row >= 0) {
        if (static_cast<uint64_t>(row) >= rows) {
            error = "no clip " + std::to_string(row) + " in the playlist (" + std::to_string(rows) + " clips)";
            return false;
        }
        const PlaylistItem item = playlist->CopyItemAt(static_cast<uint64_t>(row));
        shot = ShotName(item) + ": ";
        job.source = item.path;
        // Only the clip on screen is graded as the viewer shows it.
        if (job.color == kColorViewer && row != current_row) job.color = kColorClip;
    }
    std::string problem;
    if (!ResolveExportJobSource(job, playlist, current_row, problem)) {
        error = shot + problem;
        return false;
    }
    // Only the first problem is reported, behind the shot's name when a row was given.
    const std::vector<std::string> problems = CheckExportJob(job, true);
    if (!problems.empty()) {
        error = shot + problems.front();
        return false;
    }
    return true;
}

}  // namespace

bool QueueRecipeRun(const ExportRecipe& recipe, const std::vector<int32_t>& rows, ExportIdentity identity,
                    const PlaylistManager* playlist, int32_t current_row, int32_t& count, std::string& error) {
    count = 0;
    const uint64_t row_count = playlist ? playlist->size() : 0;
    std::vector<int32_t> kept;
    for (int32_t row : rows) {
        // A row past the end is kept, so CompleteJob can refuse it by number instead of it
        // vanishing silently.
        const bool here =
            row < 0 || static_cast<uint64_t>(row) >= row_count || !playlist->PathAt(static_cast<uint64_t>(row)).empty();
        if (here) kept.push_back(row);
    }
    // One stamp serves the whole run, so jobs made a moment apart still share date and time.
    // Values the caller gave win.
    BurnInValues stamp;
    BurnInValues::StampNow(stamp);
    if (identity.date.empty()) identity.date = stamp.date;
    if (identity.time.empty()) identity.time = stamp.time;
    const bool clip_recipe = recipe.source == kRecipeSourceClip;
    const bool on_screen = current_row >= 0 && static_cast<uint64_t>(current_row) < row_count;
    // A clip recipe ignores the rows: it counts one clip, or none when nothing is on screen.
    const int32_t clips = clip_recipe ? (on_screen ? 1 : 0) : static_cast<int32_t>(kept.size());
    if (const std::string problem = CheckRecipeOutputs(recipe, clips, !identity.recipient.empty()); !problem.empty()) {
        error = problem;
        return false;
    }
    std::vector<ExportJob> jobs;
    std::vector<std::string> labels;
    for (const auto& [clip, output] : RecipeSourceOutputPairs(clips, static_cast<int32_t>(recipe.outputs.size()))) {
        ExportJob job = RecipeOutputJob(recipe, output, identity);
        if (!CompleteJob(job, playlist, clip_recipe ? -1 : kept[static_cast<std::size_t>(clip)], current_row, error))
            return false;
        const RecipeOutput& made = recipe.outputs[static_cast<std::size_t>(output)];
        labels.push_back(RecipeOutputTitle(made));
        jobs.push_back(std::move(job));
    }
    // This needs the full list, since a clash exists only between two jobs that each passed alone.
    if (const std::string clash = FindExportOutputClash(jobs); !clash.empty()) {
        error = clash;
        return false;
    }
    AppendExportTasks(jobs, labels);
    count = static_cast<int32_t>(jobs.size());
    return true;
}
