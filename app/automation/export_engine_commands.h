#pragma once
// The automation commands of the export engine: "export" starts one export,
// or one per playlist row, on the export thread; "export-status" reports the
// queue and the export running or last run; "export-cancel" stops it;
// "export-presets" lists the presets; "export-recipe" lists the saved recipes
// or queues one's tasks, which the queue runs one after another. The end of an export is announced by
// the event "export-done".
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/automation/dispatch/command_entry.h"

class PlaylistManager;

// The answer of "export", given the playlist and the row on screen.
std::string HandleExportEngineCommand(const nlohmann::json& request, const PlaylistManager* playlist,
                                      int32_t current_row);
// The answer of "export-recipe": "list" the saved recipes, or "run" one on
// rows of the playlist, which queues its tasks.
std::string HandleExportRecipeIpc(const nlohmann::json& request, const PlaylistManager* playlist, int32_t current_row);
std::string ExportStatusAnswer();
std::string ExportPresetsAnswer();

std::vector<CommandEntry> ExportEngineCommands();
