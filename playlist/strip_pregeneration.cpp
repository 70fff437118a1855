/*
 * Turns playlist rows into timeline strip pictures: a scheduler loop queues jobs, worker loops run
 * them, and each job reads a sparse set of frames, grades them and pushes them to an outbox that
 * the Take functions drain. `mutex_` guards the job queue, the two key sets and track B's
 * generation, while rows are read under the playlist's own RowMutex. A row's key moves from
 * `in_hand_` to `made_` when its job completes; a job called off ends in neither, so the scheduler
 * can queue it again. The free functions at the end reach one installed generator under a separate
 * mutex, taken after RowMutex where both are needed.
 */
#include "playlist/strip_pregeneration.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/row_walks_hold.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "model/frame_id.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "platform/file_identity.h"
#include "platform/main_thread.h"
#include "platform/thread_priority_switch.h"
#include "playlist/playlist_manager.h"
#include "playlist/ram_strip_picture.h"
#include "playlist/row_thumbnail_cache.h"  // kKeptThumbnailBytesLimit
#include "playlist/sequence_files.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kScheduleEvery = 2s;
constexpr auto kAfterMovieFrame = 30ms;
constexpr float kSequenceStripScale = 0.1f;
constexpr int32_t kSequenceStripShare = 200;
// From this length on the step is frames / 100, so at least 4; shorter movies use a fixed step of
// 3.
constexpr int32_t kLongMovieFrames = 400;
// Copied into `sequence_head_start_` by Start(), so a job run without Start() does not wait.
constexpr auto kSequenceHeadStart = 800ms;
// A cached frame below this proxy scale counts as read at a reduced tier.
constexpr float kFullScaleFloor = 0.999f;
// The wait after a sequence picture while viewer requests are queued; kBetweenSequencePictures is
// the wait otherwise.
constexpr auto kDecodeBusyPause = 40ms;
constexpr auto kBetweenSequencePictures = 1ms;

// Held for as long as a free function uses the generator, so the installed pointer cannot be
// replaced in the middle of a call.
std::mutex& InstalledGeneratorMutex() {
    static std::mutex mutex;
    return mutex;
}

// Frames the viewer asked for still wait: the strip steps back so they are
// decoded first (and its own next pictures may then come from RAM).
bool DecodeBusy() {
    // The sizes are approximate, which is enough here: the answer only chooses between the two
    // waits after a sequence picture.
    const FrameRequestQueues& requests = FrameRequests();
    return requests.SizeApprox(RequestQueue::Now) + requests.SizeApprox(RequestQueue::Near) +
               requests.SizeApprox(RequestQueue::Background) >
           0;
}

// Returned by reference so that it can be read and replaced; callers hold
// InstalledGeneratorMutex() meanwhile.
StripPreGenerator*& InstalledGenerator() {
    static StripPreGenerator* generator = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(generator);
    return generator;
}

}  // namespace

std::vector<int32_t> MovieStripFrames(int32_t frames) {
    std::vector<int32_t> list;
    if (frames < 1) return list;
    // 400 frames give step 4: frames 0 to 396 are 100 pictures, and the last frame, 399, makes
    // 101. 399 frames still use step 3: 0 to 396 are 133 pictures, and 398 makes 134.
    const int32_t step = frames >= kLongMovieFrames ? frames / 100 : 3;
    for (int32_t frame = 0; frame < frames; frame += step) list.push_back(frame);
    // The last frame is added only when the step missed it: 10 frames give 0, 3, 6, 9 with no
    // duplicate, 11 frames give 0, 3, 6, 9, 10.
    if (list.back() != frames - 1) list.push_back(frames - 1);
    return list;
}

std::vector<int32_t> SequenceStripFrames(int32_t files) {
    std::vector<int32_t> list;
    // Integer division, so the count varies: 1000 files give step 5 and 200 pictures, 399 files
    // give step 1 and 399 pictures. The lower bound of 1 keeps the loop advancing for fewer than
    // 200 files. Unlike a movie's, the last index is not added when the step misses it.
    const int32_t step = std::max(1, files / kSequenceStripShare);
    for (int32_t index = 0; index < files; index += step) list.push_back(index);
    return list;
}

StripPreGenerator::StripPreGenerator(PlaylistManager& playlist, RowThumbnailHooks hooks, RAMCache* cache)
    : playlist_(playlist), hooks_(std::move(hooks)), cache_(cache) {
    slots_.maximum = kStripWorkers;
}

// The threads use the members, so they must be joined before any member is destroyed. Calling
// Stop() earlier as well does no harm: the pools are then null and the queue empty.
StripPreGenerator::~StripPreGenerator() { Stop(); }

// A second call while started does nothing. Both loops keep a reference to `running`, so the
// caller's flag must outlive them, that is, last until Stop() has returned.
void StripPreGenerator::Start(const std::atomic<bool>& running) {
    if (scheduler_) return;
    // Cleared before the loops start, since both leave at once while it is set; this is what
    // allows a start after a stop.
    stopping_ = false;
    sequence_head_start_ = kSequenceHeadStart;
    scheduler_ = WorkerPool::StartLoops({.thread_name = "qj-pregen"},
                                        [this, &running](const std::atomic<bool>&, size_t) { Schedule(running); });
    workers_ = WorkerPool::StartLoops({.thread_name = "qj-pregen-job", .workers = kStripWorkers, .numbered = false},
                                      [this, &running](const std::atomic<bool>&, size_t) { Work(running); });
}

void StripPreGenerator::Stop() {
    // Set before the notify and the joins: the loops, the pauses and the frame reads all test it,
    // and the joins wait for them to leave.
    stopping_ = true;
    wake_.notify_all();
    scheduler_.reset();
    workers_.reset();
    // Both pools are gone by now, so only jobs that never ran remain. Their keys go back so that a
    // later start can claim them. `made_` is kept, so finished rows are not made again after a
    // restart.
    std::lock_guard lock(mutex_);
    for (const Job& job : jobs_)
        if (!job.key.empty()) ReleasePreGenerationKey(job.key);
    jobs_.clear();
    in_hand_.clear();
}

void StripPreGenerator::Schedule(const std::atomic<bool>& running) {
    SetCurrentThreadLowered(true);
    while (!stopping_ && running.load()) {
        // Enough rows for every worker of the pool, each clip once.
        if (!(hooks_.playing && hooks_.playing()))
            while (JobsInHand() < static_cast<size_t>(kStripWorkers) && QueueNextRow()) {}
        std::unique_lock lock(mutex_);
        // Only stopping ends this wait early; notifies meant for workers leave the predicate
        // false.
        wake_.wait_for(lock, kScheduleEvery, [this] { return stopping_.load(); });
    }
}

void StripPreGenerator::Work(const std::atomic<bool>& running) {
    SetCurrentThreadLowered(true);
    while (!stopping_ && running.load()) {
        if (RunOneJob()) continue;
        std::unique_lock lock(mutex_);
        // A change of `running` does not satisfy the predicate, so the timeout bounds how late an
        // idle worker notices it.
        wake_.wait_for(lock, 200ms, [this] { return stopping_.load() || !jobs_.empty(); });
    }
}

int64_t CardBytesStillToCome(const PlaylistManager& playlist) {
    std::lock_guard rows_lock(playlist.RowMutex);
    int64_t made = 0, made_bytes = 0, to_come = 0;
    for (const PlaylistItem& row : playlist.rows()) {
        // No texture means the card is still to come.
        if (row.thumb_texture == 0) {
            ++to_come;
            continue;
        }
        ++made;
        made_bytes += static_cast<int64_t>(row.thumb_pixels.size()) * kCardBytesPerValue;
    }
    // With three cards of 57600 values each, made_bytes is 864000 and the mean 288000; seven rows
    // still to come then count as 2016000 bytes. The fallback also avoids a division by zero when
    // no card is made.
    const int64_t each = made > 0 ? made_bytes / made : kCardBytesBeforeAnyIsMade;
    return to_come * each;
}

bool StripPreGenerator::QueueNextRow() {
    // The cards of a long playlist come in beside its first rows' strips: the
    // strips leave room for those still to come, or the cards that land after
    // the walk stopped take the budget past its end.
    const int64_t held = static_cast<int64_t>(playlist_.ThumbnailBytesHeld()) + CardBytesStillToCome(playlist_);
    if (held > kKeptThumbnailBytesLimit - kKeptRoomForOpenedRows) return false;
    std::vector<Job> rows;
    uint64_t document = 0;
    {
        // The rows are copied so that the walk below, which lists directories, does not keep this
        // lock for its whole length.
        std::lock_guard rows_lock(playlist_.RowMutex);
        document = playlist_.document.load();
        for (uint64_t index = 0; index < playlist_.size(); ++index) {
            const PlaylistItem& item = playlist_.rows()[static_cast<size_t>(index)];
            rows.push_back({static_cast<int32_t>(index), item.path, item.is_video});
        }
    }
    // Each call walks from the first row again, so rows added or changed near the top are found
    // before later ones.
    for (Job& row : rows) {
        if (row.path.empty()) continue;
        // Rows with the same path share this key, so a clip listed twice gets one job: the second
        // row is skipped by the checks below.
        const std::string key = RowStripKey(document, row.path, 0);
        {
            std::lock_guard lock(mutex_);
            if (made_.count(key) != 0 || in_hand_.count(key) != 0) continue;
        }
        // The started set is checked besides this object's own sets, because a key may be claimed
        // there without being in either of them.
        if (PreGenerationKeyHeld(key)) continue;
        if (row.movie) {
            // A refused start moves on to the next row, so one row that cannot be queued does not
            // block those after it.
            if (StartMovie(row.row, 0, row.path, false)) return true;
            continue;
        }
        auto files = std::make_shared<const std::vector<std::string>>(ListSequenceFiles(row.path));
        // `files` is passed as a copy of the shared pointer, because the list is looked at again
        // below when the start is refused.
        if (StartSequence(row.row, 0, files, false)) return true;
        // Nothing to read: given up, so it is not listed again every round.
        std::lock_guard lock(mutex_);
        if (files->empty()) made_.insert(key);
    }
    return false;
}

bool StripPreGenerator::ClaimAndLog(const Job& job, int32_t track, const std::string& base) {
    // The claim is the test and the reservation in one step: of two starts with the same key only
    // one goes on to log and run.
    if (!ClaimPreGenerationKey(job.key)) return false;
    WriteInfoLog(std::string("[Thumbs] pre-generation started for track ") + (track == 1 ? "B" : "A") + " layer " +
                 std::to_string(job.layer) + ": " + base);
    return true;
}

// A refused queue (the pool stopping, or the row already in hand) gives the
// key back, so a later start is not shut out by a strip never made.
bool StripPreGenerator::QueueStrip(Job job, bool current) {
    {
        std::lock_guard lock(mutex_);
        const bool row_job = job.track_b_generation == 0;
        // The order matters: nothing is inserted while stopping, and a failed insert means that
        // the row is already queued or running. Track B's jobs skip the set, since their
        // generation decides which one is current.
        if (!stopping_ && (!row_job || in_hand_.insert(job.key).second)) {
            current ? jobs_.push_front(std::move(job)) : jobs_.push_back(std::move(job));
            // All waiters are woken because scheduler, workers and paused makers share this
            // condition variable; waking just one could pick a thread whose predicate stays false.
            wake_.notify_all();
            return true;
        }
    }
    // `job` was not moved from on this path, so its key is still readable. A movie has claimed
    // nothing yet and so has nothing to give back.
    if (!job.movie) ReleasePreGenerationKey(job.key);
    return false;
}

bool StripPreGenerator::StartSequence(int32_t row, int32_t layer, SharedFileList files, bool current) {
    if (!files || files->empty()) return false;
    Job job{row, {}, false};
    {
        // Path and document are read under one lock, so the key names a clip together with the
        // playlist it was found in.
        std::lock_guard rows_lock(playlist_.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist_.size()) return false;
        job.path = playlist_.rows()[static_cast<size_t>(row)].path;
        job.document = playlist_.document.load();
    }
    job.layer = layer;
    job.key = RowStripKey(job.document, job.path, layer);
    job.files = std::move(files);
    const std::string base = job.path;
    // Claim first, then queue: when the queue refuses, QueueStrip() gives back the key claimed
    // here.
    return ClaimAndLog(job, 0, base) && QueueStrip(std::move(job), current);
}

bool StripPreGenerator::StartTrackBSequence(int32_t layer, SharedFileList files, PlaylistItem item) {
    if (!files || files->empty()) return false;
    // Row -1 marks a clip outside the playlist; Wanted() then goes by the generation and never
    // looks at the rows.
    Job job{-1, files->front(), false};
    job.layer = layer;
    job.key = ThumbnailPreGenerationKey(job.path, 1, layer);
    job.files = std::move(files);
    job.item = std::make_shared<const PlaylistItem>(std::move(item));
    {
        std::lock_guard lock(mutex_);
        // The current generation is taken, not a new one, so the next MakeTrackBStrip() outdates
        // this job. A generation of 0 would make it pass for a row's job, which is why it is
        // refused below, before any key is claimed.
        job.track_b_generation = track_b_generation_;
    }
    if (job.track_b_generation <= 0) return false;  // no clip was put on B through the pool
    const std::string base = job.path;
    return ClaimAndLog(job, 1, base) && QueueStrip(std::move(job), true);
}

bool StripPreGenerator::StartMovie(int32_t row, int32_t layer, std::string path, bool current) {
    Job job{row, std::move(path), true};
    {
        std::lock_guard rows_lock(playlist_.RowMutex);
        // Only the row's existence is checked here; whether it still shows `path` is tested by
        // Wanted() before each picture.
        if (row < 0 || static_cast<uint64_t>(row) >= playlist_.size()) return false;
        job.document = playlist_.document.load();
    }
    job.layer = layer;
    job.key = RowStripKey(job.document, job.path, layer);
    return QueueStrip(std::move(job), current);
}

bool StripPreGenerator::RunOneJob() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty()) return false;
        // The job leaves the queue under the lock but runs without it, so others can queue, take
        // and stop meanwhile.
        job = std::move(jobs_.front());
        jobs_.pop_front();
    }
    const bool track_b = job.track_b_generation > 0;
    bool completed = true;
    // Track B's movie has no key, so it neither claims nor releases one.
    if (job.movie && track_b) {
        WriteInfoLog("[Thumbs] pre-generation started for track B layer 0: " + job.path);
        completed = RunStrip(job);
    } else if (!job.movie || ClaimAndLog(job, 0, job.path)) {
        completed = RunStrip(job);  // false: called off, and the key goes back for a later start
        if (!completed) ReleasePreGenerationKey(job.key);
    }
    // Track B's jobs were never put into `in_hand_` and must not enter `made_`.
    if (track_b) return true;
    std::lock_guard lock(mutex_);
    // Both sets change under one lock, so the scheduler cannot find a finished row in neither of
    // them and queue it twice.
    in_hand_.erase(job.key);
    if (completed) made_.insert(job.key);
    return true;
}

// The job holds one of the pool's slots while it reads.
bool StripPreGenerator::RunStrip(const Job& job) {
    {
        std::lock_guard lock(slots_.mutex);
        // Raised without waiting for a free slot: the number of worker loops is what keeps the
        // count within the maximum. The lock is dropped during the job, so both workers can read
        // at once.
        ++slots_.count;
    }
    if (!job.movie)
        WriteInfoLog("[Thumbs] pre-generation running (" + std::to_string(PreGenerationSlotsInUse(slots_)) + "/" +
                     std::to_string(slots_.maximum) + "): " + job.key);
    const bool completed = job.movie ? PreGenerateMovieThumbnails(job) : PreGenerateSequenceThumbnails(job);
    std::lock_guard lock(slots_.mutex);
    --slots_.count;
    return completed;
}

// An empty `movie_path` queues nothing but still starts a new generation, which drops B's waiting
// jobs and pictures and outdates a running one.
int64_t StripPreGenerator::MakeTrackBStrip(const std::string& movie_path, PlaylistItem item) {
    int64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = ++track_b_generation_;
        outbox_.ClearTrackB();
        // Only the newest of B's clips waits; an older one still queued is dropped.
        const auto older = std::stable_partition(jobs_.begin(), jobs_.end(),
                                                 [](const Job& job) { return job.track_b_generation == 0; });
        for (auto job = older; job != jobs_.end(); ++job)
            if (!job->key.empty()) ReleasePreGenerationKey(job->key);
        jobs_.erase(older, jobs_.end());
        if (!movie_path.empty())
            jobs_.push_front({-1, movie_path, true, generation, std::make_shared<const PlaylistItem>(std::move(item))});
    }
    wake_.notify_all();
    return generation;
}

int64_t StripPreGenerator::TrackBGeneration() const {
    std::lock_guard lock(mutex_);
    return track_b_generation_;
}

std::optional<StripPicture> StripPreGenerator::TakeTrackBPicture() {
    std::optional<StripPicture> picture = outbox_.TakeTrackBPicture();
    if (picture) wake_.notify_all();  // a maker held by a full outbox goes on
    return picture;
}

bool StripPreGenerator::Wanted(const Job& job) const {
    if (stopping_) return false;
    if (job.track_b_generation > 0) {
        std::lock_guard lock(mutex_);
        // Equality is enough, as each new clip on B raises the number.
        return job.track_b_generation == track_b_generation_;
    }
    std::lock_guard rows_lock(playlist_.RowMutex);
    // A row's strip belongs to its playlist: one opened in its place makes its own.
    const bool of_these_rows = job.document == 0 || job.document == playlist_.document.load();
    // The bounds come before the index, since the playlist may have shrunk. A clip moved to
    // another row also ends the job; its key goes back and a later round can start it at its new
    // place.
    return of_these_rows && job.row >= 0 && static_cast<uint64_t>(job.row) < playlist_.size() &&
           SameThumbnailPath(playlist_.rows()[static_cast<size_t>(job.row)].path, job.path);
}

bool StripPreGenerator::Pause() {
    while (!stopping_) {
        // Asked again after each kStripMakingPause, without `mutex_` held; a stop ends the wait
        // early.
        if (StripMakingMayGoOn(hooks_, outbox_)) return true;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kStripMakingPause, [this] { return stopping_.load(); });
    }
    return false;
}

bool StripPreGenerator::TryPublish(const Job& job, int32_t frame, FloatThumbnail picture) {
    const bool track_b = job.track_b_generation > 0;
    // Track B has no row: its clip is graded with the row that stands for it.
    const PlaylistItem item = !track_b   ? playlist_.ItemColorStateAt(static_cast<uint64_t>(job.row))
                              : job.item ? *job.item
                                         : PlaylistItemForPath(job.path);
    StripPicture out;
    out.row = job.row;
    out.path = job.path;
    out.layer = job.layer;
    out.frame = frame;
    out.generation = job.track_b_generation;
    out.exact = !job.movie;
    if (!GradeStripPicture(hooks_, item, !track_b, std::move(picture), out)) return false;
    // Grading takes time, so the generation is compared again just before the push. True here
    // means that no retry is needed; the picture is dropped.
    if (track_b && job.track_b_generation != TrackBGeneration()) return true;  // B moved on meanwhile
    outbox_.Push(std::move(out));
    return true;
}

bool StripPreGenerator::PublishWhenGraded(const Job& job, int32_t frame, FloatThumbnail picture) {
    // The `::` picks the free function; without it the name would find this member. TryPublish()
    // takes the picture by value, so each try gets a fresh copy and a held-back grade does not use
    // it up.
    return ::PublishWhenGraded([&] { return TryPublish(job, frame, picture); },
                               [&] { return !stopping_ && Wanted(job); },
                               [this](std::chrono::milliseconds pause) {
                                   std::unique_lock lock(mutex_);
                                   wake_.wait_for(lock, pause, [this] { return stopping_.load(); });
                               },
                               "[Thumbs] pre-generation stopped at frame " + std::to_string(frame) +
                                   ": the colour was not ready after 30 s: " + job.path);
}

// Both makers answer false only when the job was called off; a clip that
// cannot be read is given up for good, so it is not opened again every round.
bool StripPreGenerator::PreGenerateMovieThumbnails(const Job& job) {
    // Anything but a regular file is given up before it is opened, since opening a pipe, for
    // example, could block the worker.
    if (ReadFileIdentity(job.path).type != FileEntryType::RegularFile) return true;
    FFmpegDecoder decoder;
    decoder.noAudio = true;
    if (!decoder.Open(job.path, 1, kMovieThumbnailScale, false)) return true;
    const std::vector<int32_t> frames = MovieStripFrames(static_cast<int32_t>(decoder.frameCount));
    int32_t made = 0;
    for (const int32_t frame : frames) {
        // Wanted() comes after Pause(), because a pause can last long enough for the row to change
        // its clip.
        if (!Pause() || !Wanted(job)) return false;
        // The deadline is a point in time, so it is set anew for each frame; one set before the
        // loop would run out for the later frames.
        decoder.SetReadDeadline(std::chrono::steady_clock::now() + kThumbnailReadPatience);
        std::vector<uint8_t> bytes;
        int32_t width = 0, height = 0, number = -1;
        const auto keep_going = [this] { return !stopping_.load(); };
        // A frame that fails to read is skipped and the rest of the strip goes on.
        if (!decoder.ReadFrameAt(frame, bytes, width, height, number, keep_going) || width < 1 || height < 1) continue;
        const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
        // The channel count follows from the size: 160x90 is 14400 pixels, so 57600 bytes or more
        // mean four channels and 43200 mean three. Widening to size_t before multiplying avoids
        // int overflow.
        FloatThumbnail picture = ThumbnailFromDecodedBytes(bytes, width, height, bytes.size() >= area * 4 ? 4 : 3);
        if (picture.empty()) continue;
        if (!PublishWhenGraded(job, frame, std::move(picture))) return false;
        ++made;
        std::this_thread::sleep_for(kAfterMovieFrame);
    }
    WriteInfoLog("[Thumbs] pre-generation made " + std::to_string(made) + " of " + std::to_string(frames.size()) +
                 " movie pictures: " + job.path);
    return true;
}

bool StripPreGenerator::PreGenerateSequenceThumbnails(const Job& job) {
    if (!job.files || job.files->empty()) return true;
    const std::vector<std::string>& files = *job.files;
    {
        // Waits on the condition variable instead of sleeping, so a stop is not held up by the
        // head start.
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, sequence_head_start_, [this] { return stopping_.load(); });
    }
    const std::vector<int32_t> indices = SequenceStripFrames(static_cast<int32_t>(files.size()));
    int32_t from_ram = 0, reduced = 0, from_disk = 0;
    bool alpha_may_matter = true;  // until a file read from disk shows none
    for (const int32_t index : indices) {
        if (!Pause() || !Wanted(job)) {
            WriteInfoLog("[Thumbs] pre-generation stopped at frame " + std::to_string(index) + "/" +
                         std::to_string(files.size()) + " (clip moved on): " + job.path);
            return false;
        }
        bool cached = false, at_reduced_tier = false;
        FloatThumbnail picture =
            SequencePicture(job, files[static_cast<size_t>(index)], index, alpha_may_matter, cached, at_reduced_tier);
        (cached ? from_ram : from_disk) += 1;
        reduced += at_reduced_tier ? 1 : 0;
        // An unreadable file leaves a gap in the strip; a grade that never settled ends the job,
        // and its key goes back.
        if (!picture.empty() && !PublishWhenGraded(job, index, std::move(picture))) return false;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, DecodeBusy() ? kDecodeBusyPause : kBetweenSequencePictures,
                       [this] { return stopping_.load(); });
    }
    WriteInfoLog("[Thumbs] pre-generation read " + std::to_string(from_ram) + " from RAM (" + std::to_string(reduced) +
                 " at a reduced tier), " + std::to_string(from_disk) + " from disk: " + job.path);
    return true;
}

// Track A's frames are cached under the row's path; the file is read only
// when the cache cannot serve the frame as the strip's own read would give it.
FloatThumbnail StripPreGenerator::SequencePicture(const Job& job, const std::string& file, int32_t index,
                                                  bool& alpha_may_matter, bool& from_ram, bool& reduced) {
    // Track B skips the cache, as its job path is its first file and not a row's path.
    if (cache_ != nullptr && job.track_b_generation == 0) {
        RamThumbnailQuery query = RamThumbnailQueryFor(file, alpha_may_matter, DecodeSettings().load_alpha.load());
        FloatThumbnail picture;
        float scale = 1.0f;
        if (ThumbnailFromRamFrame(*cache_, FrameID(job.path, index, job.layer), query, picture, scale) ==
            kRamThumbnailServed) {
            from_ram = true;
            // Used only for the count in the closing log line.
            reduced = query.wants_float && scale < kFullScaleFloor;
            return picture;
        }
    }
    // Starts as true, so alpha is assumed until a read says otherwise.
    bool has_alpha = true;
    FloatThumbnail picture = ReadPictureFileThumbnail(file, kSequenceStripScale, &has_alpha, job.layer);
    // A failed read tells nothing about alpha, so it leaves the flag alone. The flag shapes the
    // cache query of the pictures that follow.
    if (!picture.empty()) alpha_may_matter = has_alpha;
    return picture;
}

std::optional<StripPicture> StripPreGenerator::TakePicture() {
    std::optional<StripPicture> picture = outbox_.TakeRowPicture();
    if (picture) wake_.notify_all();  // a maker held by a full outbox goes on
    return picture;
}

size_t StripPreGenerator::JobsInHand() const {
    std::lock_guard lock(mutex_);
    // Rows only: track B's jobs never enter this set, so they do not use up the scheduler's
    // allowance.
    return in_hand_.size();
}

// Stores a plain pointer and takes no ownership. Set null before the generator is destroyed; the
// lock waits for a use in progress to end.
void SetStripPreGenerator(StripPreGenerator* generator) {
    std::lock_guard lock(InstalledGeneratorMutex());
    InstalledGenerator() = generator;
}

// RowMutex has to be locked first, but which playlist it belongs to is known only through the
// generator. So the pointer is looked up, the lock dropped, both locks taken in order and the
// lookup repeated. `use` must not call the other free functions here: they lock the same
// non-recursive mutex and would deadlock.
bool WithStripPreGenerator(const std::function<void(StripPreGenerator&)>& use) {
    for (;;) {
        PlaylistManager* playlist = nullptr;
        {
            std::lock_guard lock(InstalledGeneratorMutex());
            if (InstalledGenerator() == nullptr) return false;
            playlist = &InstalledGenerator()->Rows();
        }
        std::lock_guard rows_lock(playlist->RowMutex);
        std::lock_guard lock(InstalledGeneratorMutex());
        if (InstalledGenerator() == nullptr) return false;
        // Another generator, over other rows, was installed meanwhile: again with its rows.
        if (&InstalledGenerator()->Rows() != playlist) continue;
        use(*InstalledGenerator());
        return true;
    }
}

void StartTrackBMovieStrip(const std::string& movie_path, PlaylistItem item) {
    std::lock_guard lock(InstalledGeneratorMutex());
    // Needs no RowMutex, as MakeTrackBStrip() does not read the rows, so the lock order is kept.
    if (InstalledGenerator() != nullptr) InstalledGenerator()->MakeTrackBStrip(movie_path, std::move(item));
}

int64_t TrackBStripGeneration() {
    std::lock_guard lock(InstalledGeneratorMutex());
    // 0 means no generator or no clip on B so far; the first clip gets 1.
    return InstalledGenerator() != nullptr ? InstalledGenerator()->TrackBGeneration() : 0;
}

std::optional<StripPicture> TakeTrackBStripPicture() {
    std::lock_guard lock(InstalledGeneratorMutex());
    return InstalledGenerator() != nullptr ? InstalledGenerator()->TakeTrackBPicture() : std::nullopt;
}

std::optional<StripPicture> TakeStripPicture() {
    std::lock_guard lock(InstalledGeneratorMutex());
    // An empty result does not tell a missing generator from an outbox with nothing waiting.
    return InstalledGenerator() != nullptr ? InstalledGenerator()->TakePicture() : std::nullopt;
}
