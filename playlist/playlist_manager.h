#pragma once
// The player's one playlist: its rows in order and what belongs to the open
// playlist as a whole, all under one recursive mutex that every thread takes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "model/json_value.h"
#include "model/playlist_item.h"
#include "playlist/autosave_hooks.h"
#include "playlist/kept_notes.h"
#include "playlist/row_path_index.h"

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

struct RowThumbnailCacheThumbnail;
struct RowThumbnailCacheRecord;
struct ThumbnailCacheWrites;
struct ClipProbeFacts;
struct MissingMediaEntry;  // relinking
struct RelinkFind;
struct PlaylistDocument;
struct RowNameMatch;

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
    // The row's path or display name alone, without copying its pictures;
    // empty out of range.
    std::string PathAt(uint64_t index) const;
    std::string DisplayNameAt(uint64_t index) const;
    uint64_t size() const;
    bool empty() const;
    // What the thumbnails' budget counts: the pictures every row keeps (its
    // strip's and its card's) and every thumbnail texture made, which software
    // OpenGL keeps in the process's memory beside them; takes RowMutex.
    uint64_t ThumbnailBytesHeld() const;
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

    // For worker threads (bodies in playlist_manager_row_setters.cpp).
    // What a render needs of the row, copied; a default row out of range.
    PlaylistItem ItemColorStateAt(uint64_t index) const;
    // The extraction thread's waveform; false out of range.
    bool SetRowAudioWaveform(uint64_t index, std::vector<float> waveform);
    // Marks the row of `source_path` (the hinted one, else the first with
    // that exact path) as uploaded to `url`; false when no row has the path.
    bool SetRowProxyUpload(uint64_t index, const std::string& source_path, const std::string& url);

    // Adding media rows (bodies in playlist_manager_add_rows.cpp). The file
    // is read and probed before RowMutex is taken, so other threads never
    // wait on the disk for an add; the row is then placed under the lock.
    // `queue_path_request` is false only while a playlist document loads.
    void AddMedia(const std::string& path, bool queue_path_request);
    // Places an unprobed row (frames 0) for the path and answers its index;
    // the caller asks for a clip probe, whose result ApplyClipProbeResult takes.
    int32_t Append(const std::string& path);
    // Fills the hinted row, or else the first unprobed row of that path, with
    // a probe that finished on a probe thread; dropped when no such row is left.
    // A path a document placed fills every unprobed row of it, each keeping
    // its document's choices (document_rows_awaiting_probe).
    void ApplyClipProbeResult(uint64_t row_hint, const std::string& path, const ClipProbeFacts& facts,
                              bool queue_path_request);
    // Registers a placed row with the thumbnail, naming and path-request
    // services, then autosaves; `name_match` is the row's naming search when
    // one was made ahead (else null).
    void FinishAddedRow(uint64_t index, const std::string& path, const std::string& slashed_path,
                        bool queue_path_request, const RowNameMatch* name_match);

    // Row thumbnail cache: the rows' timeline thumbnails and waveforms kept in
    // files beside `anchor` (a playlist file or "session_config.json").
    // Save expects RowMutex held; the Locked and Reload forms take it. Load
    // reads the files without the lock and applies them under it, so it must
    // not be called with the lock held (ReadThumbnailCacheRecords then
    // ApplyThumbnailCacheRecords is the form for a caller that will lock).
    void SaveThumbnailCache(const std::string& anchor, FileAccess access = FileAccess::OwnerOnly);
    void SaveThumbnailCacheLocked(const std::string& anchor);
    // The save's work on the rows alone: what changed rows' files hold,
    // copied, for WriteThumbnailCacheFiles to make and put on disk without the
    // lock. The lock is held twice, briefly: to find the changed rows and
    // their pictures' sizes, then to copy them into memory made in between (a
    // row changed meanwhile is left for another take). Rows stop being taken
    // once their pictures' bytes pass `byte_budget`; the answer's `more` then
    // says rows were left for another take.
    ThumbnailCacheWrites TakeThumbnailCacheWrites(const std::string& anchor, uint64_t byte_budget = UINT64_MAX,
                                                  FileAccess access = FileAccess::OwnerOnly) const;
    // Run by TakeThumbnailCacheWrites between its two holds of the lock, the
    // copies' memory made: where a test stands in for another thread.
    std::function<void()> thumbnail_files_sized_hook;
    void LoadThumbnailCache(const std::string& anchor);
    void ApplyThumbnailCacheRecords(const std::string& anchor,
                                    std::vector<std::optional<RowThumbnailCacheRecord>> records);
    void ReloadThumbCache(const std::string& anchor);
    void AddCachedThumbnail(uint64_t index, int32_t layer, const RowThumbnailCacheThumbnail& thumbnail);
    // Stores a freshly uploaded timeline texture of `texture_bytes`; false
    // (nothing changed) when the row is gone or now shows other media than `path`.
    bool AddTimelineThumbnail(uint64_t index, const std::string& path, int32_t layer, int32_t frame, uint32_t texture,
                              int64_t texture_bytes);
    // Gives `texture` back to the texture guard unless some row still shows it.
    void ReleaseTextureIfUnused(uint32_t texture, const std::string& label);

    // Kept notes of removed rows (bodies in playlist_manager_kept_notes.cpp).
    // A removed row's notes wait under its media key (MediaKeyOf) until a row
    // of the same media is back; every member takes RowMutex.
    KeptNotesSummary KeepNotesOfRow(uint64_t index);
    KeptNotesSummary EraseKeepingNotes(uint64_t index);
    // Frames with drawings, plus 1 when the entry has a note; 0 without one.
    int32_t KeptNotesCount(const std::string& key) const;
    // How many kept entries (clips that are no row) hold a frame with drawings.
    int32_t KeptClipsWithDrawings() const;
    KeptNotesCounts KeptNotesCountForRelink(const std::string& key) const;
    // Moves when kept notes are replaced wholesale (a clear that kept
    // something, a merge from a document); not a count.
    int32_t KeptNotesGeneration() const;
    KeptNotesCopy CopyKeptNotes(const std::string& key) const;
    // The drawings of the entry, made when absent. The reference is for the
    // main thread, which alone removes entries.
    RowDrawings& KeptDrawingsFor(const std::string& key, const std::string& path);
    bool MoveKeptDrawingsToRow(const std::string& key, RowDrawings& row_drawings);
    // The per-tick pass: hands each entry to the first row of its media.
    std::vector<KeptNotesSummary> RestoreKeptNotes();
    KeptNotesSummary DeleteNotesOfMedia(const std::string& key);
    // What a document held in the entry beyond what this version reads goes
    // with the notes to the row, so the next save still writes it.
    void HandUnknownMembersToRow(const std::string& key, PlaylistItem& row);
    // Merges a "clip_annotations" array into the kept notes; rows are untouched.
    void MergeNotesJson(const nlohmann::json& value);
    KeptNotesMap kept_notes;  // under RowMutex
    // Members of kept entries this version does not read, by media key, and
    // of the open document's root: written back with the playlist.
    std::map<std::string, JsonValue> kept_notes_unknown_keys;  // under RowMutex
    JsonValue document_unknown_keys;                           // under RowMutex; null for none

    // Reordering, removing and clearing rows (bodies in
    // playlist_manager_row_edits.cpp). The destructor clears with
    // shutting_down set: notes are kept, no texture is freed.
    ~PlaylistManager();
    // `to` counts in the list without the moved row; past the end appends.
    void Move(uint64_t from, uint64_t to);
    // Removes the row without keeping its notes (EraseKeepingNotes keeps them).
    void erase(uint64_t index);
    // Keeps the notes of every row, then removes all rows.
    void clear();
    void InsertAt(uint64_t position, const PlaylistItem& row);
    // Puts back a kept entry as CopyKeptNotes took it; false when the key has
    // no entry now.
    bool SetKeptNotesEntry(const std::string& key, const KeptNotesCopy& copy);

    // The playlist as a document (bodies in playlist_manager_document.cpp).
    // Loads a ".qjl" file: append false replaces the playlist, true adds the
    // document's rows after the existing ones. The whole document is read
    // and checked before anything changes: false, with the playlist as it
    // was, for a file that cannot be read, is not a playlist or is refused;
    // `why` (when given) then holds the refusal's reason, or stays empty.
    // A file larger than the memory budget lets a load take is refused by
    // its size, before it is read.
    bool LoadFromJson(const std::string& path, bool append, std::string* why = nullptr);
    // Writes the playlist to `path` (row paths relative to the file's folder
    // when the relative-paths flag is set), checks that it reads back as a
    // playlist and makes it the current playlist file. False when it could
    // not be written (the old file then stays) or does not read back; `why`
    // (may be null) then takes the system's reason.
    bool SaveToFile(const std::string& path, std::string* why = nullptr);
    // Hands the playlist on: writes it as a new file at `path` (never over a
    // file already there) without making it the current playlist file, then
    // copies its note images into the folder beside it; `done` hears how many
    // were not found (on the copying thread). -1 when the file was not
    // written (and `done` is not called), else 0.
    int32_t ExportWithImages(const std::string& path, std::function<void(int32_t not_found)> done);
    // Hands the note pictures to be copied into the folder beside `path`; the
    // copying itself runs later on the note-images worker. `done` hears how many
    // were not written.
    int32_t WriteAttachmentsBeside(const std::string& path, std::function<void(int32_t not_found)> done);
    // Every row, the current row, kept notes and framing guides.
    nlohmann::json ToJson() const;
    // Enters the paths of rows a load placed unprobed in the pending-probe
    // map and, once each, at the back of the background probe queue (which a
    // replacing load empties first); their probes keep the document's choices.
    void AwaitProbes(std::vector<std::string> paths, bool replacing);
    // What a replacing load takes from a document beside its rows: its
    // current row when it names one, the relative-paths flag, the framing
    // guides and the root members this version does not read.
    void TakeDocumentSettings(const PlaylistDocument& document);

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

    // Autosave: changes count; the qj-autosave thread (playlist/autosave_thread.h)
    // writes the document. Bodies in playlist_manager_autosave.cpp.
    // Counts one change, or writes at once while no autosave thread runs.
    void AutoSave();
    // One round of the autosave thread; `force` writes whatever is unwritten.
    void AutoSaveTick(bool force);
    AutoSaveHooks autosave_hooks = DefaultAutoSaveHooks();  // set before the thread starts
    bool autosave_failure_reported = false;                 // under autosave_write_mutex

    std::function<std::vector<PathRule>()> path_rules_provider;
    std::set<std::string> MissingMediaPaths;
    // Paths of rows a playlist document placed before their clip probe: the
    // probe, when it lands, brings the clip's facts (length, kind, first
    // frame number) and leaves everything the document chose for the row.
    std::set<std::string> document_rows_awaiting_probe;
    int32_t relink_prompt_count = 0;

    // Path rules and relinking of missing media (bodies in
    // playlist_manager_path_rules.cpp and playlist_manager_relink.cpp).
    // The rules of path_rules_provider, none without one; takes no lock.
    std::vector<PathRule> CurrentPathRules() const;
    // Rows whose path a load found missing, in playlist order, then kept
    // notes of missing media that no row shows (index kKeptNotesRelinkIndex).
    std::vector<MissingMediaEntry> MissingMedia() const;
    // Applies each search result to the row that still has the old path, or
    // moves kept notes; answers the row of each applied result, -1 for notes.
    std::vector<int32_t> ApplyRelinks(const std::vector<RelinkFind>& results);
    bool RelinkRow(uint64_t index, const std::string& new_path, const ClipProbeFacts& facts);
    bool RelinkKeptNotes(const std::string& old_path, const std::string& new_path);
    // Moves whenever the set or order of rows changes, and with every edit of
    // what a row's clip is (path, kind, length, rate, proxy tier); read
    // without the lock. Caches over every row rebuild when it moves.
    std::atomic<int64_t> generation{0};
    // Which playlist the rows are: a new one begins whenever every row goes
    // at once (a playlist opened in place of this one, Clear Playlist).
    std::atomic<uint64_t> document{1};
    // Code that changes rows outside the manager's own operations moves it
    // through BumpPlaylistGeneration, below.
    uint8_t paths_relative = 0;
    // Bits 0-2 guide mask, bit 3 safe areas, bit 4 centre cross, bits 8-14
    // opacity in percent; 0x3C00 is no guide at 60 %.
    uint32_t framing_guides_word = 0x3C00;

    // The rows themselves, for drawing the list without copying each row's
    // note buffer. Only the main thread adds, moves or removes rows; it reads
    // through this under RowMutex, which the threads filling rows hold.
    const std::vector<PlaylistItem>& rows() const { return rows_; }
    // The first row whose path or Flash source is `path` (byte for byte);
    // -1 for an empty path or none. Takes RowMutex; no walk of every row.
    int32_t FirstRowOfMediaPath(const std::string& path) const;
    // The first row of `path` still without its length and not found missing; -1 for none.
    int32_t FirstUnprobedRowOf(const std::string& path) const;

private:
    // Where a walk over the rows of `path` starts: its first row through the
    // path index (no row before it holds the path), or the end for none.
    // Under RowMutex.
    std::size_t FirstRowToWalkFor(const std::string& path) const;
    // ApplyClipProbeResult for a path of document_rows_awaiting_probe; false
    // for any other path. `notice` takes what the user is to be told, and
    // `missing` whether it says the file is not on this computer.
    bool ApplyDocumentRowProbe(const std::string& path, const ClipProbeFacts& facts, std::string& notice,
                               bool& missing);

    std::vector<PlaylistItem> rows_;
    mutable RowPathIndex path_index_;  // under RowMutex
};

// The process's one playlist, made on first use and kept until exit.
PlaylistManager& Playlist();

// The first row whose path equals `path`, both with backslashes turned into
// slashes, byte for byte; -1 for an empty path or no match.
// Every row's path in row order, copied under the playlist's mutex.
std::vector<std::string> CopyRowPaths(const PlaylistManager& playlist);

int32_t PlaylistRowOfPath(const PlaylistManager& playlist, const std::string& path);
int32_t PlaylistRowOfPath(const std::string& path);

// The next (step > 0) or previous (step < 0) row with a path, counted from
// CurrentRowIndex; `wrap` lets the search pass the ends. -1 when none.
int32_t NeighbourPlaylistIndex(const PlaylistManager& playlist, int32_t step, bool wrap);
int32_t NeighbourPlaylistIndex(int32_t step, bool wrap);

// One more change of the rows' generation (atomic): rows were changed
// outside the manager's own operations.
void BumpPlaylistGeneration(PlaylistManager& playlist);

// Stores `start` as row `row`'s start frame number; when it differs, the
// rows' generation moves and the autosave follows. False for a row out of
// range or an unchanged number.
bool StoreRowStartFrame(PlaylistManager& playlist, int32_t row, int32_t start);
