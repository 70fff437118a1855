#pragma once
// What the player keeps between runs, connected to the live player: the
// settings save reads the playlist, the clip on screen and the resume offer;
// the last session is set aside before new rows replace it; the autosave of
// a run that never closed is kept before anything can overwrite it.
#include <chrono>
#include <string>

// Fills the hooks of the settings save and of the last session's set-aside
// with the live playlist. Called once, before the settings are read.
void InstallSessionKeepingHooks();

// Waits up to `wait` for the row thumbnail files the settings saves handed to
// their writer; true when every one is on disk. The close calls it after its
// last save, so the next run finds them.
bool FinishThumbnailCacheWrites(std::chrono::milliseconds wait);
