/*
 * Runs SWF renders on one background queue and brings their results back to the main loop.
 * InstallFlashRendering makes the queue and sets the hooks; those hooks ask for renders through
 * StartBackgroundRender with a target number, 0 for the playlist and 1 for track B.
 * TakeFinishedFlashRenders reads the number on each finished render to choose where the file goes.
 * The queue pointer is shared, so it is read and replaced under QueueMutex.
 */
#include "app/startup/flash_start_up.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include "app/compare/compare_commands.h"
#include "export/flash_render.h"
#include "export/flash_render_queue.h"
#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "media/decode/flash/flash_render_hooks.h"
#include "platform/child_process.h"
#include "platform/folders.h"
#include "platform/main_thread.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "settings/preference_store.h"
#include "viewer/viewer_notice.h"

namespace {

std::mutex& QueueMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty before InstallFlashRendering and after StopFlashRendering, so users test it, with
// QueueMutex held.
std::unique_ptr<FlashRenderQueue>& QueueSlot() {
    static std::unique_ptr<FlashRenderQueue> queue;
    DOVRANE_MAIN_THREAD_STATIC(queue);
    return queue;
}

// An empty result means that no profile folder was found; IsCached then answers false.
std::string FlashCacheRoot() {
    std::string profile, error;
    return FindProfileFolder(profile, error) ? profile : std::string();
}

void StartBackgroundRender(const std::string& swf, int32_t target) {
    std::lock_guard lock(QueueMutex());
    if (QueueSlot()) QueueSlot()->Start(swf, target);
}

bool IsCached(const std::string& swf) {
    const std::string root = FlashCacheRoot();
    return !root.empty() && IsSwfRenderCached(swf, root);
}

}  // namespace

bool SwfRenderHook(const std::string& swf, std::string& first_frame, int32_t& frames, double& fps, std::string& error) {
    const std::vector<std::string> found = FindFlashExporter(Preferences().ruffle_exporter_path, ExecutableFolder());
    SwfRenderRequest request;
    request.swf = swf;
    // The first exporter found is used; an empty path still goes to the renderer and later selects
    // the notice that asks for Ruffle.
    request.exporter = found.empty() ? std::string() : found.front();
    request.cacheRoot = FlashCacheRoot();
    request.log = [](const std::string& line) { WriteInfoLog(line); };
    const SwfRenderResult result = RenderSwfToFrames(request);
    if (result.ok) {
        // The outputs are written on success alone, so after a failure the caller's values, such
        // as a preset rate of 24, stay as they were.
        first_frame = result.firstFrame;
        frames = result.frames;
        fps = result.fps;
        return true;
    }
    error = result.error;
    const std::string name = std::filesystem::path(swf).filename().string();
    ShowViewerNotice(name + ": " +
                     (request.exporter.empty()
                          ? "vector Flash file, needs Ruffle's exporter (Preferences > General > Flash (SWF), "
                            "https://ruffle.rs)"
                          : error));
    return false;
}

void InstallFlashRendering() {
    {
        std::lock_guard lock(QueueMutex());
        // A second call keeps the existing queue and its pending work, and just sets the hooks
        // again.
        if (!QueueSlot()) {
            QueueSlot() = std::make_unique<FlashRenderQueue>(
                [](const std::string& swf, int32_t& frames) {
                    // The first frame's path and the error are dropped here: SwfRenderHook has
                    // already shown a failure.
                    std::string first, error;
                    double fps = 24.0;
                    return SwfRenderHook(swf, first, frames, fps, error);
                },
                [](const std::string& text) { ShowViewerNotice(text); }, FlashCacheRoot());
        }
    }
    FlashRowRenderHooks rows;
    rows.has_cached_render = IsCached;
    rows.start_render = [](const std::string& swf) { StartBackgroundRender(swf, 0); };
    SetFlashRowRenderHooks(std::move(rows));

    FlashRenderHooks track_b;
    track_b.is_render_ready = [](const std::string& swf, const std::string& profile) {
        return IsSwfRenderCached(swf, profile);
    };
    track_b.start_render = [](const std::string& swf) { StartBackgroundRender(swf, 1); };
    track_b.frame_provider = [](const std::string& swf, std::string& first, int32_t& frames, double& fps,
                                std::string& error) { return SwfRenderHook(swf, first, frames, fps, error); };
    SetFlashRenderHooks(std::move(track_b));
}

void TakeFinishedFlashRenders(MainLoopState& state, RAMCache& cache) {
    // The list is taken under the lock and handled after it: the mutex is not recursive, so a load
    // that asked for another render while it was held could not go on.
    std::vector<FinishedSwfRender> finished;
    {
        std::lock_guard lock(QueueMutex());
        if (QueueSlot()) finished = QueueSlot()->TakeFinished();
    }
    for (const FinishedSwfRender& render : finished) {
        if (render.target == 1) {
            std::string reason;
            LoadPathOnTrackB(state, cache, render.path, reason);
        } else {
            AddMediaToPlaylist(render.path);
        }
    }
}

void StopFlashRendering() {
    // The hooks go first, so that no new render is asked for through them while the exporters are
    // being killed.
    SetFlashRowRenderHooks({});
    SetFlashRenderHooks({});
    KillRunningChildGroups();
    // Moved out under the lock but destroyed after it, so a late StartBackgroundRender finds an
    // empty slot instead of waiting for the join.
    std::unique_ptr<FlashRenderQueue> queue;
    {
        std::lock_guard lock(QueueMutex());
        queue = std::move(QueueSlot());
    }
    queue.reset();  // joins the workers, whose exporters were just killed
}
