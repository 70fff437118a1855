#pragma once
// The window layout as text (the interface library's ini text with the
// player's views section), the layout waiting to be applied at the next
// frame, and the files that hold layouts: written whole through a temporary
// file, read only when they are regular files of a bounded size.
#include <filesystem>
#include <string>
#include <vector>

// Older window names of saved layouts renamed to today's; idempotent.
std::string MigrateLayoutWindowNames(std::string text);

// The layout waiting for the start of the next frame; empty for none.
std::string& PendingLayoutText();

// The interface's layout now, its settings loaded first when they were not.
// Needs an interface context.
std::string CurrentLayoutIniText();

// Writes `text` to "<path>.tmp", flushes it and renames it over `path`; on
// failure the old file stays and `error` says why.
bool WriteLayoutFile(const std::filesystem::path& path, const std::string& text, std::string& error);

// The whole text of a layout file: only a regular file of at most
// kMostCopiedLayoutBytes, opened so that a pipe or device cannot hang the
// caller. False when the file cannot be read that way.
bool ReadLayoutFile(const std::filesystem::path& path, std::string& text);

// `path` with ".ini" appended unless it is empty or already ends so (case ignored).
std::string EnsureIniExtension(const std::string& path);

// Whether `path` lies directly in `folder` (slashes of both kinds, case ignored).
bool IsPathInFolder(const std::string& path, const std::string& folder);

// The names of the layout files directly in `folder` (at least 5 characters,
// ending in ".ini", case ignored), in byte order; empty when it cannot be read.
std::vector<std::string> SavedLayoutNames(const std::filesystem::path& folder);

// The layout folder of a profile: "<profile>/layouts".
std::filesystem::path SavedLayoutsFolder(const std::filesystem::path& profile_folder);

// The end of "Save Current Layout...": writes `text` to the first chosen path
// (".ini" added). The notice to show, empty for none.
std::string FinishSaveLayout(const std::vector<std::string>& paths, const std::string& text,
                             const std::string& layouts_folder);
// The end of "Load Layout from File...": the first chosen file becomes the
// pending layout. The notice to show, empty for none.
std::string FinishLoadLayout(const std::vector<std::string>& paths);

// "Set as Default": the layout file becomes "imgui.ini" and its path is kept
// in "default_layout.txt" of the profile folder, then it is made the pending
// layout. A failed copy still keeps the choice (the file then serves at a
// start with no layout).
void SetLayoutAsDefault(const std::filesystem::path& profile_folder, const std::filesystem::path& file);

// The interface's own saving: while its settings changed and the interface
// asks for a save, they are written to `path` through a temporary file.
// Once per frame after the frame was ended.
void SaveInterfaceLayoutIfWanted(const std::filesystem::path& path);
// At start, right after the settings handlers are registered: loads `path`
// when it can be read (the interface library does not read files itself).
void LoadInterfaceLayoutAtStart(const std::filesystem::path& path);
