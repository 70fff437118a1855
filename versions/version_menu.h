#pragma once
// The entries of the Versions menu for the clip on screen: the versions of
// its department in the version matrix, else the files of its folder named
// like it with another version token, else the clip alone.
#include <string>
#include <vector>

struct VersionMatrix;

struct VersionMenuEntry {
    std::string label;
    std::string path;
    bool is_current = false;
    bool available = true;
    std::string version_id;  // empty for versions found on disk
};

// The matrix's versions of the department playing `clip_path`; empty when
// none plays it. The caller holds VersionMatrixMutex.
std::vector<VersionMenuEntry> MatrixVersionMenuEntries(const VersionMatrix& matrix, const std::string& clip_path);

// The files of the clip's folder that share its name up to a version token
// ("_v003", or "v003" at the start of a word, any case), in version order.
// Each folder's listing is kept until the folder changes, so an open menu
// does not read the disk every frame.
std::vector<VersionMenuEntry> FolderVersionMenuEntries(const std::string& clip_path);

// The whole answer over the process's matrix; empty only for an empty path.
std::vector<VersionMenuEntry> CollectVersionMenuEntries(const std::string& clip_path);
