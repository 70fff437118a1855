#pragma once
// What the download and the install ask of the manifest's announced update:
// an address it may come from, and a file of exactly the announced size and
// SHA-256. Internal to the update files (update_*.cpp); others use
// update_install.h.
#include <string>

#include "maintenance/update_install.h"

namespace update_detail {

// Where a download may come from: https anywhere, plain http on this machine.
bool IsAllowedDownloadUrl(const std::string& url);
// How the file at `path` stands against the manifest; one that cannot be
// opened, a link or no regular file counts as the wrong size.
DownloadVerdict VerdictOfFile(const std::string& path, const ManifestInfo& manifest);
bool MatchesManifest(const std::string& path, const ManifestInfo& manifest);

}  // namespace update_detail
