#pragma once
// Serving one frame request on a decode worker: the steps between taking a
// request from a queue and handing its frame to the main loop.
#include <cstdint>
#include <vector>

#include "media/decode/decode_workers/decode_workers.h"
#include "media/decode/decode_workers/frame_requests.h"

namespace detail {

// What a worker keeps from one request to the next.
struct DecodeWorkerState {
    std::vector<uint8_t> scratch;   // the buffer DecodeImage decodes into
    int64_t request_posted_ms = 0;  // when the request being served was posted; 0 unknown
};

// The environment with every null member that stands for a process-wide
// object replaced by that object.
DecodeWorkerEnvironment ResolveDecodeEnvironment(const DecodeWorkerEnvironment& environment);

// Serves the request taken from `from`; the environment must be resolved.
// May throw std::bad_alloc when memory for the frame is refused.
void ServeFrameRequest(const DecodeWorkerEnvironment& environment, DecodeWorkerState& state, const FrameID& request,
                       RequestQueue from);

// Hands a 1 x 1 placeholder for the request to the main loop (after a
// failure that left no frame).
void DeliverPlaceholder(const DecodeWorkerEnvironment& environment, const FrameID& request);

}  // namespace detail
