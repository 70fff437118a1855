#pragma once
// The player's one playlist: its rows in order and what belongs to the open
// playlist as a whole, all under one recursive mutex that every thread takes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "model/playlist_item.h"

// One path-mapping rule of a tracker site: a prefix and what replaces it on
// each system. Applied when a playlist file is read.
struct PathRule {
    std::string from;
    std::string to_windows;
    std::string to_linux;
    std::string to_macos;
};

// The input colour space chosen for a row.
struct RowInputSpaceChoice {
    std::string name;
    int32_t config = -1;     // the configuration stamp the name belongs to
    uint8_t provenance = 0;  // where the choice came from; 0 for none
};

class PlaylistManager {
public:
    PlaylistManager();
    PlaylistManager(const PlaylistManager&) = delete;
    PlaylistManager& operator=(const PlaylistManager&) = delete;

    // Out of range gives this thread's spare default row, made fresh on every
    // such call. The reference stays valid only while no row is added, moved
    // or removed: a thread other than the main one holds RowMutex while it
    // uses it, or takes CopyItemAt instead.
    PlaylistItem& at(uint64_t index);
    // Out of range gives one shared default row that never changes.
    const PlaylistItem& at(uint64_t index) const;
    // A copy of the row; a default row out of range.
    PlaylistItem CopyItemAt(uint64_t index) const;
    uint64_t size() const;
    bool empty() const;
    bool IsColorSpaceUserSet(uint64_t index) const;

    // True when a movie row's path, its backslashes turned into slashes,
    // equals `path` byte for byte. Picture and sequence rows never match.
    bool ContainsMoviePath(const std::string& path) const;

    // Marks the row's colour space as chosen by the user; `clear` also
    // forgets the row's input-space choice. Nothing out of range.
    void MarkColorSpaceUserSet(uint64_t index, bool clear);
    void SetRowInputSpace(uint64_t index, const RowInputSpaceChoice& choice);

    // Places a copy of a ready-made row at the end.
    void AppendRowAsIs(const PlaylistItem& row);

    // Guards the rows and every plain member below.
    mutable std::recursive_mutex RowMutex;

    uint8_t restore_pending = 1;
    uint8_t shutting_down = 0;
    int32_t kept_notes_generation = 0;
    std::string autosave_path;  // the profile folder + "/autosave.qjl"; empty when it has none
    std::atomic<uint8_t> autosave_thread_on{0};
    std::atomic<int64_t> change_count{0};
    std::mutex autosave_write_mutex;
    int64_t last_written_count = 0;  // these three only under autosave_write_mutex
    int64_t last_seen_count = 0;
    int64_t first_seen_time = 0;
    std::function<std::vector<PathRule>()> path_rules_provider;
    std::set<std::string> MissingMediaPaths;
    int32_t relink_prompt_count = 0;
    // Moves whenever the set or order of rows changes; read without the lock.
    std::atomic<int64_t> generation{0};
    uint8_t paths_relative = 0;
    // Bits 0-2 guide mask, bit 3 safe areas, bit 4 centre cross, bits 8-14
    // opacity in percent; 0x3C00 is no guide at 60 %.
    uint32_t framing_guides_word = 0x3C00;

private:
    std::vector<PlaylistItem> rows_;
};

// The process's one playlist, made on first use and kept until exit.
PlaylistManager& Playlist();

// The first row whose path equals `path`, both with backslashes turned into
// slashes, byte for byte; -1 for an empty path or no match.
int32_t PlaylistRowOfPath(const PlaylistManager& playlist, const std::string& path);
int32_t PlaylistRowOfPath(const std::string& path);

// The next (step > 0) or previous (step < 0) row with a path, counted from
// CurrentRowIndex; `wrap` lets the search pass the ends. -1 when none.
int32_t NeighbourPlaylistIndex(const PlaylistManager& playlist, int32_t step, bool wrap);
int32_t NeighbourPlaylistIndex(int32_t step, bool wrap);
