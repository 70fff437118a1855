#pragma once
// The version matrix as the pipeline reads it back.
#include <nlohmann/json_fwd.hpp>

struct VersionMatrix;
struct PendingMediaRequests;

// sequence name -> {"id", "shots": shot name -> {"id", "departments":
// department name -> {"id", "active_version", "versions": [{"name", "id",
// "path", "status", "available", "requested"}]}}}. The caller holds
// VersionMatrixMutex.
nlohmann::json VersionMatrixSequencesJson(const VersionMatrix& matrix, const PendingMediaRequests& pending);
