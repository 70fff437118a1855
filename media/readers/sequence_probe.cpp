/*
 * Lists a sequence on a background thread and puts the result into the sequence file cache.
 * StartSequenceProbe takes a slot for the key before it starts the thread, and SequenceProbeThread
 * gives that slot back when it ends, so a second request for the same key meanwhile does nothing.
 */
#include "media/readers/sequence_probe.h"

#include <exception>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "model/frame_id.h"
#include "foundation/running_flag.h"
#include "media/readers/sequence_file_cache.h"
#include "media/readers/sequence_watcher.h"
#include "platform/thread_priority.h"

namespace {

struct ProbesInProgress {
    std::mutex mutex;
    std::set<std::string> keys;
};

ProbesInProgress& Probes() {
    static auto* const probes = new ProbesInProgress();
    return *probes;
}

// True when the key was free and is now taken.
bool TakeProbeSlot(const std::string& key) {
    std::lock_guard<std::mutex> lock(Probes().mutex);
    return Probes().keys.insert(key).second;
}

void ReleaseProbeSlot(const std::string& key) {
    std::lock_guard<std::mutex> lock(Probes().mutex);
    Probes().keys.erase(key);
}

}  // namespace

void StartSequenceProbe(const std::string& path) {
    const std::string key = FrameID(path, 0, 0).path;
    if (!TakeProbeSlot(key)) return;
    try {
        // Both strings are captured by value because the thread may outlive the caller's path.
        StartOwnedThread("qj-seq-probe", [path, key] { SequenceProbeThread(path, key); });
    } catch (const std::system_error& error) {
        // No thread runs to give the slot back here, so it is released at once and a later call
        // can try again.
        ReleaseProbeSlot(key);
        WriteWarningLog(std::string("[SeqProbe] could not start a probe thread: ") + error.what());
    }
}

void SequenceProbeThread(const std::string& path, const std::string& media_key) {
    SetCurrentThreadBackground();
    if (RunningFlag().load()) {
        // The shared pointer keeps this set of hooks alive for the whole listing, even if others
        // are installed meanwhile.
        const auto hooks = CurrentSequenceWatchHooks();
        try {
            if (hooks->list_sequence_files) SequenceFiles().Store(media_key, hooks->list_sequence_files(path));
        } catch (const std::exception& error) {
            // The slot must be given back whatever happens, or the sequence is never probed again.
            WriteErrorLog("[SeqProbe] listing failed for " + path + ": " + error.what());
        }
    }
    ReleaseProbeSlot(media_key);
}
