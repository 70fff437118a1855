#include "media/readers/clip_probe.h"

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "media/readers/picture_attributes_probe.h"

bool StartClipProbe(std::shared_ptr<ClipProbeJob> job) {
    if (!job) return false;
    const std::string path = job->path;
    try {
        StartOwnedThread("qj-clip-probe", [job = std::move(job)] { RunClipProbeJob(*job); });
        return true;
    } catch (const std::system_error& error) {
        WriteDebugLog("[ClipProbe] could not start a probe thread for " + path + ": " + error.what());
        return false;
    }
}
