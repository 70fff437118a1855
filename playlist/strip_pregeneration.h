#pragma once
// Timeline strips made before the user scrubs: a scheduler ("qj-pregen")
// looks every 2 s for the first playlist row whose strip is not made yet and
// hands it to a fixed pool of two workers ("qj-pregen-job"). A movie gets
// about a hundred pictures spread over it (every third frame when short, and
// its last), an image sequence one picture for every 200th of its files.
// Each clip and layer is made once for a playlist (its key, which names the
// playlist document, stays in the started set while making or made; a job
// called off gives it back); a job stops when its row no longer shows the
// clip or another playlist replaced the rows, pauses while playback runs,
// and reads only regular files under the movie decoder's deadline. Finished
// pictures wait, bounded, for the main loop (which files them as the rows'
// timeline thumbnails).
// A sequence's frames the RAM cache already holds are taken from there, so a
// clip the viewer has read is not read from disk a second time.
// A single frame a panel asks for is not made here but on the timeline
// thumbnail thread (playlist/timeline_thumbnail_worker.h), filed the same way.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "media/readers/sequence_watcher.h"
#include "model/grading_params.h"
#include "platform/worker_pool.h"
#include "playlist/pregeneration_keys.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/strip_picture_outbox.h"

class PlaylistManager;
class RAMCache;
struct PlaylistItem;

inline constexpr int32_t kStripWorkers = 2;
// Single frames asked for and not yet read; beyond this the oldest is dropped.
inline constexpr size_t kFrameAskLimit = 256;
// The scheduler starts no unseen row while the rows' kept pictures leave less
// than this of their budget: a strip made past the budget keeps only its
// textures, which no re-grade can reach and which, never counted, grew
// without end on a long playlist. The room left is for the rows a reviewer
// opens, whose strips still start.
inline constexpr int64_t kKeptRoomForOpenedRows = 64ll << 20;
// A card's bytes for each value of its kept float picture: the float itself
// and the card's 8-bit texture of the same size (a quarter of a float).
inline constexpr int64_t kCardBytesPerValue = 5;
// What a card still to come is taken to hold while no row has one yet: a
// 160x90 picture.
inline constexpr int64_t kCardBytesBeforeAnyIsMade = 160 * 90 * 4 * kCardBytesPerValue;

// The bytes the rows without a card yet will hold once theirs come, each
// taken at the mean of the cards made (a row whose card never comes keeps
// its share held back); takes RowMutex.
int64_t CardBytesStillToCome(const PlaylistManager& playlist);

// The frames of a movie of `frames` frames a strip shows.
std::vector<int32_t> MovieStripFrames(int32_t frames);
// The file indices of a sequence of `files` files a strip shows.
std::vector<int32_t> SequenceStripFrames(int32_t files);

class StripPreGenerator {
public:
    // `cache` may be null: every picture is then read from its file.
    StripPreGenerator(PlaylistManager& playlist, RowThumbnailHooks hooks, RAMCache* cache = nullptr);
    ~StripPreGenerator();
    StripPreGenerator(const StripPreGenerator&) = delete;
    StripPreGenerator& operator=(const StripPreGenerator&) = delete;

    void Start(const std::atomic<bool>& running);
    void Stop();  // ends the jobs and joins every thread

    // Queues the first row whose strip is not made or making, through the
    // starters below at layer 0; false when none, or when what the
    // thumbnails hold with the cards still to come is within
    // kKeptRoomForOpenedRows of their budget (the scheduler's step).
    bool QueueNextRow();
    // A picture sequence's strip of row `row` at `layer`, read from `files`:
    // nothing unless the row exists and the list holds files, or when the
    // key of the row's path and layer was started before; otherwise claims
    // the key, logs the start and queues the job (`current`: ahead of the
    // rows the scheduler walks). True when queued.
    bool StartSequence(int32_t row, int32_t layer, SharedFileList files, bool current);
    // The same for track B's sequence, keyed by its first file and graded
    // with `item`; its pictures belong to B's strip generation of now.
    bool StartTrackBSequence(int32_t layer, SharedFileList files, PlaylistItem item);
    // A movie row's strip: queued when the row exists; the job claims its key
    // (and logs the start) when it runs, and does nothing when it was taken.
    bool StartMovie(int32_t row, int32_t layer, std::string path, bool current);
    int32_t SlotsInUse() const { return PreGenerationSlotsInUse(slots_); }
    // The rows it reads, whose lock its starts take.
    PlaylistManager& Rows() const { return playlist_; }
    // Runs one queued job on the calling thread (the pool's step, and tests); false when none waits.
    bool RunOneJob();
    std::optional<StripPicture> TakePicture();

    // Track B's movie strip: each call starts a new generation, and the job
    // of an older one stops at its next picture. Its pictures carry the path
    // and generation, so one made for an earlier clip is never filed; they
    // are graded with `item`, the row standing for B.
    int64_t MakeTrackBStrip(const std::string& movie_path, PlaylistItem item);
    int64_t TrackBGeneration() const;
    std::optional<StripPicture> TakeTrackBPicture();

    // Jobs waiting or running.
    size_t JobsInHand() const;

private:
    struct Job {
        int32_t row = -1;
        std::string path;
        bool movie = false;
        int64_t track_b_generation = 0;            // above 0 for track B's strip
        std::shared_ptr<const PlaylistItem> item;  // track B's colours; null for a row
        int32_t layer = 0;
        std::string key;        // the started set's key; empty for track B's movie
        SharedFileList files;   // a sequence's frame files
        uint64_t document = 0;  // a row's strip: the playlist document its key names; else 0
    };
    bool QueueStrip(Job job, bool current);
    bool ClaimAndLog(const Job& job, int32_t track, const std::string& base);
    bool RunStrip(const Job& job);
    void Schedule(const std::atomic<bool>& running);
    void Work(const std::atomic<bool>& running);
    bool Wanted(const Job& job) const;
    bool Pause();  // waits while playing or while results are untaken; false when stopping
    // False when the grade was held back (the clip's colour is not settled yet).
    bool TryPublish(const Job& job, int32_t frame, FloatThumbnail picture);
    // Tries the grade again every 40 ms; false when the job was called off
    // meanwhile or the colour stayed unsettled for 30 s.
    bool PublishWhenGraded(const Job& job, int32_t frame, FloatThumbnail picture);
    bool PreGenerateMovieThumbnails(const Job& job);
    bool PreGenerateSequenceThumbnails(const Job& job);
    FloatThumbnail SequencePicture(const Job& job, const std::string& file, int32_t index, bool& alpha_may_matter,
                                   bool& from_ram, bool& reduced);

    PlaylistManager& playlist_;
    RowThumbnailHooks hooks_;
    RAMCache* cache_;
    // Threads started: a sequence job first gives the viewer's own reads a
    // moment, so more of its frames can come from RAM.
    std::chrono::milliseconds sequence_head_start_{0};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::set<std::string> in_hand_;  // keys of rows queued or running
    std::set<std::string> made_;     // keys of rows whose strip is complete or given up
    PreGenerationSlots slots_;       // the pool's busy workers
    StripPictureOutbox outbox_;
    int64_t track_b_generation_ = 0;
    std::atomic<bool> stopping_{false};
    // While started: the scheduler's one loop and the job workers' loops.
    std::unique_ptr<WorkerPool> scheduler_;
    std::unique_ptr<WorkerPool> workers_;
};

// The pre-generator the start-up runs; null when none.
void SetStripPreGenerator(StripPreGenerator* generator);
std::optional<StripPicture> TakeStripPicture();
// Runs `use` on the installed pre-generator, which stays installed meanwhile;
// false when there is none. The rows' lock is taken before the installed
// generator's: its starts read the rows, so the two locks always come in
// that order.
bool WithStripPreGenerator(const std::function<void(StripPreGenerator&)>& use);
// Track B's movie strip through the installed pre-generator.
void StartTrackBMovieStrip(const std::string& movie_path, PlaylistItem item);
int64_t TrackBStripGeneration();
std::optional<StripPicture> TakeTrackBStripPicture();
