#pragma once
// What the frame requests and the decode workers ask of the RAM frame cache
// before they post or decode a frame. The cache implements it; each call
// takes the cache's own mutex and returns without holding it.
#include "model/frame_data.h"
#include "model/frame_id.h"

class RamCacheAccess {
public:
    virtual ~RamCacheAccess() = default;

    // The cache holds the frame decoded at this proxy scale (within 0.01),
    // also through the clip's path alias.
    virtual bool HasFrameAtScale(const FrameID& key, float scale) const = 0;

    // True when the frame's reservation (a frame the cache refused earlier)
    // would still pass the RAM limit: the caller skips it. Otherwise the
    // reservation's bytes are committed and the caller goes ahead.
    virtual bool ClaimReservation(const FrameID& key, float scale) = 0;

    // The cached frame for a decode request: the exact key's frame, else the
    // frame found through the path alias unless it is a failure placeholder;
    // null when neither.
    virtual FrameDataPtr FindForRequest(const FrameID& key) const = 0;
};
