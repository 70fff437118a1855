#pragma once
// What the player keeps between runs, connected to the live player: the
// settings save reads the playlist, the clip on screen and the resume offer;
// the last session is set aside before new rows replace it; the autosave of
// a run that never closed is kept before anything can overwrite it.
#include <string>

// Fills the hooks of the settings save and of the last session's set-aside
// with the live playlist. Called once, before the settings are read.
void InstallSessionKeepingHooks();
