#include "media/readers/clip_probe.h"

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "media/readers/picture_attributes_probe.h"

namespace {

constexpr std::size_t kRowProbesAtOnce = 2;

bool StartProbeOn(const char* worker, std::size_t at_once, std::shared_ptr<ClipProbeJob> job) {
    if (!job) return false;
    const std::string path = job->path;
    try {
        StartOwnedThread(
            worker, [job = std::move(job)] { RunClipProbeJob(*job); }, at_once);
        return true;
    } catch (const std::system_error& error) {
        WriteDebugLog("[ClipProbe] could not start a probe thread for " + path + ": " + error.what());
        return false;
    }
}

}  // namespace

bool StartClipProbe(std::shared_ptr<ClipProbeJob> job) {
    return StartProbeOn("qj-clip-probe", kOwnedJobsAtOnce, std::move(job));
}

bool StartBackgroundClipProbe(std::shared_ptr<ClipProbeJob> job) {
    return StartProbeOn("qj-row-probe", kRowProbesAtOnce, std::move(job));
}
