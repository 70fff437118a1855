#pragma once
// The About window, the Third-Party Notices window and the What's New window
// (this version's built-in release notes), with what a script learns of them.
#include <map>
#include <string>

#include "model/item_rect.h"

void OpenAboutWindow();
void OpenThirdPartyNoticesWindow();
void OpenWhatsNewWindow();
// Where Help's "What's New..." item was last drawn, and in which interface
// frame: a script finds the item there while the menu is open.
struct WhatsNewItemRecord {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool valid = false;
    int frame = -1;
};
WhatsNewItemRecord& WhatsNewMenuItem();
// The Help menu's title as the menu bar drew it this frame.
void RecordHelpMenuPlace(const std::map<std::string, ItemRect>& drawn);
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
