#pragma once
// The "Exported" window that ends a notes file export (PDF, CSV or HTML):
// the file's path, the pictures that could not be drawn, and "Open", "Show
// in Folder" and "Copy Path"; or "Export failed" with the reason. Main thread.
#include <string>
#include <vector>

#include "model/item_rect.h"

struct NotesFileExportedView {
    bool open = false;
    bool open_request = false;  // the popup opens in the next frame drawn
    std::string path;
    std::string error;  // empty on success
    std::vector<std::string> missing;
};

struct NotesFileExportedDrawn {
    bool shown = false;
    bool open_file = false;
    bool show_folder = false;
    bool copy_path = false;
    bool closed = false;
    ItemRect open_rect, folder_rect, copy_rect, close_rect;
};

// A new result replaces the one shown and opens the window.
void ShowNotesFileExported(NotesFileExportedView& view, const std::string& path, const std::string& error,
                           const std::vector<std::string>& missing);

NotesFileExportedDrawn DrawNotesFileExportedPopup(NotesFileExportedView& view, float scale);

// The window of the running player, drawn and acted on once per frame.
NotesFileExportedView& TheNotesFileExported();
void RunNotesFileExportedWindow(float scale);
// What the last frame drew of it, for the notes report.
NotesFileExportedDrawn& LastNotesFileExportedDrawn();

// The window's title with its ImGui id: "Exported", or "Export failed" when
// the export failed.
std::string NotesFileExportedTitle(const NotesFileExportedView& view);

// The names listed under "… picture(s) missing:": the first 8, then "and N more".
std::vector<std::string> MissingPictureLines(const std::vector<std::string>& missing);
