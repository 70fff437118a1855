#include "app/preference_values/frame_caches_reset.h"

#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "settings/preference_store.h"

void ClearFrameCaches(RAMCache* ram_cache) {
    // The decode threads read the depth from their own copy: it must change
    // before any frame is asked for again, or the old format comes back.
    PublishDecodeSettings(Preferences());
    FrameRequestQueues& requests = FrameRequests();
    requests.Drain(true);
    requests.ClearInFlight(false);
    requests.ClearInFlight(true);
    if (ram_cache != nullptr) ram_cache->Clear();
    WriteInfoLog("[Cache] frame caches cleared for the new format");
}
