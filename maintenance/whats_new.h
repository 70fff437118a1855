#pragma once
// This version's release notes, built in, and the texts of the About window
// and the notes windows made from them.
#include <string>
#include <vector>

struct WhatsNewList {
    std::string version;
    std::vector<std::string> new_items;
    std::vector<std::string> improved_items;
    std::vector<std::string> fixed_items;
};

const WhatsNewList& WhatsNewItems();
// "New", "Improved" and "Fixed" in turn, each item as "- item", an empty line
// between sections; sections without items are left out.
std::string ComposeReleaseNotesText(const WhatsNewList& notes);

// The last of three dot-separated digit groups without leading zeros; "" for
// anything but three non-empty digit groups.
std::string BuildNumberOf(const std::string& version);
// "Version 1.0 (build 630)".
std::string VersionLine(const std::string& short_version, const std::string& full_version);
// The title of the window that shows this version's notes.
std::string InstalledNotesTitle(const std::string& version);
