#pragma once
// The window layout files in the profile folder, settled once at start-up
// before the interface context reads its layout:
//  - "layout_migrated_v9.txt" marks that layouts of older versions were
//    dropped; without it "imgui.ini" and "default_layout.txt" are removed once.
//  - "default_layout.txt" names, on its first line, the layout file the user
//    chose as default; it is copied over a missing or empty "imgui.ini".
//  - the folder "layouts" holds layouts the user saved by name.
#include <cstdint>
#include <filesystem>

inline constexpr char kLayoutFileName[] = "imgui.ini";
inline constexpr char kDefaultLayoutChoiceFileName[] = "default_layout.txt";
inline constexpr char kLayoutMarkerFileName[] = "layout_migrated_v9.txt";
inline constexpr char kLayoutMarkerText[] = "migrated_v9";
inline constexpr char kSavedLayoutsFolderName[] = "layouts";

// A chosen default layout larger than this is not copied: a layout is a few
// kilobytes, and the choice file may name anything.
inline constexpr std::uintmax_t kMostCopiedLayoutBytes = 4u * 1024u * 1024u;

struct LayoutFilesOutcome {
    bool migrated = false;               // the marker was missing and has been written
    bool copied_default = false;         // the chosen default layout became "imgui.ini"
    bool factory_layout_wanted = false;  // build the factory layout on the first frame
};

// The start-up steps, in order: the one-time migration, the copy of the
// chosen default layout (only a regular file of at most kMostCopiedLayoutBytes),
// and whether a usable "imgui.ini" remains. File failures are not errors: they
// leave things as they are.
LayoutFilesOutcome PrepareLayoutFiles(const std::filesystem::path& profile_folder);

// The file part of resetting to the factory layout: removes
// "default_layout.txt", then "imgui.ini"; missing files or failed removals
// are ignored.
void RemoveLayoutFilesForReset(const std::filesystem::path& profile_folder);

// The request to build the factory layout at the next frame: set by the
// start-up and the reset, taken (read and cleared) when the layout is built.
// Main thread.
void RequestFactoryPanelLayout();
bool TakeFactoryPanelLayoutRequest();
