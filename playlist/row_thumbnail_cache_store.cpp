// The playlist manager's side of the row thumbnail cache: writing changed rows'
// files, pruning files of rows that are gone, reading files back into rows,
// and storing timeline textures so that a row never keeps one of other media.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>

#include "colour/ocio_twins.h"
#include "foundation/debug_log.h"
#include "media/cache/texture_guard.h"
#include "model/thumbnail_acceptance.h"
#include "platform/files.h"
#include "platform/made_file_modes.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_row_edits.h"
#include "playlist/pregeneration_keys.h"
#include "playlist/row_thumbnail_cache.h"
#include "playlist/thumbnail_grade.h"

namespace fs = std::filesystem;

namespace {

bool HoldsAnyTimelineFrame(const PlaylistItem& row) {
    for (const auto& [layer, frames] : row.timeline_textures) {
        if (!frames.empty()) return true;
    }
    return false;
}

uint64_t PictureBytes(const TimelinePictures& pictures) {
    uint64_t bytes = 0;
    for (const auto& [layer, frames] : pictures)
        for (const auto& [frame, pixels] : frames) bytes += pixels.size() * sizeof(float);
    return bytes;
}

// Writes the file in place (a torn file is refused by the reader and written
// again at the next save); true when every byte reached the file. The folder
// sits beside a playlist that may be shared, so the write never follows a
// link someone placed under the file's name.
bool WriteRowFile(const ThumbnailCacheWrites::File& file, FileAccess access) {
    std::ostringstream out(std::ios::binary);
    WriteRowThumbnailCacheFile(out, file.media_path, file.waveform, file.pictures, file.sizes);
    if (!out.good()) return false;
    std::string error;
    if (!WriteFileInPlaceNoFollow(file.path, out.view(), error)) return false;
    return access == FileAccess::OwnerOnly || GiveUserMode(file.path, error);
}

// Reads a row file; false for a missing, empty, oversized or refused file.
bool ReadRowFile(const fs::path& path, RowThumbnailCacheRecord& record) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in.is_open()) return false;
    const std::streamoff end = in.tellg();
    if (end < 1 || static_cast<uint64_t>(end) > kRowThumbnailCacheMaxFileBytes) return false;
    in.seekg(0);
    return in.good() && ReadRowThumbnailCacheFile(in, static_cast<uint64_t>(end), record);
}

// Deletes the row files whose index is not below `row_count`; other names stay.
// A listing error stops the pruning quietly: the next save tries again.
void PruneRowFilesFrom(const fs::path& folder, uint64_t row_count) {
    std::vector<fs::path> surplus;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const int64_t index = IsRowThumbnailCacheFileName(entry->path().filename().string());
        if (index >= 0 && static_cast<uint64_t>(index) >= row_count) surplus.push_back(entry->path());
    }
    for (const fs::path& path : surplus) fs::remove(path, error);
}

// Keeps the picture in the row unless the rows together would pass their
// budget for kept pictures; replacing a kept picture counts only the difference.
void KeepPicture(PlaylistItem& row, int64_t all_rows_bytes, int32_t layer,
                 const RowThumbnailCacheThumbnail& thumbnail) {
    std::vector<float>& kept = row.kept_thumb_pixels[layer][thumbnail.frame];
    const int64_t old_bytes = static_cast<int64_t>(kept.size() * sizeof(float));
    const int64_t new_bytes = static_cast<int64_t>(thumbnail.pixels.size() * sizeof(float));
    if (all_rows_bytes - old_bytes + new_bytes > kKeptThumbnailBytesLimit) {
        if (kept.empty()) {
            auto& frames = row.kept_thumb_pixels[layer];
            frames.erase(thumbnail.frame);
            if (frames.empty()) row.kept_thumb_pixels.erase(layer);
        }
        return;
    }
    kept = thumbnail.pixels;
    row.kept_thumb_bytes += new_bytes - old_bytes;
    row.kept_thumb_sizes[layer][thumbnail.frame] = {thumbnail.width, thumbnail.height};
    NoteCacheFileChange(row);
}

// A changed row as the rows' lock first saw it: its file's pictures are
// sized from it without the lock.
struct ShapedRowFile {
    uint64_t index = 0;
    uint64_t change = 0;
    std::map<int32_t, std::map<int32_t, size_t>> value_counts;
};

std::map<int32_t, std::map<int32_t, size_t>> PictureValueCounts(const TimelinePictures& pictures) {
    std::map<int32_t, std::map<int32_t, size_t>> counts;
    for (const auto& [layer, frames] : pictures)
        for (const auto& [frame, pixels] : frames) counts[layer][frame] = pixels.size();
    return counts;
}

TimelinePictures SizedPictures(const std::map<int32_t, std::map<int32_t, size_t>>& value_counts) {
    TimelinePictures pictures;
    for (const auto& [layer, frames] : value_counts)
        for (const auto& [frame, count] : frames) pictures[layer][frame].resize(count);
    return pictures;
}

// The row as its file holds it; the pictures land in memory already made
// (a row of the same change number has pictures of the same sizes).
void CopyRowIntoFile(const PlaylistItem& row, ThumbnailCacheWrites::File& file) {
    file.media_path = row.path;
    file.waveform = row.waveform;
    file.sizes = row.kept_thumb_sizes;
    for (const auto& [layer, frames] : row.kept_thumb_pixels)
        for (const auto& [frame, pixels] : frames) file.pictures[layer][frame] = pixels;
}

}  // namespace

ThumbnailCacheWrites PlaylistManager::TakeThumbnailCacheWrites(const std::string& anchor, uint64_t byte_budget,
                                                               FileAccess access) const {
    ThumbnailCacheWrites writes;
    const fs::path folder(ThumbnailCacheFolderOf(anchor));
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return writes;  // the playlist itself is saved; its cache is only a help
    // A folder another account made is left as it is.
    std::string mode_error;
    if (access == FileAccess::Exported) GiveUserMode(folder.string(), mode_error);
    writes.access = access;
    writes.folder = folder.string();
    // Read from the disk before the rows' lock, so that under it an unchanged
    // row costs one comparison of numbers.
    const std::vector<uint64_t> standing = RowThumbnailCacheMemo().StandingChanges(writes.folder);

    std::vector<ShapedRowFile> shaped;
    {
        std::lock_guard lock(RowMutex);
        writes.row_count = rows_.size();
        uint64_t copied_bytes = 0;
        for (uint64_t i = 0; i < rows_.size(); ++i) {
            const PlaylistItem& row = rows_[i];
            if (row.waveform.empty() && !HoldsAnyTimelineFrame(row)) {
                writes.removed.push_back((folder / RowThumbnailCacheFileName(i)).string());
                continue;
            }
            if (i < standing.size() && standing[i] == row.cache_file_change) {
                ++writes.unchanged;
                continue;
            }
            if (copied_bytes >= byte_budget) {
                writes.more = true;
                continue;
            }
            copied_bytes += PictureBytes(row.kept_thumb_pixels) + row.waveform.size() * sizeof(float);
            shaped.push_back({i, row.cache_file_change, PictureValueCounts(row.kept_thumb_pixels)});
        }
    }
    // Megabytes a row: their memory is made here, and only copied into under the lock.
    for (const ShapedRowFile& row : shaped) {
        ThumbnailCacheWrites::File& file = writes.files.emplace_back();
        file.path = (folder / RowThumbnailCacheFileName(row.index)).string();
        file.change = row.change;
        file.pictures = SizedPictures(row.value_counts);
    }
    if (thumbnail_files_sized_hook) thumbnail_files_sized_hook();
    std::lock_guard lock(RowMutex);
    for (uint64_t i = 0; i < shaped.size(); ++i) {
        ThumbnailCacheWrites::File& file = writes.files[i];
        // Changed since it was shaped: the next turn takes it as it stands then.
        if (shaped[i].index >= rows_.size() || rows_[shaped[i].index].cache_file_change != file.change) {
            file.path.clear();
            writes.more = true;
            continue;
        }
        CopyRowIntoFile(rows_[shaped[i].index], file);
    }
    std::erase_if(writes.files, [](const ThumbnailCacheWrites::File& file) { return file.path.empty(); });
    return writes;
}

int64_t WriteThumbnailCacheFiles(const ThumbnailCacheWrites& writes) {
    if (writes.folder.empty()) return 0;
    const auto started = std::chrono::steady_clock::now();
    ThumbnailCacheMemo& memo = RowThumbnailCacheMemo();
    std::error_code error;
    for (const std::string& file : writes.removed) {
        fs::remove(file, error);
        memo.Set(file, 0, false);
    }
    int64_t written = 0;
    for (const ThumbnailCacheWrites::File& file : writes.files) {
        const bool good = WriteRowFile(file, writes.access);
        memo.Set(file.path, file.change, good);
        if (good) ++written;
    }
    if (written > 0) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        WriteInfoLog("[ThumbCache] " + std::to_string(written) + " row file(s) written, " +
                     std::to_string(writes.unchanged) + " unchanged, in " + std::to_string(elapsed.count()) + " ms");
    }
    PruneRowFilesFrom(writes.folder, writes.row_count);
    return written;
}

void PlaylistManager::SaveThumbnailCache(const std::string& anchor, FileAccess access) {
    WriteThumbnailCacheFiles(TakeThumbnailCacheWrites(anchor, UINT64_MAX, access));
}

void PlaylistManager::SaveThumbnailCacheLocked(const std::string& anchor) {
    std::lock_guard lock(RowMutex);
    SaveThumbnailCache(anchor);
}

std::vector<std::optional<RowThumbnailCacheRecord>> ReadThumbnailCacheRecords(
    const std::string& anchor, const std::vector<std::string>& row_paths) {
    std::vector<std::optional<RowThumbnailCacheRecord>> records(row_paths.size());
    const fs::path folder(ThumbnailCacheFolderOf(anchor));
    std::error_code error;
    if (!fs::is_directory(folder, error)) return records;
    for (uint64_t i = 0; i < row_paths.size(); ++i) {
        RowThumbnailCacheRecord record;
        if (!ReadRowFile(folder / RowThumbnailCacheFileName(i), record)) continue;
        // Another media, or rows moved since the file was written: leave the
        // file for the next save to replace.
        if (SameThumbnailPath(record.key, row_paths[i])) records[i] = std::move(record);
    }
    return records;
}

void PlaylistManager::ApplyThumbnailCacheRecords(const std::string& anchor,
                                                 std::vector<std::optional<RowThumbnailCacheRecord>> records) {
    std::vector<uint64_t> read_prints(records.size());
    for (uint64_t i = 0; i < records.size(); ++i)
        if (records[i]) read_prints[i] = RowThumbnailCacheRecordFingerprint(*records[i]);
    std::lock_guard lock(RowMutex);
    const fs::path folder(ThumbnailCacheFolderOf(anchor));
    for (uint64_t i = 0; i < records.size() && i < rows_.size(); ++i) {
        if (!records[i] || !SameThumbnailPath(records[i]->key, rows_[i].path)) continue;  // rows changed meanwhile
        RowThumbnailCacheRecord& record = *records[i];
        if (!record.waveform.empty()) {
            rows_[i].waveform = std::move(record.waveform);
            rows_[i].waveform_ready = true;
            NoteCacheFileChange(rows_[i]);
        }
        for (const RowThumbnailCacheLayer& layer : record.layers) {
            for (const RowThumbnailCacheThumbnail& thumbnail : layer.thumbnails) {
                AddCachedThumbnail(i, layer.layer_id, thumbnail);
            }
            // A layer the cache gave pictures needs no strip decoded again:
            // its key counts as made, as a finished strip's does.
            if (!rows_[i].timeline_textures[layer.layer_id].empty())
                ClaimPreGenerationKey(RowStripKey(document.load(), rows_[i].path, layer.layer_id));
        }
        // What was read counts as written while the row holds just what the
        // file does (the file may hold pictures the row refused, or the row
        // more than the file): an unchanged row is not written again.
        const PlaylistItem& row = rows_[i];
        const bool as_read = RowThumbnailCacheFingerprint(row.path, row.waveform, row.kept_thumb_pixels,
                                                          row.kept_thumb_sizes) == read_prints[i];
        RowThumbnailCacheMemo().Set((folder / RowThumbnailCacheFileName(i)).string(), row.cache_file_change, as_read);
    }
}

void PlaylistManager::LoadThumbnailCache(const std::string& anchor) {
    // The files are read without the row lock (they may be large); the rows
    // are matched again when the records are applied.
    std::vector<std::string> paths;
    {
        std::lock_guard lock(RowMutex);
        for (const PlaylistItem& row : rows_) paths.push_back(row.path);
    }
    ApplyThumbnailCacheRecords(anchor, ReadThumbnailCacheRecords(anchor, paths));
}

void PlaylistManager::ReloadThumbCache(const std::string& anchor) {
    {
        std::lock_guard lock(RowMutex);
        for (PlaylistItem& row : rows_) ResolveThumbnailInputSpace(row);
    }
    LoadThumbnailCache(anchor);
}

uint64_t PlaylistManager::ThumbnailBytesHeld() const {
    std::lock_guard lock(RowMutex);
    // Every row keeps its card's picture, made whether or not a window shows
    // the row: at a thousand rows that is a few hundred megabytes, which the
    // strips must leave room for, or the budget only bounds half of it.
    const uint64_t pictures =
        std::accumulate(rows_.begin(), rows_.end(), uint64_t{0}, [](uint64_t sum, const PlaylistItem& row) {
            return sum + static_cast<uint64_t>(std::max<int64_t>(row.kept_thumb_bytes, 0)) +
                   row.thumb_pixels.size() * sizeof(float);
        });
    return pictures + static_cast<uint64_t>(std::max<int64_t>(AdoptedTextureBytes(), 0));
}

void PlaylistManager::AddCachedThumbnail(uint64_t index, int32_t layer, const RowThumbnailCacheThumbnail& thumbnail) {
    std::lock_guard lock(RowMutex);
    if (index >= rows_.size() || !thumbnail.whole_words ||
        JudgeKeptPixels(thumbnail.pixels.size(), thumbnail.width, thumbnail.height) != KeptPixelsVerdict::kKeep) {
        return;
    }
    KeepPicture(rows_[index], static_cast<int64_t>(ThumbnailBytesHeld()), layer, thumbnail);

    TextureGuard& guard = TextureGuard::Instance();
    std::function<uint32_t(int32_t, int32_t, const std::vector<uint8_t>&)> create_texture;
    {
        std::lock_guard guard_lock(guard.mutex);
        create_texture = guard.create_texture;
    }
    if (!create_texture) return;  // no texture can be made: nothing to grade for

    // The same colour road a freshly made strip picture takes, so a cached
    // strip looks as the one it stands for.
    const PlaylistItem& row = rows_[index];
    int32_t width = thumbnail.width;
    int32_t height = thumbnail.height;
    std::vector<uint8_t> graded;
    if (!GradeThumbnailPixels(thumbnail.pixels, width, height, ThumbnailColourStateOfItem(row), row, RowOcioTwin(row),
                              graded))
        return;
    const uint32_t texture = create_texture(width, height, graded);
    if (texture == 0) return;

    uint32_t& slot = rows_[index].timeline_textures[layer][thumbnail.frame];
    const uint32_t previous = slot;
    slot = texture;
    guard.Adopt(texture, static_cast<int64_t>(graded.size()));
    if (previous != 0 && previous != texture) ReleaseTextureIfUnused(previous, "PlaylistManager cache load");
}

bool PlaylistManager::AddTimelineThumbnail(uint64_t index, const std::string& path, int32_t layer, int32_t frame,
                                           uint32_t texture, int64_t texture_bytes) {
    std::lock_guard lock(RowMutex);
    if (index >= rows_.size() || !SameThumbnailPath(rows_[index].path, path)) return false;
    uint32_t& slot = rows_[index].timeline_textures[layer][frame];
    const uint32_t previous = slot;
    slot = texture;
    AdoptTexture(texture, texture_bytes);
    if (previous != 0 && previous != texture) {
        ReleaseTextureIfUnused(previous, "PlaylistManager::AddTimelineThumbnail");
    }
    return true;
}

void PlaylistManager::ReleaseTextureIfUnused(uint32_t texture, const std::string& label) {
    std::lock_guard lock(RowMutex);
    if (texture == 0) return;
    TimelineTextureTables tables;
    tables.reserve(rows_.size());
    for (const PlaylistItem& row : rows_) tables.push_back(std::cref(row.timeline_textures));
    if (AnyRowUsesTexture(tables, texture)) return;
    ReleaseGuardedTexture(texture, label);
}
