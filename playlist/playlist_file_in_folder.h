#pragma once
// Where "Export Playlist with Images" writes its playlist file in a chosen
// folder: named after the open playlist, never over a file or an images
// folder already there.
#include <string>

// The folder, "/" unless it already ends with "/" or "\", then the name; the
// name alone for an empty folder.
std::string JoinFolderAndName(const std::string& folder, const std::string& name);

// "<stem>.qjl", else "<stem> (2).qjl" ... "<stem> (999).qjl", the first whose
// file and attachments folder are both absent; the stem is the current
// playlist file's name without its last extension, with characters that are
// not allowed in file names replaced by "_" ("playlist" when empty). Empty
// when every candidate is taken.
std::string PlaylistFileNameInFolder(const std::string& folder, const std::string& current_playlist_file);
