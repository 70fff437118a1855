#include "media/decode/decode_workers/decode_workers_serve.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "foundation/concurrency.h"
#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/cache/clip_latency_ring.h"
#include "media/cache/disk_cache.h"
#include "media/cache/memory_pool.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_cache_access.h"
#include "media/decode/file_stamps/clip_file_stamp.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/clip_records/decode_records_timing.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/decode_workers/decode_workers_hooks.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/read_ahead_hints.h"
#include "media/decode/clip_records/frame_latency_record.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/kvbx_gpu/kvbx_gpu_frame.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/file_kind_notice.h"
#include "media/readers/picture_attributes_aspect.h"
#include "media/readers/picture_reader.h"
#include "media/readers/kvor/picture_reader_kvbx.h"
#include "foundation/running_flag.h"
#include "media/readers/sequence_file_cache.h"
#include "media/readers/sequence_watcher.h"
#include "media/readers/spill_read.h"

namespace detail {
namespace {

constexpr const char* kTrackBKeyPrefix = "seq_b";
constexpr std::size_t kTrackBKeyPrefixWithSeparator = 6;  // "seq_b_"
constexpr uint32_t kWakeFrameQueued = 0x8;
constexpr float kScaleTolerance = 0.01f;

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsTrackBKey(const std::string& key) { return key.rfind(kTrackBKeyPrefix, 0) == 0; }

std::string FileKeyOf(const std::string& key, bool track_b_key) {
    if (!track_b_key) return key;
    return key.size() >= kTrackBKeyPrefixWithSeparator ? key.substr(kTrackBKeyPrefixWithSeparator) : std::string();
}

// The movies on the tracks belong to the film threads.
bool IsTrackMovieRequest(const TrackMovieState& movies, const FrameID& request, bool track_b_key) {
    if (track_b_key) return movies.movie_b.load();
    if (!movies.movie_a.load()) return false;
    const std::string path = movies.MoviePath(0);
    return !path.empty() && NormalizePathKey(path) == request.path;
}

// Starts the latency measurement's clock when this is the watched request.
bool StampWatchedDecodeStart(FrameLatencyRecord& latency, const FrameID& request) {
    if (!latency.IsSeekProbeTarget(request.path, request.frame)) return false;
    latency.decode_end_seconds.store(0.0);
    latency.decode_start_seconds.store(SecondsSinceStart());
    return true;
}

std::vector<std::string> ListSequence(const DecodeWorkerHooks& hooks, const std::string& path) {
    if (hooks.list_sequence_files) return hooks.list_sequence_files(path);
    const auto watcher = CurrentSequenceWatchHooks();
    return watcher->list_sequence_files ? watcher->list_sequence_files(path) : std::vector<std::string>();
}

bool IsMovieFilePath(const std::string& path) { return IsMovieExtension(LowerExtensionOf(path)); }

// The file of the request's frame in its sequence, listed once per sequence.
std::optional<std::string> FrameFileOf(const DecodeWorkerEnvironment& environment, const DecodeWorkerHooks& hooks,
                                       const std::string& file_key, int32_t frame) {
    if (IsMovieFilePath(file_key)) return file_key;
    const std::vector<std::string> files =
        environment.sequence_files->FindOrList(file_key, [&] { return ListSequence(hooks, file_key); });
    if (frame < 0 || static_cast<std::size_t>(frame) >= files.size()) return std::nullopt;
    return files[static_cast<std::size_t>(frame)];
}

std::string TrackAFirstFrame(const DecodeWorkerHooks& hooks) {
    if (hooks.track_a_first_frame) return hooks.track_a_first_frame();
    const auto watcher = CurrentSequenceWatchHooks();
    if (!watcher->track_a.snapshot) return std::string();
    const SharedFileList files = watcher->track_a.snapshot();
    return files && !files->empty() ? files->front() : std::string();
}

// Frames already in RAM at the scale in force are dropped, and forgotten,
// before any file access.
bool ForgetIfCached(const DecodeWorkerEnvironment& environment, const FrameID& request, float scale) {
    if (!environment.ram_cache) return false;
    const FrameDataPtr cached = environment.ram_cache->FindForRequest(request);
    if (!cached || std::fabs(cached->scale - scale) > kScaleTolerance) return false;
    environment.counters->frames_already_cached.fetch_add(1);
    environment.requests->Forget(request);
    return true;
}

// Whether the request is for the clip on screen of its track.
bool IsCurrentClip(const DecodeWorkerEnvironment& environment, const DecodeWorkerHooks& hooks, const FrameID& request,
                   bool track_b_key, const std::string& file_key) {
    if (track_b_key) return hooks.track_b_key && NormalizePathKey(hooks.track_b_key()) == request.path;
    // The movie on track A is decoded by its film thread; what reaches the
    // workers meanwhile belongs to other clips and must not speak for it.
    if (environment.movies->movie_a.load()) return false;
    std::optional<std::string> row = hooks.current_row_path ? hooks.current_row_path() : std::nullopt;
    const std::string current = row ? *row : TrackAFirstFrame(hooks);
    return !current.empty() && NormalizePathKey(current) == file_key;
}

PixelBuffer NewBuffer(MemoryPool* pool, uint64_t size) {
    PixelBuffer buffer = pool ? pool->AcquireOrNew(size) : std::make_shared<std::vector<uint8_t>>(size);
    buffer->resize(size);
    return buffer;
}

void DropPixels(FrameData& frame, MemoryPool* pool) {
    if (pool && frame.pixels) pool->GiveBackBuffer(std::move(frame.pixels));
    frame.pixels.reset();
    frame.byte_size = 0;
}

void MakePlaceholder(FrameData& frame, MemoryPool* pool) {
    DropPixels(frame, pool);
    frame.pixels = NewBuffer(pool, 4);
    std::memset(frame.pixels->data(), 0, 4);
    frame.width = 1;
    frame.height = 1;
    frame.gl_type = kGlUnsignedByte;
    frame.kind = kFrameKindCpuPixels;
    frame.byte_size = 4;
    frame.has_alpha = true;
    frame.placeholder = true;
}

// Moves the decoded bytes into the frame: the scratch storage itself when it
// is at most 1.5 times the picture (no copy), else a copy into a pool buffer
// so the large scratch stays with the worker.
bool AttachDecodedPixels(FrameData& frame, const DecodeResult& result, std::vector<uint8_t>& scratch,
                         MemoryPool* pool) {
    const uint64_t size = result.byte_size > 0 ? static_cast<uint64_t>(result.byte_size) : 0;
    if (size == 0 || size > scratch.size()) return false;
    if (scratch.capacity() * 2 <= size * 3) {
        scratch.resize(size);
        frame.pixels =
            pool ? pool->TakeBuffer(scratch, true) : std::make_shared<std::vector<uint8_t>>(std::move(scratch));
    } else {
        // The worker's one request for new frame memory: a refusal throws to
        // the worker's memory guard, which forgets the request.
        frame.pixels = pool ? pool->Allocate(size) : std::make_shared<std::vector<uint8_t>>(size);
        frame.pixels->resize(size);
        std::memcpy(frame.pixels->data(), scratch.data(), size);
    }
    frame.width = result.width;
    frame.height = result.height;
    frame.gl_type = result.gl_type;
    // Compressed blocks go to the card as they are, tagged with their GL format.
    frame.kind = result.compressed_format != 0 ? static_cast<uint32_t>(result.compressed_format) : kFrameKindCpuPixels;
    frame.byte_size = static_cast<int64_t>(size);
    frame.has_alpha = result.compressed_format == 0 && result.channels == 4;
    return true;
}

DecodeOptions ClipRecordOf(const DecodeResult& result) {
    DecodeOptions record;
    record.layer_names = result.layers;
    record.has_alpha = result.has_alpha;
    record.multi_layer = result.layers.size() > 1;
    record.precise_source = result.precise_source;
    record.metadata = std::map<std::string, std::string>(result.attributes.begin(), result.attributes.end());
    return record;
}

// The first decode of the clip on screen tells the rest of the player what
// the clip's pictures are like.
void PublishCurrentClipFacts(const DecodeWorkerEnvironment& environment, const DecodeWorkerHooks& hooks,
                             const DecodeResult& result, const std::string& file, bool track_b_key) {
    DecodeTrackFacts& tracks = *environment.tracks;
    TrackPictureFacts& track = tracks.Track(track_b_key);
    if (track_b_key) track.ReplaceLayersIfDifferent(result.layers);

    uint8_t not_yet = 0;
    if (!track.first_frame_decoded.compare_exchange_strong(not_yet, 1)) return;
    const bool chosen_by_hand = !track_b_key && hooks.row_colour_space_user_set && hooks.row_colour_space_user_set();
    if (!chosen_by_hand) track.input_space.store(ClipInputSpaceOf(result, file, hooks, *environment.settings));
    if (track_b_key) return;
    if (!result.attributes.empty()) {
        ReplaceCurrentFrameMetadata(
            std::map<std::string, std::string>(result.attributes.begin(), result.attributes.end()));
    }
    if (track.ReplaceLayersIfDifferent(result.layers)) {
        tracks.a.current_layer.store(0);
        tracks.b.current_layer.store(0);
    }
}

// Reads the frame back from the disk cache; false (and no pixels) when the
// spill is missing, refused or holds another sample type than wanted.
bool ServeFromDiskCache(const DecodeWorkerEnvironment& environment, const FrameDataPtr& frame, float scale,
                        int32_t wanted_type) {
    DiskCache* disk = environment.disk_cache;
    if (disk == nullptr || !disk->IsEnabled() || !disk->Contains(frame->id)) return false;
    const uint64_t stamp = frame->source_signature;
    bool served = ReadSpillInto(*disk, frame->id, frame, scale, stamp, environment.pool);
    if (served && frame->kind == kFrameKindCpuPixels && frame->gl_type != wanted_type) served = false;
    if (!served) {
        DropPixels(*frame, environment.pool);
        frame->source_signature = stamp;
    }
    return served;
}

// One request on its way to a frame.
struct DecodeJob {
    FrameID request;
    std::string file;
    std::string file_key;
    bool track_b_key = false;
    bool current = false;  // the clip on screen of its track
    float scale = 1.0f;
    int32_t bits = 8;  // working bit depth
    RequestQueue from = RequestQueue::Now;
};

// Track B and precisions other than half stay on the processor.
bool ForTheCard(const DecodeJob& job) {
    return KvbxGpuUsable() && !job.track_b_key && job.bits == 16 && HasOwnPictureExtension(job.file);
}

// An equivalent layer already in RAM, or the frame's spill file, instead of
// a decode. Not for the first frame of the clip on screen: that decode sets
// the clip's facts.
bool ServeWithoutDecoding(const DecodeWorkerEnvironment& environment, const DecodeWorkerHooks& hooks,
                          const DecodeJob& job, const FrameDataPtr& frame) {
    // While the card decodes ".kvbx" pictures, a frame the processor decoded
    // earlier is packed for the card again (packing only parses the file).
    if (ForTheCard(job)) return false;
    if (HasOwnPictureExtension(job.file) && hooks.serve_equivalent_layer &&
        hooks.serve_equivalent_layer(job.request, job.file, job.scale, *frame)) {
        return true;
    }
    const bool first_frame_pending =
        job.current && environment.tracks->Track(job.track_b_key).first_frame_decoded.load() == 0;
    return !first_frame_pending && ServeFromDiskCache(environment, frame, job.scale, GlTypeOfBitDepth(job.bits));
}

// The decode itself: the card's road for ".kvbx" pictures when it is on, the
// picture reader for the rest.
// Only requests from the now queue spread over several threads.
DecodeResult DecodeFile(const DecodeWorkerEnvironment& environment, const DecodeWorkerHooks& hooks,
                        DecodeWorkerState& state, const DecodeJob& job, FrameData& frame, bool& on_the_card) {
    DecodeResult result;
    on_the_card = false;
    DecodeOptions record;
    if (ForTheCard(job) &&
        PackKvbxFrameForGpu(job.file, job.request.layer, job.scale, environment.settings->load_alpha.load(),
                            environment.clip_records->Get(job.file_key, record), frame)) {
        on_the_card = true;
        result.ok = true;
        result.width = frame.width;
        result.height = frame.height;
        return result;
    }
    // While more frames wait on the now queue the other workers take them, so
    // this one reads its frame whole rather than in bands.
    const bool alone = environment.requests->SizeApprox(RequestQueue::Now) == 0;
    const ParallelFor parallel = job.from == RequestQueue::Now && alone ? &RunParallelFor : nullptr;
    return DecodeImage(job.file, state.scratch, job.request.layer, job.scale, job.bits,
                       environment.settings->load_alpha.load(), environment.settings->card_takes_bc6h.load(), parallel);
}

// Decodes the job into the frame; a failure leaves the placeholder and, for
// the clip on screen on track A, explains it to the user.
void DecodeInto(const DecodeWorkerEnvironment& environment, const DecodeWorkerHooks& hooks, DecodeWorkerState& state,
                const DecodeJob& job, FrameData& frame) {
    const int64_t start_ns = SteadyNanoseconds();
    bool on_the_card = false;
    DecodeResult result = DecodeFile(environment, hooks, state, job, frame, on_the_card);
    environment.counters->frames_decoded.fetch_add(1);
    const int64_t end_ns = SteadyNanoseconds();
    frame.decode_ms = static_cast<float>(static_cast<double>(end_ns - start_ns) / 1e6);

    if (result.ok && !on_the_card && !AttachDecodedPixels(frame, result, state.scratch, environment.pool)) {
        result.ok = false;
    }
    if (!result.ok) {
        MakePlaceholder(frame, environment.pool);
        if (job.current && !job.track_b_key) ExplainUnreadableFile(job.file, DecodeFailureReason(job.file, result));
        return;
    }
    // A packed frame knows only its size: the record its clip's first frame
    // made (layers, alpha, metadata) stays.
    if (!on_the_card) {
        environment.clip_records->Put(job.file_key, ClipRecordOf(result));
        RecordDecodeTimingIn(*environment.timings, frame, job.scale, start_ns, end_ns);
    }
    // The clip may have left the screen while its frame decoded: only a clip
    // still on screen may speak for the one there now.
    if (job.current && IsCurrentClip(environment, hooks, job.request, job.track_b_key, job.file_key)) {
        PublishCurrentClipFacts(environment, hooks, result, job.file, job.track_b_key);
    }
}

void Finish(const DecodeWorkerEnvironment& environment, const DecodeWorkerHooks& hooks, const FrameDataPtr& frame,
            float scale, bool watched) {
    frame->scale = scale;
    frame->filled = frame->pixels != nullptr;
    frame->state = kFrameStateReady;
    if (IsVerboseLogging()) {
        char scale_text[32];
        std::snprintf(scale_text, sizeof scale_text, "%f", static_cast<double>(scale));
        WriteVerboseLog("[DecodeThread] Decoded frame: clip=" + frame->id.path +
                        " frame=" + std::to_string(frame->id.frame) + " layer=" + std::to_string(frame->id.layer) +
                        " scale=" + scale_text);
    }
    if (watched) environment.latency->decode_end_seconds.store(SecondsSinceStart());
    environment.ready->Push(frame);
    if (hooks.request_wake) hooks.request_wake(kWakeFrameQueued);
}

}  // namespace

DecodeWorkerEnvironment ResolveDecodeEnvironment(const DecodeWorkerEnvironment& environment) {
    DecodeWorkerEnvironment resolved = environment;
    if (!resolved.running) resolved.running = &RunningFlag();
    if (!resolved.requests) resolved.requests = &FrameRequests();
    if (!resolved.ready) resolved.ready = &FramesReady();
    if (!resolved.disk_cache) resolved.disk_cache = &ProcessDiskCache();
    if (!resolved.sequence_files) resolved.sequence_files = &SequenceFiles();
    if (!resolved.movies) resolved.movies = &TrackMovies();
    if (!resolved.tracks) resolved.tracks = &DecodeTracks();
    if (!resolved.latency) resolved.latency = &FrameLatency();
    if (!resolved.clip_records) resolved.clip_records = &ClipRecords();
    if (!resolved.timings) resolved.timings = &DecodeTimings();
    if (!resolved.settings) resolved.settings = &DecodeSettings();
    if (!resolved.counters) resolved.counters = &DecodeCounters();
    return resolved;
}

namespace {

// While its track plays the sequence, the files after the playhead are read
// ahead as far as a film thread reads ahead in a movie. The playhead, not the
// frame asked for: the preload asks for frames far ahead too.
void ReadAheadOfSequence(const DecodeWorkerEnvironment& environment, const std::string& file_key, bool track_b_key) {
    const int track = track_b_key ? 1 : 0;
    ReadAheadHints& hints = PlaybackReadAheadHints();
    if (!hints.playback_running.load() || hints.tracks[track].code.load() != kReadAheadSequencePlay) return;
    std::vector<std::string> files;
    if (!environment.sequence_files->Find(file_key, files)) return;
    FilmThreadShared& film = FilmThreads();
    ReadSequenceAhead(track, files, film.Track(track).dynamic_target.load(),
                      film.preferences.video_lookahead_frames.load(), film.reverse.load());
}

}  // namespace

void ServeFrameRequest(const DecodeWorkerEnvironment& environment, DecodeWorkerState& state, const FrameID& request,
                       RequestQueue from) {
    const std::shared_ptr<const DecodeWorkerHooks> hooks_holder =
        environment.hooks ? environment.hooks : CurrentDecodeWorkerHooks();
    const DecodeWorkerHooks& hooks = *hooks_holder;
    const bool track_b_key = IsTrackBKey(request.path);
    const bool watched = !track_b_key && StampWatchedDecodeStart(*environment.latency, request);
    if (IsTrackMovieRequest(*environment.movies, request, track_b_key)) return;  // not forgotten

    const float scale = PlaybackProxyScale().load();
    if (ForgetIfCached(environment, request, scale)) return;

    FrameDataPtr frame = MakeFrameData();
    frame->id = request;
    frame->state = 1;
    if (state.request_posted_ms > 0) {
        frame->requested_ms = state.request_posted_ms;
        frame->latency_ring = ClipLatencyRingFor(request.path);
    }
    const std::string file_key = FileKeyOf(request.path, track_b_key);
    const std::optional<std::string> file = FrameFileOf(environment, hooks, file_key, request.frame);
    if (!file) {
        MakePlaceholder(*frame, environment.pool);
        Finish(environment, hooks, frame, scale, watched);
        return;
    }

    // Movies belong to the film threads of the tracks: a request for one is
    // dropped silently.
    if (IsMovieFilePath(*file)) return;

    DecodeJob job{request, *file, file_key, track_b_key, false, scale, 8, from};
    job.current = IsCurrentClip(environment, hooks, request, track_b_key, file_key);
    if (job.current) ReadAheadOfSequence(environment, file_key, track_b_key);
    job.bits = DecodeBitDepthWith(*environment.settings, *file);
    frame->source_signature = ClipFileStamp(*file);
    if (!ServeWithoutDecoding(environment, hooks, job, frame)) DecodeInto(environment, hooks, state, job, *frame);
    Finish(environment, hooks, frame, scale, watched);
}

void DeliverPlaceholder(const DecodeWorkerEnvironment& environment, const FrameID& request) {
    FrameDataPtr frame = MakeFrameData();
    frame->id = request;
    MakePlaceholder(*frame, environment.pool);
    const auto hooks = environment.hooks ? environment.hooks : CurrentDecodeWorkerHooks();
    Finish(environment, *hooks, frame, PlaybackProxyScale().load(), false);
}

}  // namespace detail
