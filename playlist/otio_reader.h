#pragma once
// Edit documents in the OpenTimelineIO JSON form: the media paths of their
// enabled video clips, track by track in timeline order. Pure functions of
// the document; the walk keeps its own stack, so deep nesting cannot
// overflow the call stack.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// The schema text of an object: "OTIO_SCHEMA", else "schema_name" (each only
// when a string); empty otherwise.
std::string OtioSchemaOf(const nlohmann::json& object);

// True for an object disabled with "enabled": false, or a track of
// "kind": "Audio". Its members are not visited.
bool IsSkippedOtioItem(const nlohmann::json& value);

// The clip's "media_reference" object; else its "media_references" entry
// named by "active_media_reference_key" (default "DEFAULT_MEDIA") when it is
// an object; else null.
const nlohmann::json* ActiveMediaReference(const nlohmann::json& clip);

// The paths of the clips' active media references ("target_url" strings,
// "file://" addresses turned into paths, text repaired to UTF-8), depth first
// in array order and, inside an object, in key order. Empty ones are kept.
std::vector<std::string> OtioMediaPaths(const nlohmann::json& root);
