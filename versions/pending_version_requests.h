#pragma once
// The versions the player asked the pipeline for and that have not arrived
// yet, keyed by the version's identifier. Touched on the main thread only;
// the writers that run beside a matrix change hold VersionMatrixMutex.
#include <cstdint>
#include <map>
#include <string>

struct VersionMatrix;

struct PendingMediaRequest {
    int32_t track = 0;  // 0 track A, 1 track B
    double time = 0.0;  // when it was asked, seconds of the steady clock
    std::string path;   // the media the track showed when it was asked; empty when none
};

struct PendingMediaRequests {
    std::map<std::string, PendingMediaRequest> requests;
    int64_t changes = 0;  // moves when an identifier comes or goes

    bool Contains(const std::string& version_id) const;
    // Drops every request whose identifier no longer names a version of the matrix.
    void PruneMissing(const VersionMatrix& matrix);
    // Drops the requests asked more than `longest` seconds before `now`: the
    // pipeline will not answer them any more, and they may be asked again.
    void DropExpired(double now, double longest = 3600.0);
};

// Stores the request under the version id, replacing one already there; true
// when the id is new (the caller asks the pipeline only then).
bool RecordMediaRequest(PendingMediaRequests& requests, const std::string& version_id, int32_t track, double time,
                        const std::string& path);

PendingMediaRequests& ThePendingMediaRequests();

// Clearing the playlist forgets every version and every request: the matrix
// is emptied (its generation moves) and so is the table (its changes move
// when it held any). The caller holds VersionMatrixMutex.
void ClearVersionMatrixAndRequests();
