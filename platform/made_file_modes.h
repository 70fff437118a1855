#pragma once
// Who may read what the program makes. Footage previews, logs, notes and
// settings are the user's alone, whatever the umask: the program runs with
// umask 077, so every folder it (or a library, or a child) makes is 0700 and
// every file 0600. Files the user exports (movies, stills, notes files,
// playlists saved by name) are given the mode the user's own umask allows.
#include <string>
#include <vector>

// Sets the process umask to 077, remembering the user's for exports. Called
// first thing in main, before any thread is started (the umask is the
// process's). Later calls change nothing.
void KeepMadeFilesPrivate();

// The user's umask: the one KeepMadeFilesPrivate replaced, else the process's.
unsigned UserUmask();

// 0666 and 0777 less the user's umask: what an exported file and folder get.
unsigned UserFileMode();
unsigned UserFolderMode();

// Gives a file the user exported (or a folder made for one) the user's mode;
// a link is never followed. False with the system's reason in `error`.
bool GiveUserMode(const std::string& path, std::string& error);
// The same on an open file.
bool GiveUserModeTo(int fd, std::string& error);

// A folder of the program's own that is a real folder of the running user's
// but open to others (made by an older version) is tightened to 0700; anything
// else is left as it is.
void KeepFolderToOwner(const std::string& folder);

// Makes `folder` and its missing parents for a file the user exports, each new
// one with the user's folder mode. `made` gets the folders it made, outermost
// first, so that an export that fails can take them away again. False with the
// system's reason in `error` (the folders made so far stay listed).
bool MakeExportFolders(const std::string& folder, std::vector<std::string>& made, std::string& error);

// Removes the folders MakeExportFolders made, innermost first, each only while
// it is empty: a failed export leaves no folder behind, and nothing else goes.
void RemoveMadeFolders(const std::vector<std::string>& made);
