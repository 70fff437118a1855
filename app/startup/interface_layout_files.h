#pragma once
// The interface layout files in the profile folder, settled once at start-up
// before the interface context reads "imgui.ini":
//  - "layout_migrated_v9.txt" marks that the window layout of older versions
//    was dropped; without it "imgui.ini" and "default_layout.txt" are removed
//    and the factory layout is built.
//  - "default_layout.txt" names, on its first line, a layout file the user
//    chose; it is copied over a missing or empty "imgui.ini".
#include <filesystem>

inline constexpr char kLayoutMigrationMarkerName[] = "layout_migrated_v9.txt";
inline constexpr char kLayoutMigrationMarkerText[] = "migrated_v9";
inline constexpr char kDefaultLayoutPointerName[] = "default_layout.txt";

// The one-time migration. When the marker is missing: removes "imgui.ini" and
// "default_layout.txt" (failures ignored), writes the marker (no line end)
// and returns true (the factory layout is wanted). False when the marker exists.
bool MigrateInterfaceLayoutOnce(const std::filesystem::path& profile_folder);

// The user's default layout. When "imgui.ini" is missing, empty or its size
// cannot be read, and "default_layout.txt" names an existing file on its first
// line, that file is copied over "imgui.ini". True when "imgui.ini" is still
// missing or empty afterwards (the factory layout is wanted).
bool ApplyDefaultLayoutFile(const std::filesystem::path& profile_folder);

// Both steps in order; true when either asks for the factory layout.
bool PrepareInterfaceLayoutFiles(const std::filesystem::path& profile_folder);

// The factory-layout request: set by the start-up (and the layout reset), taken
// (read and cleared) by the dock space at its next build. Main thread.
void RequestFactoryLayout();
bool TakeFactoryLayoutRequest();
