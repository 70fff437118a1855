#pragma once
// The release notes of the newer version the update check found, fetched
// from the manifest's own server and cleaned for display.

#include <string>

// "Release Notes of <version>..." once a newer version was found; "" otherwise.
std::string ReleaseNotesMenuLabel();
void OpenReleaseNotesWindow();
// Interface frame: the window while it is open.
void DrawReleaseNotesWindow(float ui_scale);
