#include "playlist/playlist_manager_clip_list_hooks.h"

#include <mutex>
#include <utility>

#include "media/decode/clip_list_hooks.h"
#include "playback/clip_file_list.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_frame_numbering.h"

namespace {

constexpr int32_t kFallbackStartNumber = 1001;

bool InRange(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

}  // namespace

void InstallPlaylistClipListHooks(PlaylistManager& playlist, PlaylistClipListSources sources) {
    ClipListHooks hooks;
    hooks.row_paths = [&playlist] { return CopyRowPaths(playlist); };
    hooks.row_count = [&playlist] { return static_cast<int32_t>(playlist.size()); };
    hooks.row_path = [&playlist](int32_t row) {
        std::lock_guard lock(playlist.RowMutex);
        return InRange(playlist, row) ? playlist.at(static_cast<uint64_t>(row)).path : std::string();
    };
    hooks.row_start_frame = [&playlist](int32_t row) {
        std::lock_guard lock(playlist.RowMutex);
        return InRange(playlist, row) ? playlist.at(static_cast<uint64_t>(row)).start_frame : -1;
    };
    hooks.row_first_frame_number = [&playlist, start = sources.default_start_number](
                                       int32_t row) -> std::optional<int32_t> {
        RowFrameNumbering numbering;
        {
            std::lock_guard lock(playlist.RowMutex);
            if (!InRange(playlist, row)) return std::nullopt;
            const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
            numbering.start_frame = item.start_frame;
            numbering.single_picture = item.single_frame;
            numbering.first_number_text = item.frame_number_text;
        }
        numbering.default_start = start ? start() : kFallbackStartNumber;
        return RowFrameNumbering::FirstFrameNumber(numbering);
    };
    hooks.current_row = [] { return CurrentRowIndex(); };
    hooks.first_frame_file = [](int track) { return TrackClipFiles(track).FirstPath(); };
    hooks.interface_frame = std::move(sources.interface_frame);
    SetClipListHooks(std::move(hooks));
}
