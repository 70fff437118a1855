#pragma once
// The "x_tracking" object of a playlist row: a row's tracker identities in
// JSON. Keys the player does not know are kept and written back unchanged,
// within the size limits that guard against a document that would otherwise
// grow without bound.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/tracking_metadata.h"

// Deepest nesting and largest compact size an "x_tracking" value may have.
inline constexpr int32_t kTrackingJsonDeepestNesting = 8;
inline constexpr std::size_t kTrackingJsonLargestBytes = 65536;

// True when any identity is set (`studio_status_of` alone does not count).
bool TrackingHasAny(const TrackingMetadata& tracking);

// Never fails: a value that is not an object gives the defaults; wrong types
// give the field's default; unknown members go to `extra`.
TrackingMetadata TrackingMetadataFromJson(const nlohmann::json& value);
// The stored form; an empty object when TrackingHasAny is false.
nlohmann::json TrackingMetadataJsonOf(const TrackingMetadata& tracking);

// Nesting depth of a value, never above `limit`: a scalar 0, an object of
// scalars 1, an array holding one object of scalars 2.
int32_t JsonNestingDepth(const nlohmann::json& value, int32_t limit);
// Empty when the value is within the limits; else the refusal text.
std::string TrackingJsonLimitError(const nlohmann::json& value);
// CheckTrackingJson of an automation argument: empty when it is not an object,
// has no "x_tracking" or that member is within the limits.
std::string CheckTrackingJson(const nlohmann::json& value);
