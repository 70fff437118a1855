#pragma once
// The host credentials a stream companion needs, handed over in a small
// owner-only JSON file (never on its command line), one per player process,
// removed when that companion ends and swept when its player is gone.
#include <cstdint>
#include <string>

struct CompanionCredentials {
    std::string host_jwt;
    std::string host_token;
};

// "<stream folder>/companion-credentials-<pid>.json"
std::string CompanionCredentialsPath(const std::string& stream_folder, uint32_t player_pid);
// {"host_jwt":"…","host_token":"…"}, compact; invalid UTF-8 becomes U+FFFD.
std::string CompanionCredentialsJson(const CompanionCredentials& credentials);
// Makes the stream folder (0700, checked), removes an old file at the path and
// creates the new one exclusively with mode 0600. False with the reason.
bool WriteOwnerOnlyFile(const std::string& path, const CompanionCredentials& credentials, std::string& error);
// True when no file is left at the path.
bool RemoveFileQuietly(const std::string& path);
// Whether `file_name` is a credentials file of a player that no longer runs
// (or of `own_pid`, which cannot have a companion running yet).
bool IsStaleCredentialsFile(const std::string& file_name, uint32_t own_pid);
// Removes the stale credentials files of the folder; the number removed.
int SweepStaleCredentialsFiles(const std::string& stream_folder, uint32_t own_pid);
