#include "media/readers/clip_probe.h"

#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/row_walks_hold.h"
#include "foundation/thread_names.h"
#include "media/readers/picture_attributes_probe.h"
#include "platform/thread_priority.h"

namespace {

// A row's probe reads a header and little else, and waits on the file and
// on the processors' other work about as long as it computes: eight at a
// time finish a long playlist's rows sooner on a busy machine (each one
// below normal priority) without holding a processor long.
constexpr std::size_t kRowProbesAtOnce = 8;

bool StartProbeOn(const char* worker, std::size_t at_once, std::function<void()> run, const std::string& path) {
    try {
        StartOwnedThread(worker, std::move(run), at_once);
        return true;
    } catch (const std::system_error& error) {
        WriteWarningLog("[ClipProbe] could not start a probe thread for " + path + ": " + error.what());
        return false;
    }
}

}  // namespace

bool StartClipProbe(std::shared_ptr<ClipProbeJob> job) {
    if (!job) return false;
    const std::string path = job->path;
    return StartProbeOn(
        "qj-clip-probe", kOwnedJobsAtOnce, [job = std::move(job)] { RunClipProbeJob(*job); }, path);
}

// The rows' probes run below the interface and playback, and behind the
// picture of the row on screen.
bool StartBackgroundClipProbe(std::shared_ptr<ClipProbeJob> job) {
    if (!job) return false;
    const std::string path = job->path;
    return StartProbeOn(
        "qj-row-probe", kRowProbesAtOnce,
        [job = std::move(job)] {
            SetCurrentThreadBackground();
            WaitForRowWalks(RowWalk::kProbe);
            RunClipProbeJob(*job);
        },
        path);
}
