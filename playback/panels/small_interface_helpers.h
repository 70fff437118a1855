#pragma once
// Small steps that the transport panel, the viewer toolbar, the main loop and
// a few panels share: a zoom clamp, dashes of a dashed line, and two flag and
// key tests.
#include <atomic>
#include <cstdint>
#include <vector>

#include "settings/atomic_preference.h"

// 1 for NaN, 0.001 below 0.001, 10000 above 10000, else the value.
float ClampZoomFactor(float factor);

// True when either flag is set.
bool EitherFlag(bool a, bool b);

// The Auto-Detect Sequence setting itself (saved as "auto_detect_sequence"),
// not a copy: the media panel and the settings code change it while the main
// loop reads it before grouping added pictures into sequences.
AtomicPreference<bool>& AutoDetectSequenceFlag();

// One dash of a dashed line, from (x0, y0) to (x1, y1).
struct DashSegment {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    bool operator==(const DashSegment&) const = default;
};

// The dashes from p0 to p1: a dash of `dash_length` every 2 dash lengths,
// measured along the larger of |dx| and |dy| (not the Euclidean length), the
// last one cut at p1. None when the two points coincide or the dash length
// is not above 0.
std::vector<DashSegment> DashSegments(float x0, float y0, float x1, float y1, float dash_length);

// True when enabled and the map holds the outer key with an inner map that
// holds the inner key. Nothing is inserted.
template <typename NestedMap>
bool HasNestedKey(bool enabled, const NestedMap& map, int32_t outer, int32_t inner) {
    if (!enabled) return false;
    const auto found = map.find(outer);
    return found != map.end() && found->second.find(inner) != found->second.end();
}
