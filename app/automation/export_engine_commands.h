#pragma once
// The automation commands of the export engine: "export" starts one export,
// or one per playlist row, on the export thread; "export-status" reports the
// queue and the export running or last run; "export-cancel" stops it;
// "export-presets" lists the presets; "export-recipe" lists the saved recipes
// or queues one's tasks, which the queue runs one after another. The end of an export is announced by
// the event "export-done".
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/commands/command_entry.h"

class PlaylistManager;

// The answer of "export", given the playlist and the row on screen. The
// request is read as the export dialog's job file reads its members (the
// grade, burn-ins, watermark and the rest, which the job file declares); the
// preset and the whole-playlist switch are the entry's checked members.
std::string HandleExportEngineCommand(const nlohmann::json& request, const CommandArgs& args,
                                      const PlaylistManager* playlist, int32_t current_row);
// The answer of "export-recipe" to its checked members: "list" the saved
// recipes, or "run" one on rows of the playlist, which queues its tasks.
std::string HandleExportRecipeIpc(const CommandArgs& args, const PlaylistManager* playlist, int32_t current_row);
std::string ExportStatusAnswer();
std::string ExportPresetsAnswer();

std::vector<CommandEntry> ExportEngineCommands();
