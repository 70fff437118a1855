#pragma once
// Completes an export job from the player's playlist: the clip on screen when
// the job names no source, the grade of the source's row for the colour modes
// that take one, and one job per row for a whole-playlist export. Main thread
// only: the rows are read as the main loop leaves them.
#include <cstdint>
#include <string>
#include <vector>

#include "export/export_job.h"

class PlaylistManager;

// False with "no clip on screen and no source given" when the job names no
// source and no row is on screen.
bool ResolveExportJobSource(ExportJob& job, const PlaylistManager* playlist, int32_t current_row, std::string& error);

// What a job without a playlist takes from its source alone, as a job whose
// source no row holds does: its frames are burnt in by the numbers the player
// shows (a sequence's file numbers, a movie from the default start), by the
// local user's name and by the names of its colour spaces. Its written files
// keep the job's own start number.
void TakeSourceBurnInFacts(ExportJob& job);

// One job per row whose media is on this machine, from the template job.
bool ExpandExportJobOverPlaylist(const ExportJob& job, const PlaylistManager* playlist, std::vector<ExportJob>& jobs,
                                 std::string& error);
