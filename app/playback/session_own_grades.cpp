#include "app/playback/session_own_grades.h"

#include "app/thumbnails/regrade_schedule.h"
#include "app/thumbnails/thumbnail_regrade_pass.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "session/saved_row_grades.h"

namespace {

SavedRowGrades& KeptOwnGrades() {
    static SavedRowGrades kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

}  // namespace

void KeepOwnGradeBeforePilotLook(const std::string& path, int32_t row, const GradingParams& own) {
    KeepSavedRowGrade(KeptOwnGrades(), path, row, own);
}

std::size_t RestoreLocalGradesAfterSession() {
    if (KeptOwnGrades().empty()) return 0;
    PlaylistManager& playlist = Playlist();
    const std::vector<int32_t> rows = RestoreSavedRowGrades(std::move(KeptOwnGrades()), playlist);
    for (const int32_t row : rows) AddPendingRegradeRow(ShownRegradeLoop().schedule, row);
    if (!rows.empty()) playlist.AutoSave();
    return rows.size();
}

void DropKeptOwnGrades() { KeptOwnGrades().clear(); }
