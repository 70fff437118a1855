#include "media/cache/frame_memory_refusal.h"

#include <atomic>

#include "foundation/debug_log.h"
#include "foundation/paths.h"

namespace {

std::atomic<uint64_t> refusal_count{0};

}  // namespace

void HandleFrameMemoryRefusal(const std::string& tag, int32_t frame, const std::string& path, uint64_t) {
    refusal_count.fetch_add(1);
    WriteDebugLog("[Memory] " + tag + ": memory refused at frame " + std::to_string(frame) + " of " +
                  FileNameOf(path) + ", the frame is tried again or skipped");
}

uint64_t FrameMemoryRefusalCount() { return refusal_count.load(); }
