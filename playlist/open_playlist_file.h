#pragma once
// Opening a playlist file of any format the player reads into the playlist:
// its own documents (".qjl", ".json") and the shot lists of other tools
// (".otio", ".csv", ".edl"), whose media paths are read as data and added as
// rows.
// Main thread.
#include <string>
#include <vector>

// ".qjl", ".json", ".otio", ".edl" or ".csv", any case.
bool IsPlaylistOrEditFile(const std::string& path);
// ".qjl" or ".json", any case: the player's own documents.
bool IsOwnPlaylistDocument(const std::string& path);

struct OpenPlaylistFileResult {
    bool ok = false;
    std::string error;                 // a sentence for the user when not ok
    std::vector<std::string> refused;  // listed media left out: addresses, folders, pipes
};

// Into the process's playlist: without `append` the file's rows replace its
// rows (emptied with their caches); with it they are added. A shot list's relative paths count from
// its own folder; every clip it lists becomes a row, a missing one too (its
// row says it is missing), except an address or what is there but not a
// file (a folder, a pipe). A list that gives no row leaves the playlist as
// it was, saying whether it names no clip or none of its clips can be a row.
OpenPlaylistFileResult OpenPlaylistFile(const std::string& path, bool append);
