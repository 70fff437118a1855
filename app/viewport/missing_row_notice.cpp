#include "app/viewport/missing_row_notice.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "media/readers/file_kind.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "viewer/viewer_notice.h"

namespace {

bool MediaNoticeUpIs(const std::string& text) {
    for (const ViewerNoticeNow& notice : CurrentViewerNotices())
        if (notice.subject == NoticeSubject::kMedia && notice.text == text) return true;
    return false;
}

}  // namespace

std::string CurrentRowMissingPath() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const int32_t row = CurrentRowIndex();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    return item.media_missing ? item.path : std::string();
}

void KeepMissingRowNotice() {
    static std::string raised_for;  // the missing path whose notice this raised
    const std::string missing = CurrentRowMissingPath();
    if (missing == raised_for) return;
    if (!raised_for.empty() && MediaNoticeUpIs(MissingFileText(raised_for)))
        DismissViewerNoticeAbout(NoticeSubject::kMedia);
    if (!missing.empty()) ShowMediaNotice(MissingFileText(missing));
    raised_for = missing;
}
