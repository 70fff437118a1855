#pragma once
// The Export and Exports windows in the running player: their form and open
// flags, the callbacks that queue, save presets and browse, and their layouts
// for the automation status ("export_ui").
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>

#include "model/item_rect.h"

struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;
struct MediaSwitchState;

// The File menu's "Export Frames / Movie...".
void OpenExportWindow();
bool ExportWindowOpen();
// Opens the Exports window and gives it the focus (a recipe run queued).
void ShowExportQueueWindow();
// A playlist row's "Export This Clip...": that clip, whatever is on screen.
void OpenExportWindowForClip(const std::string& media_path);
// The row menu's "Export Whole Playlist...": every row, one job each.
void OpenExportWindowForPlaylist();

// The File menu's "Export Frames / Movie..." item, where the menu bar drew
// it this frame (left as it was when the menu is closed).
void RecordExportMenuItem(const std::map<std::string, ItemRect>& drawn);

// Once per interface frame: the Exports window, then the Export window when
// open, told the size, frames, range and numbering of the clip on screen.
void DrawExportDialog(const MainLoopState& loop_state, const ClipFacts& facts, const DisplayedFramesState& shown,
                      const MediaSwitchState& media);

// "export_ui": the menu item's rectangle (null unless drawn in the last two
// frames), whether the Export window is open, the Exports window's dump
// ({"open": false} when closed) and, while the Export window is open, every
// key of its dump (ExportDialogJson). A window not drawn for more than two
// frames (minimised, say) reads as closed.
nlohmann::json ExportQueueJson();
