// Row members that worker threads set or copy: the extraction thread's
// waveform, the proxy upload's address and a render's snapshot.
#include <mutex>

#include "colour/render_snapshot.h"
#include "playlist/playlist_manager.h"

PlaylistItem PlaylistManager::ItemColorStateAt(uint64_t index) const {
    std::lock_guard lock(RowMutex);
    return index < rows_.size() ? SnapshotItemForRender(rows_[index]) : PlaylistItem();
}

bool PlaylistManager::SetRowAudioWaveform(uint64_t index, std::vector<float> waveform) {
    {
        std::lock_guard lock(RowMutex);
        if (index >= rows_.size()) return false;
        rows_[index].waveform = std::move(waveform);
        rows_[index].waveform_ready = true;
        NoteCacheFileChange(rows_[index]);
    }
    AutoSave();
    return true;
}

bool PlaylistManager::SetRowProxyUpload(uint64_t index, const std::string& source_path, const std::string& url) {
    {
        std::lock_guard lock(RowMutex);
        // The hinted row, unless rows moved meanwhile; then the first row of
        // that exact path.
        if (index >= rows_.size() || rows_[index].path != source_path) {
            index = 0;
            while (index < rows_.size() && rows_[index].path != source_path) ++index;
            if (index == rows_.size()) return false;
        }
        PlaylistItem& row = rows_[index];
        row.upload_in_progress = true;
        row.upload_ready = true;
        row.upload_url = url;
    }
    AutoSave();
    return true;
}
