#pragma once
// The About window, the Third-Party Notices window and the What's New window
// (this version's built-in release notes), with what a script learns of them.
#include <string>

void OpenAboutWindow();
void OpenThirdPartyNoticesWindow();
void OpenWhatsNewWindow();
// Once per run: on the first start of a new version the notes open by
// themselves (not under automation unless DOVRANE_SHOW_RELEASE_NOTES is "1").
void OpenWhatsNewOnNewVersion(bool automation_port);
// Interface frame: the three windows while open.
void DrawAboutWindows(float ui_scale);

// "status" "release_notes": the What's New window.
std::string ReleaseNotesWindowJson();
// "windows" "notices": the notices viewer, never the notices' text.
std::string NoticesViewerJson();
// The About window as last drawn ("{}" while closed).
std::string AboutWindowJson();
// "windows": "notices", "about", "preferences" and "keyboard_mapping".
std::string PreferenceWindowsJson();
