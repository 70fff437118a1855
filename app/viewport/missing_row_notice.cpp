#include "app/viewport/missing_row_notice.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "media/readers/file_kind.h"
#include "playback/playlist_rows/playlist_access.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "viewer/viewer_notice.h"

namespace {

bool MediaNoticeUpIs(const std::string& text) {
    for (const ViewerNoticeNow& notice : CurrentViewerNotices())
        if (notice.subject == NoticeSubject::kMedia && notice.text == text) return true;
    return false;
}

// The row on screen's path when its probe found no file; the caller holds
// the row lock.
std::string MissingPathOfCurrentRow(PlaylistManager& playlist) {
    const int32_t row = CurrentRowIndex();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    return item.media_missing ? item.path : std::string();
}

}  // namespace

std::string CurrentRowMissingPath() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    return MissingPathOfCurrentRow(playlist);
}

void KeepMissingRowNotice() {
    static std::string raised_for;  // the missing path whose notice this raised
    DOVRANE_MAIN_THREAD_STATIC(raised_for);
    PlaylistManager& playlist = Playlist();
    // Every frame looks, so a frame never waits on a worker that holds the
    // rows: it looks again on the next.
    std::unique_lock<std::recursive_mutex> lock(playlist.RowMutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    const std::string missing = MissingPathOfCurrentRow(playlist);
    lock.unlock();
    if (missing == raised_for) return;
    if (!raised_for.empty() && MediaNoticeUpIs(MissingFileText(raised_for)))
        DismissViewerNoticeAbout(NoticeSubject::kMedia);
    if (!missing.empty()) ShowMediaNotice(MissingFileText(missing));
    raised_for = missing;
}
