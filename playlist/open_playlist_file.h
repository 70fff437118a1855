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
    std::vector<std::string> refused;  // listed media that are not files here
};

// Into the process's playlist: without `append` the file's rows replace its
// rows (emptied with their caches); with it they are added. A shot list's relative paths count from
// its own folder; only existing regular files become rows.
OpenPlaylistFileResult OpenPlaylistFile(const std::string& path, bool append);
