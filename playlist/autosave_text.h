#pragma once
// The autosave document as text: the playlist document serialised compactly
// (one line, no final line feed), built without holding RowMutex for the
// whole playlist.
#include <string>

class PlaylistManager;

// The autosave text, built row by row with RowMutex taken for one row at a
// time. Sets gave_up (and returns an empty text) when rows were inserted,
// removed or reordered during the build; a change inside a row does not stop
// it. A text that is not UTF-8 never makes it fail (the compact form of
// PlaylistDocumentText). Throws what the writer hooks throw; without writer
// hooks it returns an empty text.
std::string BuildAutoSaveText(PlaylistManager& playlist, bool& gave_up);

// The same with RowMutex held for the whole build, so it never gives up.
std::string BuildWholeAutoSaveText(PlaylistManager& playlist);
