#pragma once
// Giving a playlist row the pipeline's tracking data of its version.
#include <string>

// Copies the tracking data of the version with this identifier into the first
// playlist row playing its path, unless that row has tracking data already.
// Takes the matrix's lock, then (never both at once) the playlist's.
void FillRowTrackingFromVersionMatrix(const std::string& version_id);
