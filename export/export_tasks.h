#pragma once
// Turns a recipe run into export tasks: one complete, checked job per clip
// and recipe output, queued all together or not at all. Main thread only:
// the playlist rows are read as the main loop leaves them.
#include <cstdint>
#include <string>
#include <vector>

#include "export/export_recipes.h"

class PlaylistManager;

// Queues the recipe over the rows (a clip recipe: the clip on screen). The
// count is the number of tasks added; false with one message otherwise.
bool QueueRecipeRun(const ExportRecipe& recipe, const std::vector<int32_t>& rows, ExportIdentity identity,
                    const PlaylistManager* playlist, int32_t current_row, int32_t& count, std::string& error);
