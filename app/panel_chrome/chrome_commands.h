#pragma once
// The commands that the title bar and the media panel carry out themselves,
// asked by name so their callers need not see the command-id tables.
// Main thread, inside an interface frame.

// "Open File or Sequence" (89): live while the title bar is drawn.
bool OpenFileCommandFired();
// "Save Playlist" (61): pressed by the media panel's Save button or its keys.
bool SavePlaylistCommandFired();
