#pragma once
// Keeps the rows' timeline thumbnails and waveforms in step with their cache
// files beside a playlist (or beside "session_config.json" for the last
// session): what this process last wrote or read. The cache operations
// themselves are members of PlaylistManager.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "playlist/row_thumbnail_cache_file.h"

// What this process last wrote to or read from each cache file, by path, so
// that unchanged rows are not written again: the change number
// (`PlaylistItem::cache_file_change`) of the row as the file holds it. Memory
// only; empty after a start. Each entry keeps the file's stamp (its inode,
// size and change time) as it stood then: a file another player wrote since
// is not taken for this one's.
class ThumbnailCacheMemo {
public:
    struct FileStamp {
        uint64_t inode = 0;
        int64_t size = -1;
        int64_t changed_ns = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // written: the path's entry becomes `change` with the file's stamp now; otherwise it is forgotten.
    void Set(const std::string& path, uint64_t change, bool written);
    // By row index, the change number of each row file in `folder` that is
    // still the one this process left; 0 for the others. Reads the files'
    // stamps, so it is asked before the rows' lock is taken.
    std::vector<uint64_t> StandingChanges(const std::string& folder) const;

private:
    struct Entry {
        uint64_t change = 0;
        FileStamp stamp;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

// The process's memo.
ThumbnailCacheMemo& RowThumbnailCacheMemo();

// Files larger than this are not read: a row keeps at most 512 MiB of
// thumbnail pictures (over all rows, in fact) plus its waveform.
inline constexpr uint64_t kRowThumbnailCacheMaxFileBytes = 1ull << 30;

// The most bytes of kept thumbnail pictures over all rows.
inline constexpr int64_t kKeptThumbnailBytesLimit = 536870912;

// One save of the cache as the rows stood: what each changed row's file holds
// (copied from the row; the file is made from it when written), the files to
// remove, and the row count past which files are pruned.
struct ThumbnailCacheWrites {
    struct File {
        std::string path;
        uint64_t change = 0;  // the row's change number as copied
        std::string media_path;
        std::vector<float> waveform;
        TimelinePictures pictures;
        TimelinePictureSizes sizes;
    };
    std::string folder;  // empty: nothing to do (the folder could not be made)
    // Beside a playlist the user saved, others may read the files as they read the playlist.
    FileAccess access = FileAccess::OwnerOnly;
    std::vector<File> files;
    std::vector<std::string> removed;
    uint64_t row_count = 0;
    int64_t unchanged = 0;
    bool more = false;  // changed rows were left past the byte budget
};

// Writes and removes the files, notes them in the memo and prunes the folder.
// Takes no lock: the rows were read when the writes were taken. Answers the
// count of files written.
int64_t WriteThumbnailCacheFiles(const ThumbnailCacheWrites& writes);

// The cache files beside `anchor` for rows with these paths, by row index;
// none for a row whose file is missing, refused or of other media. Reads the
// disk and takes no lock.
std::vector<std::optional<RowThumbnailCacheRecord>> ReadThumbnailCacheRecords(
    const std::string& anchor, const std::vector<std::string>& row_paths);
